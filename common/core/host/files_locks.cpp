// The locks of a database's directory, shared or exclusive.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "files.h"
#include "files_opening.h"

namespace bvl {

namespace fs = std::filesystem;
using namespace files_opening;

DirectoryLock& DirectoryLock::operator=(DirectoryLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

DirectoryLock::~DirectoryLock() {
    if (fd_ >= 0) ::close(fd_);
}

void DirectoryLock::share() {
    if (fd_ >= 0) ::flock(fd_, LOCK_SH);
}

DirectoryLock Files::lock(std::string_view prefix, LockKind kind, std::chrono::milliseconds wait) {
    const fs::path dir = directoryOf(prefix);
    const std::string what(prefix);
    step(FileOp::Lock, what);
    Fd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0) fail(what);
    // Another program's change is short: it is waited for a little.
    lockWaiting(fd.get(), kind == LockKind::Exclusive ? LOCK_EX : LOCK_SH, wait, what);
    return DirectoryLock(fd.release());
}

}  // namespace bvl
