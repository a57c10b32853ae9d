// Files by host path, for what the system keeps outside the DOS drives: the
// history of changes, the undo store and the CSV files of bvl.
//
// A replace goes to a temporary file beside the target (".NAME.bvl-tmp-PID-
// XXXXXX", the mark of this system), flushed and renamed over it, so a crash
// leaves the old file or the new one. An append of lines takes the file's
// lock and first cuts off a last line that a crash left without its line
// end: the file only ever holds whole lines. Nothing is written
// through a symbolic link or into anything but a regular file. Failures
// throw FileError.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "descriptors.h"
#include "errors.h"

namespace bvl::host {

// The whole file; nothing when it is not there. Throws for a file that is
// there but cannot be read, or is not a regular file.
std::optional<std::string> readFile(const std::filesystem::path& file);

// Replaces the file (or creates it) with these bytes, crash-safely. Without
// `flush`, the new bytes and name reach the disk when the system writes them
// back: a crash leaves the old file or the new one, a power cut before then
// may leave the new name with its bytes cut short.
void replaceFile(const std::filesystem::path& file, std::string_view bytes, bool flush = true);
// The same replace, in a directory whose left temporaries the caller has
// removed already (removeLeftTemporaries).
void replaceFileInSweptDirectory(const std::filesystem::path& file, std::string_view bytes,
                                 bool flush);

// When a file of lines is moved aside: once it holds `atBytes` bytes (0:
// never), it becomes FILE.1, FILE.1 becomes FILE.2 and so on up to FILE.kept,
// the oldest dropped, and a new file is begun.
struct Rotation {
    std::uint64_t atBytes = 0;
    int kept = 0;
};

// Adds whole lines (each ending in "\n") at the end of the file, creating it
// when missing, in one write under the file's lock, and flushes. The file is
// first rotated when it has reached the rotation's size, under the same lock,
// so that programs appending at once never rotate it twice.
void appendLines(const std::filesystem::path& file, std::string_view lines,
                 const Rotation& rotation = {});
// The same append, its bytes started on their way to the disk but not
// flushed: the descriptor it gives, open on the file the lines went to (and
// no longer locked), flushes them with flushAppended.
Fd appendLinesUnflushed(const std::filesystem::path& file, std::string_view lines,
                        const Rotation& rotation = {});
void flushAppended(const Fd& appended, const std::filesystem::path& file);
// Whether both descriptors are open on the same file.
bool sameFile(const Fd& a, const Fd& b);

// FILE.n, the n-th old file of a rotated file (FILE itself for 0).
std::filesystem::path rotatedFile(const std::filesystem::path& file, int n);

// Makes the directory and those above it that are missing; new ones are
// private to the user.
void makeDirectories(const std::filesystem::path& dir);

// The names of the regular files directly in `dir`, sorted; none when the
// directory is not there.
std::vector<std::string> fileNames(const std::filesystem::path& dir);

// Removes the file when it is there, and (with `flush`) the removal reaches
// the disk.
void removeFile(const std::filesystem::path& file, bool flush = true);

// A second name for an existing file (a hard link; an old one of that name
// goes); false where none can be made, across file systems for one.
bool linkFile(const std::filesystem::path& file, const std::filesystem::path& link);

// The directory with every link and "." or ".." resolved; nothing when it is
// not an existing directory.
std::optional<std::filesystem::path> canonicalDirectory(const std::filesystem::path& dir);

// The path as absolute as it can be made: resolved where it exists, joined
// to the working directory otherwise.
std::filesystem::path absolutePath(const std::filesystem::path& path);

// This process's id.
int processId();

// The local time now as ISO 8601 with the offset: 2024-05-01T09:30:05+02:00.
std::string localTimeNow();

}  // namespace bvl::host
