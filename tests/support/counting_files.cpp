/*
 * Counts and logs file operations just before they happen, and makes chosen ones throw FileError
 * or kill the process. The constructor hands counter_ to Files, which then reports through
 * before() and write(); both count first and test the number afterwards. Setting a plan restarts
 * the count and the log, so it belongs right before the work under test.
 */
#include "counting_files.h"

#include <signal.h>

#include <algorithm>

namespace bvl::test {

CountingFiles::CountingFiles(std::map<char, std::filesystem::path> drives)
    : Files(std::move(drives)) {
    setOperations(&counter_);
}

void CountingFiles::failOperation(int k, FileFault fault) {
    failOperations(k == 0 ? std::vector<int>{} : std::vector<int>{k}, fault);
}

void CountingFiles::failOperations(std::vector<int> ks, FileFault fault) {
    counter_.count = 0;
    counter_.log.clear();
    // crashAt stays as it was; when both plans name one operation, the crash comes first.
    counter_.failAt = std::move(ks);
    counter_.fault = fault;
}

bool CountingFiles::Counter::failsNow() const {
    return std::find(failAt.begin(), failAt.end(), count) != failAt.end();
}

void CountingFiles::crashAtOperation(int k) {
    counter_.count = 0;
    counter_.log.clear();
    counter_.crashAt = k;
}

bool CountingFiles::Counter::count_(FileOp op, const std::string& name) {
    ++count;
    log.push_back({op, name});
    return crashAt != 0 && count == crashAt;
}

void CountingFiles::Counter::before(FileOp op, const std::string& name) {
    if (count_(op, name)) ::raise(SIGKILL);
    if (failsNow()) throw FileError(fault, name + ": injected failure");
}

void CountingFiles::Counter::write(const std::string& name, std::string_view bytes,
                                   const std::function<void(std::string_view)>& write) {
    const bool crash = count_(FileOp::Write, name);
    const bool fails = failsNow();
    // Half is rounded down: of 5 bytes, 2 are written.
    if (crash || fails) write(bytes.substr(0, bytes.size() / 2));
    if (crash) ::raise(SIGKILL);
    if (fails) throw FileError(fault, name + ": injected failure");
    write(bytes);
}

}  // namespace bvl::test
