/*
 * Opens host files for reading or writing and turns what is refused into a FileError. Both open
 * functions take the file's type from the open descriptor, not from the path, and give back a bare
 * descriptor that the caller must close.
 */
#include "files_opening.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "errno_fault.h"

namespace bvl::files_opening {

void fail(const std::string& what) {
    throwErrno(what);
}

bool writable(const std::filesystem::path& path, const struct stat& st) {
    // The mode decides for root: 0444 & 0222 is 0, so read-only; 0644 & 0222 is 0200, so writable.
    if (::geteuid() == 0) return (st.st_mode & 0222) != 0;
    return ::access(path.c_str(), W_OK) == 0;
}

int openForWriting(const std::filesystem::path& path, int flags, const std::string& what) {
    const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // O_NOFOLLOW makes open fail with ELOOP when the last part of the path is a link.
        if (errno == ELOOP) throw FileError(FileFault::NotRegular, what + ": is a symbolic link");
        fail(what);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        fail(what);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        throw FileError(FileFault::NotRegular, what + ": not a regular file");
    }
    if (!writable(path, st)) {
        ::close(fd);
        throw FileError(FileFault::ReadOnly, what + ": read-only file");
    }
    return fd;
}

int openForReading(const std::filesystem::path& path, const std::string& what, struct stat& st) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) fail(what);
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        fail(what);
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        throw FileError(FileFault::IoError, what + ": is a directory");
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        throw FileError(FileFault::NotRegular, what + ": not a regular file");
    }
    return fd;
}

std::string dosDirectoryOf(std::string_view dosName) {
    // The separator stays: "B:\STOCKS\A.DAT" gives "B:\STOCKS\" and "B:A.DAT" gives "B:"; a bare
    // "A.DAT" counts as on C:.
    const size_t last = dosName.find_last_of("\\:");
    return last == std::string_view::npos ? std::string("C:")
                                          : std::string(dosName.substr(0, last + 1));
}

}  // namespace bvl::files_opening
