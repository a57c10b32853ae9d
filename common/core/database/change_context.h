// What a program keeps of the changes it makes, handed down from its main
// to every change and history run: the history of changes and the observer
// of committed changes (the undo store), and the note of what could not be
// kept of them. A change works the same with or without them; without a
// history nothing is written to it, without an observer nothing is kept for
// undo.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files.h"
#include "state_home.h"

namespace bvl {

class HistoryLog;

// A file of the database as it was before a change touched it: its name in
// the directory and its bytes (none for a file the change created).
struct FileImage {
    std::string name;
    std::optional<std::string> before;
    // As the change left it: its size and content digest ("SIZE:DIGEST");
    // none when removed.
    std::optional<std::string> after;
    // The content digest of `before`, when the change knew it (empty otherwise).
    std::string beforeDigest;
    bool appendedOnly = false;  // `before` is the first bytes of the file as left
    bool linked = false;        // `before` stands under journalLinkName(name) at the commit
};

// The size and content digest of a file's bytes, as FileImage::after gives them.
std::string fileStamp(std::string_view bytes);

// What a change did, given to the observer once it is committed (the lock is
// still held then, so the files are as the change left them).
struct CommittedChange {
    std::filesystem::path directory;  // the host directory of the database
    std::string prefix;
    std::string program;
    std::vector<FileImage> files;  // STOCK.DIR first, then in the order touched
};
using ChangeObserver = std::function<void(Files&, const CommittedChange&)>;

struct ChangeContext {
    std::shared_ptr<HistoryLog> history;  // none: no history is kept
    ChangeObserver observer;              // none: nothing is kept for undo
    // Why the history or the undo store could not be kept, said once after
    // the program's end (state_home.h); the history notes into the same one.
    std::shared_ptr<StateNote> note = std::make_shared<StateNote>();
    // The history's lines so far reach the disk: before the program ends or
    // hands over. Nothing without a history.
    void flushHistory() const;
};

}  // namespace bvl
