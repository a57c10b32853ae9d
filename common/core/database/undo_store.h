// The undo store: the last changes that programs of the suite made to each
// database, so that `bvl undo` can put a database back as it was.
//
// A kept change holds, for every file the change touched (STOCK.DIR and its
// datablocks, as the change's journal kept them), how to have its bytes
// before the change: that it was not there, that they are the file's first
// bytes (a file only appended to), a hard link to the old file that the
// change replaced, or, where no link can be made, a copy; with the size and
// content digest of the bytes before and of the file as the change left it
// (or that it was removed). It is kept when the change is committed, while
// the change still holds the database's lock, in
// <state>/undo/<digest of the directory>/<sequence>.undo (its links beside
// it as <sequence>.undo.NAME), written whole or not at all. It is not
// flushed: a power cut soon after the change may leave it cut short (it then
// reads as damaged) or without its links, never as a record of other bytes.
// The last kKept changes of each database stay.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database.h"

namespace bvl {

struct KeptFile {
    enum Before : char {
        Absent = '-',  // the change created the file
        Copy = 'B',    // `bytes` are the old bytes
        Prefix = 'P',  // the old bytes are the first ones of the file as left
        Linked = 'L',  // the old bytes are kept under a link beside the change
    };
    std::string name;  // in the database directory
    Before kind = Absent;
    std::optional<std::string> before;  // stamp (fileStamp) of the old bytes; none: Absent
    std::optional<std::string> after;   // stamp as the change left it; none: removed
    std::string bytes;                  // Copy: the old bytes; Linked, when kept: the same
    std::filesystem::path source;       // Linked, when kept: the file to link to
    bool operator==(const KeptFile& other) const {
        return name == other.name && kind == other.kind && before == other.before &&
               after == other.after && (kind != Copy || bytes == other.bytes);
    }
};

struct KeptChange {
    std::string directory;  // the database's host directory, links resolved
    std::string program;
    std::string time;
    std::vector<KeptFile> files;  // STOCK.DIR first
    std::string id;               // the name it is kept under (not part of its bytes)
    bool operator==(const KeptChange&) const = default;
};

std::string keptChangeBytes(const KeptChange& change);
// Nothing for bytes that are not a whole kept change (a damaged file).
std::optional<KeptChange> parseKeptChange(std::string_view bytes);

// The stamp of a file's bytes, none for a file that is not there.
std::optional<std::string> stampOf(const std::optional<std::string>& bytes);

// What to keep of a committed change, from what the change gives (the caller
// holds the lock the change took; no file is read again).
KeptChange keptChangeOf(Files& files, const CommittedChange& change, std::string time);

// The first file of the kept change (in its order) that does not stand as
// the change left it; nothing when every one does.
std::optional<std::string> firstFileChanged(Files& files, std::string_view prefix,
                                            const KeptChange& change);
// Whether every file already stands as it was before the change (an undo of
// it that was cut short after it was done, but before it was dropped).
bool standsAsBefore(Files& files, std::string_view prefix, const KeptChange& change);

class UndoStore {
  public:
    static constexpr size_t kKept = 10;
    explicit UndoStore(std::filesystem::path stateDirectory);

    // Adds the change as the newest of its database, and lets go of the
    // oldest beyond kKept. Throws FileError.
    void add(const KeptChange& change);
    // The kept changes of the database in the directory, oldest first; a
    // file that does not read whole is passed over.
    std::vector<KeptChange> changes(const std::string& directory) const;
    // The file's bytes before the change (none: it was not there), given the
    // database's files as the change left them; false when the kept bytes do
    // not read whole.
    bool before(Files& files, std::string_view prefix, const KeptChange& change,
                const KeptFile& file, std::optional<std::string>& bytes) const;
    // Lets go of a kept change. Throws FileError.
    void drop(const KeptChange& change);
    // The name the newest change of the database is kept under (read whole
    // or not); nothing when none is kept.
    std::optional<std::string> newestName(const std::string& directory) const;

    std::filesystem::path folderOf(const std::string& directory) const;

  private:
    // Removes the kept change and its links, found among the folder's names.
    void removeKept(const std::filesystem::path& folder, const std::string& id, bool flush,
                    const std::vector<std::string>& names) const;
    std::filesystem::path state_;
};

}  // namespace bvl
