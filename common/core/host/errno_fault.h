// The host's error numbers read as file faults, in one place for every file
// service of the host.
#pragma once

#include <cerrno>
#include <cstring>
#include <string>

#include "errors.h"

namespace bvl {

inline FileFault faultOfErrno(int err) {
    switch (err) {
        case ENOENT:
        case ENOTDIR:
            return FileFault::NotFound;
        case ENOSPC:
        case EDQUOT:
            return FileFault::DiskFull;
        case EACCES:
        case EPERM:
        case EROFS:
            return FileFault::ReadOnly;
        case ELOOP:
            return FileFault::NotRegular;
        default:
            return FileFault::IoError;
    }
}

// The error of errno as it stands, naming what failed.
[[noreturn]] inline void throwErrno(const std::string& what) {
    const int err = errno;
    throw FileError(faultOfErrno(err), what + ": " + std::strerror(err));
}

}  // namespace bvl
