/*
 * Starts programs that stand beside the running executable: the constructor settles the directory,
 * and start asks available before it gives the process over by execv.
 */
#include "program_start.h"

#include <sys/stat.h>
#include <unistd.h>

#include "errors.h"

namespace bvl {

namespace {

// Turns away "", "." and ".." and a name with a slash such as "x/y", so that directory_ / name
// stays an entry of directory_ itself.
bool plainName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

}  // namespace

HostProgramStarter::HostProgramStarter(std::shared_ptr<const StateNote> note)
    : note_(std::move(note)) {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Without a readable link the working directory stands in.
    directory_ = ec ? std::filesystem::current_path() : self.parent_path();
}

bool HostProgramStarter::available(const std::string& name) {
    if (!plainName(name)) return false;
    const auto path = directory_ / name;
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

std::string HostProgramStarter::whereIs(const std::string&) const {
    return directory_.string() + " (the directory of the running program)";
}

void HostProgramStarter::start(const std::string& name) {
    if (!available(name)) throw ProgramStartError("cannot start " + name);
    const std::string path = (directory_ / name).string();
    char* const argv[] = {const_cast<char*>(name.c_str()), nullptr};
    // Handed over before the exec, since a successful execv does not return; the lines after it
    // run on failure only.
    if (note_) handOverStateNote(*note_);
    ::execv(path.c_str(), argv);
    withdrawHandedOverNote();
    throw ProgramStartError("cannot start " + name);
}

}  // namespace bvl
