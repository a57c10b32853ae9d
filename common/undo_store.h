// The undo store: the last changes that programs of the suite made to each
// database, so that `bvl undo` can put a database back as it was.
//
// A kept change holds, for every file the change touched (STOCK.DIR and its
// datablocks, as the change's journal kept them), the bytes before the
// change (or that the file was not there) and the SHA-256 of the file as the
// change left it (or that it was removed). It is kept when the change is
// committed, while the change still holds the database's lock, in
// <state>/undo/<digest of the directory>/<sequence>.undo, written whole or
// not at all. The last kKept changes of each database stay.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "database.h"

namespace bvl {

struct KeptFile {
    std::string name;                   // in the database directory
    std::optional<std::string> before;  // none: the change created the file
    std::optional<std::string> after;   // SHA-256 as the change left it; none: removed
    bool operator==(const KeptFile&) const = default;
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

// The SHA-256 of a file's bytes, none for a file that is not there.
std::optional<std::string> fileDigest(const std::optional<std::string>& bytes);

// What to keep of a committed change: the before-images it gives and each
// file as it stands now (the caller holds the lock the change took).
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

    // Keeps the change as the newest of its database, and lets go of the
    // oldest beyond kKept. Throws FileError.
    void keep(const KeptChange& change);
    // The kept changes of the database in the directory, oldest first; a
    // file that does not read whole is passed over.
    std::vector<KeptChange> changes(const std::string& directory) const;
    // Lets go of a kept change. Throws FileError.
    void drop(const KeptChange& change);
    // The name the newest change of the database is kept under (read whole
    // or not); nothing when none is kept.
    std::optional<std::string> newestName(const std::string& directory) const;

    std::filesystem::path folderOf(const std::string& directory) const;

  private:
    std::filesystem::path state_;
};

}  // namespace bvl
