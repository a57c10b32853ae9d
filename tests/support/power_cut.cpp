/*
 * Follows the files of some directories by inode while a run changes them, and rebuilds what a
 * disk could hold if the run had stopped at one operation. cutAt() takes the starting state as
 * flushed, before() looks at the directories ahead of each operation, and flushing() moves bytes
 * or names over to the flushed side. At the chosen operation the state is copied aside, and
 * leave() writes the directories from that copy alone. Names and contents are kept apart, linked
 * by a file id, because a disk can have one without the other.
 */
#include "power_cut.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace bvl::test {

namespace fs = std::filesystem;

namespace {

constexpr size_t kSector = 512;

std::string bytesAt(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// An index past the end gives an empty view, where substr alone could throw, so a sector that only
// one version has compares as different. The last sector may be shorter than 512 bytes.
std::string_view sectorOf(std::string_view bytes, size_t i) {
    if (i * kSector >= bytes.size()) return {};
    return bytes.substr(i * kSector, kSector);
}

// The bytes written since the flush kept in part: of the sectors that
// differ, the first half (in file order) as written, the rest as flushed;
// the file as long as its written bytes when their last sector is kept.
std::string keptInPart(const std::string& flushed, const std::string& latest) {
    // Example: 1000 flushed bytes grown to 2000 by appending make 4 sectors, of which 1, 2 and 3
    // differ. Two are taken, 1 and 2, so the result is 1536 bytes long; sector 3, the last, is not
    // taken, and the length stays there.
    const size_t sectors = (std::max(flushed.size(), latest.size()) + kSector - 1) / kSector;
    std::vector<size_t> differing;
    for (size_t i = 0; i < sectors; ++i)
        if (sectorOf(flushed, i) != sectorOf(latest, i)) differing.push_back(i);
    std::string out = flushed;
    // Rounded up, so a single differing sector is kept.
    const size_t taken = (differing.size() + 1) / 2;
    // Empty written bytes have no last sector to take, so the file is cut to length 0 from the
    // start.
    bool lastTaken = latest.empty();
    for (size_t j = 0; j < taken; ++j) {
        const size_t i = differing[j];
        const std::string_view part = sectorOf(latest, i);
        if (out.size() < i * kSector + part.size()) out.resize(i * kSector + part.size());
        out.replace(i * kSector, part.size(), part);
        if (!latest.empty() && i == (latest.size() - 1) / kSector) lastTaken = true;
    }
    if (lastTaken) out.resize(latest.size());
    return out;
}

}  // namespace

std::vector<PowerCut::Model> PowerCut::models() {
    std::vector<Model> all;
    for (const Names names : {Names::AsFlushed, Names::AsMade})
        for (const Data data : {Data::Dropped, Data::Kept, Data::InPart})
            all.push_back({data, names});
    return all;
}

std::string PowerCut::describe(const Model& model) {
    const char* data = model.data == Data::Dropped ? "unflushed bytes dropped"
                       : model.data == Data::Kept  ? "unflushed bytes kept"
                                                   : "unflushed bytes kept in part";
    return std::string(data) +
           (model.names == Names::AsFlushed ? ", unflushed names undone" : ", every name made");
}

PowerCut::PowerCut(std::vector<fs::path> directories) : directories_(std::move(directories)) {}

// A file keeps its id as long as its inode is seen in successive looks, so a temporary file
// renamed over another brings its flushed bytes along to the new name. Two names of one inode
// share an id through now.byInode. Entries of files_ are not erased when a name disappears,
// because flushedNames_ may still point to them and leave() looks them up with at(). A directory
// that cannot be read counts as empty.
void PowerCut::lookAgain() {
    Look now;
    now.names.resize(directories_.size());
    for (size_t d = 0; d < directories_.size(); ++d) {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(directories_[d], error)) {
            struct stat st {};
            if (::lstat(entry.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            const auto inode = static_cast<std::uint64_t>(st.st_ino);
            int id = 0;
            if (auto known = now.byInode.find(inode); known != now.byInode.end()) {
                id = known->second;
            } else if (auto seen = look_.byInode.find(inode); seen != look_.byInode.end()) {
                id = seen->second;
            } else {
                id = nextId_++;
                files_[id] = Followed{};
            }
            now.byInode[inode] = id;
            now.names[d][entry.path().filename().string()] = id;
            files_[id].latest = bytesAt(entry.path());
        }
    }
    look_ = std::move(now);
}

void PowerCut::cutAt(int k) {
    count_ = 0;
    cutAt_ = k;
    cutTaken_ = false;
    following_ = true;
    // With the previous look gone too, lookAgain() gives each file a new id, and the loop after it
    // marks the present bytes as flushed.
    files_.clear();
    look_ = Look{};
    lookAgain();
    for (auto& [id, file] : files_) file.flushed = file.latest;
    flushedNames_ = look_.names;
}

void PowerCut::before(FileOp op, const std::string& name) {
    static_cast<void>(op);
    static_cast<void>(name);
    // Counted before the comparison, so the first operation is 1 and a cut at 0 never comes.
    // Counting goes on after the cut, while the looks stop there.
    ++count_;
    if (!following_) return;
    lookAgain();
    if (count_ != cutAt_) return;
    cutTaken_ = true;
    following_ = false;
    filesAtCut_ = files_;
    namesAtCut_ = look_.names;
    flushedNamesAtCut_ = flushedNames_;
}

void PowerCut::write(const std::string& name, std::string_view bytes,
                     const std::function<void(std::string_view)>& write) {
    before(FileOp::Write, name);
    write(bytes);
}

// A directory flush takes the names of the last look, whereas a file flush reads the bytes anew
// through the descriptor, whatever name the file has by then. A file the last look did not see is
// passed over.
void PowerCut::flushing(int fd) {
    if (!following_) return;
    struct stat st {};
    if (::fstat(fd, &st) != 0) return;
    if (S_ISDIR(st.st_mode)) {
        for (size_t d = 0; d < directories_.size(); ++d) {
            struct stat dir {};
            if (::stat(directories_[d].c_str(), &dir) == 0 && dir.st_ino == st.st_ino &&
                dir.st_dev == st.st_dev)
                flushedNames_[d] = look_.names[d];
        }
        return;
    }
    const auto known = look_.byInode.find(static_cast<std::uint64_t>(st.st_ino));
    if (known == look_.byInode.end()) return;
    // The bytes it holds now are those the flush takes to the disk.
    files_[known->second].flushed = bytesAt("/proc/self/fd/" + std::to_string(fd));
}

// Reads only the copies made at the cut, so one run can be followed by leave() for each model in
// turn.
void PowerCut::leave(const Model& model) const {
    if (!cutTaken_) return;
    const auto& names = model.names == Names::AsFlushed ? flushedNamesAtCut_ : namesAtCut_;
    for (size_t d = 0; d < directories_.size(); ++d) {
        std::error_code error;
        // Collected first, so that the directory is not changed while it is being iterated.
        // Subdirectories stay.
        std::vector<fs::path> old;
        for (const auto& entry : fs::directory_iterator(directories_[d], error))
            if (entry.is_regular_file() || entry.is_symlink()) old.push_back(entry.path());
        for (const auto& path : old) fs::remove(path);
        for (const auto& [name, id] : names[d]) {
            const Followed& file = filesAtCut_.at(id);
            // A file never flushed counts as empty: with its name made and its bytes dropped, it
            // is there with length 0.
            const std::string flushed = file.flushed.value_or("");
            const std::string bytes = model.data == Data::Dropped ? flushed
                                      : model.data == Data::Kept  ? file.latest
                                                                 : keptInPart(flushed, file.latest);
            std::ofstream out(directories_[d] / name, std::ios::binary);
            out << bytes;
        }
    }
}

}  // namespace bvl::test
