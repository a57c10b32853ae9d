// A power cut at a chosen file operation, for crash tests: the file
// operations of a run are followed over a few host directories, and at the
// operation chosen the files are taken as a disk could hold them when the
// power went. The run goes on to its end (nothing it does after the cut
// counts); leave() then puts the directories as the cut left them, for the
// next program to find.
//
// What reached the disk: a file's bytes as of its last flush (those it had
// when the cut was armed, for a file that was there), and a directory's names
// as of its last flush (those it had when armed). Several models of what else
// did: each file's bytes written since its flush dropped, all kept, or kept
// in part (whole sectors of them, the first half in file order); the names
// made since each directory's flush undone, or all made.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files.h"

namespace bvl::test {

class PowerCut : public FileOperations {
  public:
    enum class Data { Dropped, Kept, InPart };
    enum class Names { AsFlushed, AsMade };
    struct Model {
        Data data;
        Names names;
    };
    // Every model of data and of names, each with each.
    static std::vector<Model> models();
    static std::string describe(const Model& model);

    // Follows the files of these host directories (not below them).
    explicit PowerCut(std::vector<std::filesystem::path> directories);
    // From now on: the files as they stand are on the disk, and the power
    // goes at operation `k` (counting from 1); k = 0 only counts.
    void cutAt(int k);
    int operationCount() const { return count_; }
    bool cut() const { return cutTaken_; }
    // Puts the directories' files as the cut left them under `model` (every
    // file in them replaced); nothing when the run never reached the cut.
    void leave(const Model& model) const;

    void before(FileOp op, const std::string& name) override;
    void write(const std::string& name, std::string_view bytes,
               const std::function<void(std::string_view)>& write) override;
    void flushing(int fd) override;

  private:
    // A file as this follows it: a new one each time an inode comes that the
    // last look did not see, so that an inode the system gives again is
    // another file.
    struct Followed {
        std::optional<std::string> flushed;  // on the disk; none: never flushed
        std::string latest;                  // as written, at the last look
    };
    struct Look {
        // Each directory's names, by the file each stands for.
        std::vector<std::map<std::string, int>> names;
        std::map<std::uint64_t, int> byInode;
    };
    void lookAgain();
    int count_ = 0;
    int cutAt_ = 0;
    bool following_ = false;
    bool cutTaken_ = false;
    std::vector<std::filesystem::path> directories_;
    std::map<int, Followed> files_;
    int nextId_ = 0;
    Look look_;
    std::vector<std::map<std::string, int>> flushedNames_;
    // At the cut.
    std::map<int, Followed> filesAtCut_;
    std::vector<std::map<std::string, int>> namesAtCut_;
    std::vector<std::map<std::string, int>> flushedNamesAtCut_;
};

}  // namespace bvl::test
