/*
 * Judges a stock database by reading it through the database code, and compares directory trees
 * byte for byte. checkDatabase loads the directory and passes each entry to mismatch, which stops
 * at the first discrepancy, so an entry adds at most one problem. Snapshots map paths to bytes;
 * differences compares two of them, while neitherBeforeNorAfter holds a third against both and can
 * accept a STOCK.DIR that mixes entries of the two.
 */
#include "database_check.h"

#include <fstream>
#include <set>
#include <sstream>

#include "database.h"
#include "stock_database.h"

namespace bvl::check {

namespace fs = std::filesystem;

namespace {

std::string nameOf(const DirectoryEntry& e) {
    return e.ticker + "," + e.period;
}

// Why the entry does not describe its datablock, or nothing when it does.
std::optional<std::string> mismatch(Files& files, const std::string& prefix,
                                    const DirectoryEntry& e) {
    const auto block = readDatablock(files, prefix, e);
    if (!block) return "does not read " + std::to_string(e.quoteCount) + " quotes";
    const auto& quotes = block->quotes;
    // An empty datablock is right only under the no-quotes last date. It is settled here because
    // front() and back() below need at least one quote.
    if (quotes.empty())
        return e.lastDate == kNoQuotesDate
                   ? std::nullopt
                   : std::optional<std::string>("no quotes, last date " + e.lastDate);
    // Two quotes of the same date are also out of order. Numbers count from 1, so a fault found at
    // i = 1 is reported as quote 2.
    for (size_t i = 1; i < quotes.size(); ++i)
        if (!(quotes[i - 1].date < quotes[i].date))
            return "quote " + std::to_string(i + 1) + " not after the one before";
    if (quotes.front().date != e.firstDate)
        return "first date " + e.firstDate + ", first quote " + quotes.front().date;
    if (quotes.back().date != e.lastDate)
        return "last date " + e.lastDate + ", last quote " + quotes.back().date;
    return std::nullopt;
}

bool isDirectoryFile(const std::string& path) {
    const std::string name = fs::path(path).filename().string();
    std::string upper;
    // Only a to z are raised, by 32, so a host file named stock.dir is recognised too.
    for (char ch : name) upper += static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
    return upper == "STOCK.DIR";
}

// STOCK.DIR now against before and after, entry by entry.
bool entriesBeforeOrAfter(const std::string* before, const std::string* after,
                          const std::string& now) {
    // A null pointer means the file is missing from that snapshot, which leaves no entries to
    // compare.
    if (!before || !after) return false;
    const auto b = parseDirectory(*before);
    const auto a = parseDirectory(*after);
    const auto n = parseDirectory(now);
    if (!b || !a || !n) return false;
    // Equal counts let one index serve all three lists in the loop below.
    if (n->label != b->label || n->entries.size() != b->entries.size() ||
        b->entries.size() != a->entries.size())
        return false;
    // Each entry is judged alone: the first as after and the second as before is accepted, but an
    // entry that matches neither is not.
    for (size_t i = 0; i < n->entries.size(); ++i)
        if (n->entries[i] != b->entries[i] && n->entries[i] != a->entries[i]) return false;
    return true;
}

}  // namespace

std::string DatabaseCheck::describe() const {
    std::ostringstream out;
    if (!directoryLoads) out << "STOCK.DIR does not load. ";
    for (const auto& p : problems) out << p << ". ";
    return out.str();
}

DatabaseCheck checkDatabase(Files& files, const std::string& prefix) {
    DatabaseCheck result;
    // Looked for before the database is opened, since opening it rolls back a change cut short.
    result.journalLeft = files.exists(prefix + kJournalFile);
    const auto reading = DatabaseReading::open(files, prefix);
    // directoryLoads is still false here, so sound() is false although no problem is listed.
    if (!reading) return result;
    const auto directory = reading->directory();
    if (!directory) return result;
    result.directoryLoads = true;
    for (const auto& e : directory->entries)
        if (const auto why = mismatch(files, prefix, e))
            result.problems.push_back(nameOf(e) + ": " + *why);
    return result;
}

Snapshot snapshotOf(const fs::path& dir) {
    Snapshot files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        // Directories are skipped, so an empty one leaves no trace in a snapshot.
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        files[fs::relative(entry.path(), dir).string()] = bytes.str();
    }
    return files;
}

std::vector<std::string> differences(const Snapshot& a, const Snapshot& b) {
    std::set<std::string> paths;
    for (const auto& [path, bytes] : a) paths.insert(path);
    for (const auto& [path, bytes] : b) paths.insert(path);
    std::vector<std::string> out;
    for (const auto& path : paths) {
        const auto x = a.find(path);
        const auto y = b.find(path);
        // The end() tests come first, so neither iterator is dereferenced when its path is
        // missing. A missing file differs from an empty one.
        if (x == a.end() || y == b.end() || x->second != y->second) out.push_back(path);
    }
    return out;
}

std::vector<std::string> neitherBeforeNorAfter(const Snapshot& before, const Snapshot& after,
                                               const Snapshot& now, bool entryWise) {
    std::set<std::string> paths;
    for (const auto* s : {&before, &after, &now})
        for (const auto& [path, bytes] : *s) paths.insert(path);
    auto find = [](const Snapshot& s, const std::string& path) -> const std::string* {
        const auto it = s.find(path);
        return it == s.end() ? nullptr : &it->second;
    };
    std::vector<std::string> wrong;
    for (const auto& path : paths) {
        const std::string* b = find(before, path);
        const std::string* a = find(after, path);
        const std::string* n = find(now, path);
        // Missing now matches missing then; a file present on only one side does not match.
        auto same = [&](const std::string* x) { return (!x && !n) || (x && n && *x == *n); };
        if (same(b) || same(a)) continue;
        if (entryWise && n && isDirectoryFile(path) && entriesBeforeOrAfter(b, a, *n)) continue;
        wrong.push_back(path);
    }
    return wrong;
}

}  // namespace bvl::check
