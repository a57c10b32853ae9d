// Preloaded into a program under test: holds it at chosen file operations
// until the test lets it go, as a disk that is slow at that moment would.
// BVL_GATE_FD names a socket inherited from the test; before each fsync (or
// fdatasync) and each sync_file_range (the start of a write's way to the disk) with
// BVL_GATE_FSYNC set, and each open of a file named BVL_GATE_OPEN (matched
// without regard to case), the program sends "fsync NAME", "write NAME" or
// "open NAME" and a line end, then waits for one byte. When the test has gone,
// the program goes on unheld.
#include <dlfcn.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool held = true;

int gateFd() {
    static const int fd = [] {
        const char* value = std::getenv("BVL_GATE_FD");
        return value != nullptr ? std::atoi(value) : -1;
    }();
    return fd;
}

std::string baseName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void hold(const char* what, const std::string& name) {
    if (!held || gateFd() < 0) return;
    const std::string report = std::string(what) + " " + name + "\n";
    char go = 0;
    if (::send(gateFd(), report.data(), report.size(), MSG_NOSIGNAL) < 0 ||
        ::recv(gateFd(), &go, 1, 0) <= 0)
        held = false;
}

// Holds at an operation on the file of a descriptor, named by its base name.
void holdAt(const char* what, int fd) {
    char link[4096];
    const std::string proc = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(proc.c_str(), link, sizeof link - 1);
    hold(what, n > 0 ? baseName(std::string(link, static_cast<size_t>(n))) : "?");
}

bool gatedOpen(const char* path) {
    const char* name = std::getenv("BVL_GATE_OPEN");
    return name != nullptr && path != nullptr && ::strcasecmp(baseName(path).c_str(), name) == 0;
}

template <class Real>
Real real(const char* name) {
    return reinterpret_cast<Real>(::dlsym(RTLD_NEXT, name));
}

int openWith(const char* name, const char* path, int flags, va_list args) {
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) mode = va_arg(args, mode_t);
    if (gatedOpen(path)) hold("open", baseName(path));
    using Open = int (*)(const char*, int, ...);
    static Open const realOpen = real<Open>("open");
    static Open const realOpen64 = real<Open>("open64");
    return (std::strcmp(name, "open64") == 0 ? realOpen64 : realOpen)(path, flags, mode);
}

}  // namespace

extern "C" {

int fsync(int fd) {
    using Fsync = int (*)(int);
    static Fsync const fsyncReal = real<Fsync>("fsync");
    if (std::getenv("BVL_GATE_FSYNC") != nullptr) holdAt("fsync", fd);
    return fsyncReal(fd);
}

// A flush of the data alone is a flush all the same.
int fdatasync(int fd) {
    using Fsync = int (*)(int);
    static Fsync const fdatasyncReal = real<Fsync>("fdatasync");
    if (std::getenv("BVL_GATE_FSYNC") != nullptr) holdAt("fsync", fd);
    return fdatasyncReal(fd);
}

int sync_file_range(int fd, off64_t offset, off64_t count, unsigned int flags) {
    using Range = int (*)(int, off64_t, off64_t, unsigned int);
    static Range const rangeReal = real<Range>("sync_file_range");
    if (std::getenv("BVL_GATE_FSYNC") != nullptr) holdAt("write", fd);
    return rangeReal(fd, offset, count, flags);
}

int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const int fd = openWith("open", path, flags, args);
    va_end(args);
    return fd;
}

int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const int fd = openWith("open64", path, flags, args);
    va_end(args);
    return fd;
}
}
