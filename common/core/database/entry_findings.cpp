// The check of each counted entry of STOCK.DIR against its datablock file:
// the file there and read, its own lines, its number of quotes and its
// dates against the entry's, and the entry as a repair would set it.
#include <algorithm>

#include "database_checker.h"

namespace bvl::findings {

void Checker::entry(EntryLine& line, size_t position) {
    const DirectoryEntry& e = *line.entry;
    const auto file = entryFile(line);
    if (!file) return;
    const size_t before = check_.findings.size();
    DatablockLines found = examineDatablock(file->bytes, e.period);
    for (auto& f : found.findings) addAt(file->stored, f.line, std::move(f.text));
    capacityFindings(file->stored, found);
    std::vector<size_t> mended;  // the findings a repair of the entry mends
    countFinding(line, *file, found, mended);
    const auto programsRead = parseDatablock(file->bytes, e.quoteCount);
    if (!programsRead && check_.findings.size() == before)
        addAt(file->stored, 0, "ERROR IN ACCESSING QUOTES FILE: no program reads it whole");
    if (programsRead) read_[position] = ReadQuotes{file->stored, programsRead->quotes};
    // The entry's dates against the file's quotes, once every line reads.
    if (found.allRead) dateFindings(line, *file, found, mended);
    settleRepair(line, position, *file, found, mended);
}

// The entry's datablock file, read; none, after its finding, when the entry
// names none or it cannot be read.
std::optional<EntryFile> Checker::entryFile(const EntryLine& line) {
    const DirectoryEntry& e = *line.entry;
    const auto name = entryFileName(e, prefix_);
    if (!name) {
        addOfEntry(line.line, "the entry " + entryName(e) + " names no datablock file (" +
                                  (isPeriod(e.period) ? "its ticker cannot be part of a file name"
                                                      : "its period is not D, W or M") +
                                  ")");
        return std::nullopt;
    }
    EntryFile file;
    file.own = name->substr(prefix_.size());
    const NameLookup lookup = datablockLookup(counted_, e);
    try {
        file.stored = files_.storedName(*name, lookup);
        named_.insert(file.stored);
        file.bytes = files_.readAll(*name, lookup);
    } catch (const FileError& error) {
        if (error.fault() == FileFault::NotFound)
            addOfEntry(line.line,
                       "FILE FOR STOCK DATABLOCK " + entryName(e) + " IS NOT ON DRIVE: no " +
                           shownItem(file.own) + " in the database directory",
                       "put the file back from a copy of the database");
        else
            addAt(file.stored.empty() ? file.own : file.stored, 0,
                  "ERROR IN ACCESSING QUOTES FILE: " + faultWords(error));
        return std::nullopt;
    }
    noteLink(*name, lookup, file.stored);
    return file;
}

// More quote lines than a datablock holds, or than the file's capacity.
void Checker::capacityFindings(const std::string& stored, const DatablockLines& found) {
    const size_t m = found.quoteLines;
    if (m > static_cast<size_t>(kMaxQuotes))
        addAt(stored, 0,
              "holds " + std::to_string(m) + " quote lines, more than a datablock holds (265)",
              "move the oldest quotes out of the file by hand");
    else if (found.header &&
             static_cast<int>(m) > std::clamp(found.header->capacity, 50, kMaxQuotes) &&
             static_cast<int>(m) <= kMaxQuotes)
        addAt(stored, 1,
              "holds " + std::to_string(m) + " quotes, more than its capacity " +
                  std::to_string(std::clamp(found.header->capacity, 50, kMaxQuotes)),
              "the next update keeps only the newest ones");
}

// The entry's number of quotes against the file's quote lines.
void Checker::countFinding(const EntryLine& line, const EntryFile& file,
                           const DatablockLines& found, std::vector<size_t>& mended) {
    const DirectoryEntry& e = *line.entry;
    const int n = e.quoteCount;
    const size_t m = found.quoteLines;
    const std::string counts = "the entry " + entryName(e) + " counts " + std::to_string(n) +
                               " quote" + (n == 1 ? "" : "s");
    if (n > kMaxQuotes) {
        mended.push_back(check_.findings.size());
        addOfEntry(line.line, counts + ", more than a datablock holds (265): no program reads " +
                                  shownItem(file.own));
    } else if (static_cast<size_t>(n) != m) {
        mended.push_back(check_.findings.size());
        addOfEntry(line.line, counts + ", " + file.stored + " holds " + std::to_string(m) +
                                  (static_cast<size_t>(n) > m
                                       ? ": no program reads it whole"
                                       : ": the programs read the first " + std::to_string(n) +
                                             ", and the next update cuts the others off"));
    }
}

// The entry's first and last dates against the file's quotes, which all
// read.
void Checker::dateFindings(const EntryLine& line, const EntryFile& file,
                           const DatablockLines& found, std::vector<size_t>& mended) {
    const DirectoryEntry& e = *line.entry;
    auto addMended = [&](std::string text) {
        mended.push_back(check_.findings.size());
        addOfEntry(line.line, std::move(text));
    };
    const size_t m = found.quoteLines;
    if (m == 0 && e.lastDate != kNoQuotesDate) {
        addMended("the entry " + entryName(e) + " gives the last date " + shownItem(e.lastDate) +
                  ", but " + file.stored + " holds no quotes (111111 when none)");
    } else if (m > 0) {
        const std::string& first = found.quotes.front().date;
        const std::string& last = found.quotes.back().date;
        if (e.firstDate != first) {
            addMended("the entry " + entryName(e) + " gives the first date " +
                      shownItem(e.firstDate) + ", the first quote of " + file.stored + " is " +
                      first);
        }
        if (e.lastDate != last) {
            addMended("the entry " + entryName(e) + " gives the last date " +
                      shownItem(e.lastDate) + ", the last quote of " + file.stored + " is " + last);
        }
    }
}

// The remedy of each mended finding, and the repair where it needs no
// choice: the file reads whole and in order.
void Checker::settleRepair(const EntryLine& line, size_t position, const EntryFile& file,
                           const DatablockLines& found, const std::vector<size_t>& mended) {
    const DirectoryEntry& e = *line.entry;
    const size_t m = found.quoteLines;
    const bool repairable = check_.directoryReads && found.header && found.inOrder &&
                            m <= static_cast<size_t>(kMaxQuotes) && !line.duplicate;
    DirectoryEntry after = e;
    after.quoteCount = static_cast<int>(m);
    if (!found.quotes.empty()) {
        after.firstDate = found.quotes.front().date;
        after.lastDate = found.quotes.back().date;
    } else {
        after.lastDate = kNoQuotesDate;
    }
    for (const size_t i : mended) {
        if (i >= check_.findings.size()) continue;
        Finding& f = check_.findings[i];
        if (repairable) {
            f.repairable = true;
            f.remedy = "--repair sets the entry from " + file.stored;
        } else {
            f.remedy = found.inOrder ? "mend the entry by hand"
                                     : "mend the lines of " + file.stored + " first";
        }
    }
    if (repairable && after != e) check_.repairs.push_back({position, e, after});
}

}  // namespace bvl::findings
