// The opening steps that the parts of Files share: the error of errno, the
// checks before a file is written, the opening of a file to read or to write,
// and the DOS name of a file's directory. For the Files implementation only;
// files.h is the door to the host's files.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace bvl::files_opening {

[[noreturn]] void fail(const std::string& what);

// Whether this process may write the file: its permission, and for the
// superuser (whom the system lets write anything) at least one write bit,
// as a read-only file stayed read-only on DOS.
bool writable(const std::filesystem::path& path, const struct stat& st);

// Opens an existing file for writing without following a link and without
// blocking, and makes sure it is a regular file that may be written.
int openForWriting(const std::filesystem::path& path, int flags, const std::string& what);

// Opens a file for reading without blocking on a FIFO or a device; only a
// regular file is read.
int openForReading(const std::filesystem::path& path, const std::string& what, struct stat& st);

// The DOS name of the directory a file's DOS name is in ("C:", "B:\\STOCKS\\").
std::string dosDirectoryOf(std::string_view dosName);

}  // namespace bvl::files_opening
