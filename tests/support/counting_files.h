// Files that count their operations and fail or end the process at a chosen
// one: the test machine's files. The shipped programs have no such path; it
// comes in through the file operations (FileOperations in files.h).
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files.h"

namespace bvl::test {

class CountingFiles : public Files {
  public:
    explicit CountingFiles(std::map<char, std::filesystem::path> drives);
    CountingFiles(const CountingFiles&) = delete;
    CountingFiles& operator=(const CountingFiles&) = delete;
    // Other files in their place (another drive map), still counted.
    CountingFiles& operator=(Files&& other) {
        Files::operator=(std::move(other));
        setOperations(&counter_);
        return *this;
    }

    // Operation number `k` (counting from 1 after this call) fails with
    // `fault`. k = 0 turns it off. operationCount() gives the operations
    // counted since the last call.
    void failOperation(int k, FileFault fault = FileFault::IoError);
    // Likewise, each of the operations `ks` fails.
    void failOperations(std::vector<int> ks, FileFault fault = FileFault::IoError);
    int operationCount() const { return counter_.count; }
    // The operations counted since then, each with the DOS name it worked on,
    // so that a test finds an operation by what it does rather than by number.
    const std::vector<Operation>& operations() const { return counter_.log; }
    // For crash tests: the process ends at once (as if killed) at operation
    // `k`, counting from 1 after this call. A write that fails or is killed
    // first puts half of its bytes down, as a disk that fills up part-way or
    // a machine going down does.
    void crashAtOperation(int k);

  private:
    struct Counter : FileOperations {
        int count = 0;
        std::vector<int> failAt;
        bool failsNow() const;
        int crashAt = 0;
        FileFault fault = FileFault::IoError;
        std::vector<Operation> log;
        // Counts; true when this operation is the one to end the process.
        bool count_(FileOp op, const std::string& name);
        void before(FileOp op, const std::string& name) override;
        void write(const std::string& name, std::string_view bytes,
                   const std::function<void(std::string_view)>& write) override;
    } counter_;
};

}  // namespace bvl::test
