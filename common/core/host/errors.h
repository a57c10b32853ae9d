// Errors of the run-time services, and the two ways a program's life ends.
#pragma once

#include <stdexcept>
#include <string>

namespace bvl {

// Base of every run-time service error. Programs catch the specific kinds
// around a stretch of work; an error outside every stretch ends the program
// with its message.
class RuntimeError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// InUse: another program holds the database's lock. ReadOnly: the file's
// permission forbids writing. NotRegular: a link, FIFO, device or directory
// where a plain file was expected.
enum class FileFault {
    NotFound,
    DiskFull,
    IoError,
    NotReady,
    BadName,
    TooLarge,
    InUse,
    ReadOnly,
    NotRegular
};

class FileError : public RuntimeError {
  public:
    FileError(FileFault fault, const std::string& what) : RuntimeError(what), fault_(fault) {}
    FileFault fault() const { return fault_; }

  private:
    FileFault fault_;
};

class PrinterError : public RuntimeError {
  public:
    using RuntimeError::RuntimeError;
};

class ProgramStartError : public RuntimeError {
  public:
    using RuntimeError::RuntimeError;
};

// The process's exit statuses (the manual pages list them).
inline constexpr int kExitOrdinary = 0;  // the user ended the suite
inline constexpr int kExitError = 1;     // an end by an error
inline constexpr int kExitUsage = 2;     // an argument that the program does not take

// Not errors: thrown to unwind the program when it ends to DOS, or (on test
// devices) when it hands over to another program or its key script runs dry.
// They do not derive from RuntimeError, so no handler of a program catches them.
struct ProgramExit {
    int status = kExitOrdinary;
};

struct ProgramHandover {
    std::string program;
};

struct ScriptEnded {};

}  // namespace bvl
