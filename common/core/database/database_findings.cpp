#include "database_findings.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "database.h"
#include "datablock_findings.h"
#include "descriptors.h"
#include "items.h"
#include "journal.h"
#include "numbers.h"

namespace bvl {

namespace {

// A file error in a finding's words (the DOS name it carries means nothing
// to the user here).
std::string faultWords(const FileError& error) {
    switch (error.fault()) {
        case FileFault::NotFound:
            return "it is not there";
        case FileFault::NotRegular:
            return "it is not a plain file (a link, a folder or a device)";
        case FileFault::TooLarge:
            return "it is larger than any file of the database (64 MiB)";
        case FileFault::InUse:
            return "it is in use by another program";
        default:
            break;
    }
    const std::string what = error.what();
    const size_t colon = what.rfind(": ");
    return "it cannot be read (" + (colon == std::string::npos ? what : what.substr(colon + 2)) +
           ")";
}

std::string entryName(const DirectoryEntry& entry) {
    return shownItem(entry.ticker) + "," + shownItem(entry.period);
}

// One line of STOCK.DIR after line 1.
struct EntryLine {
    int line = 0;
    std::optional<DirectoryEntry> entry;  // none: it does not read as an entry
    bool counted = false;
    bool duplicate = false;  // another line names the same ticker and period
};

// An entry line read by the same rules as the directory's own lines.
std::optional<DirectoryEntry> parseEntryLine(std::string_view text) {
    const auto one = parseDirectory("L, 1 \r\n" + std::string(text) + "\r\n");
    if (!one || one->entries.size() != 1) return std::nullopt;
    return one->entries.front();
}

bool blank(std::string_view text) {
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

std::string upper(std::string text) {
    for (char& ch : text)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return text;
}

// What the check gathers as it goes.
class Checker {
  public:
    Checker(Files& files, std::string_view prefix) : files_(files), prefix_(prefix) {}
    DatabaseFindings run();

  private:
    // Adds the finding, unless its file has had kFindingsPerFile of its own
    // lines already (`capped`); whether it was added.
    bool add(Finding finding, bool capped = true) {
        if (!capped) {
            check_.findings.push_back(std::move(finding));
            return true;
        }
        const size_t listed = ++ofFile_[finding.file];
        if (listed < kFindingsPerFile) {
            check_.findings.push_back(std::move(finding));
            return true;
        }
        if (listed == kFindingsPerFile) {
            finding.line = 0;
            finding.text = "more findings of the same file are not listed";
            finding.remedy = "";
            finding.repairable = finding.settledOnOpen = false;
            check_.findings.push_back(std::move(finding));
        }
        return false;
    }
    bool addAt(const std::string& file, int line, std::string text, std::string remedy = {},
               bool capped = true) {
        Finding finding;
        finding.file = file;
        finding.line = line;
        finding.text = std::move(text);
        finding.remedy = std::move(remedy);
        return add(std::move(finding), capped);
    }
    // A finding of an entry of STOCK.DIR (at most a few for each of its 75).
    void addOfEntry(int line, std::string text, std::string remedy = {}) {
        addAt(kDirectoryFile, line, std::move(text), std::move(remedy), false);
    }
    // Something left that opening the database for a change settles.
    void addSettled(const std::string& file, std::string text, std::string remedy,
                    std::string settled) {
        Finding finding;
        finding.file = file;
        finding.text = std::move(text);
        finding.remedy = std::move(remedy);
        finding.settledOnOpen = true;
        finding.settled = std::move(settled);
        add(std::move(finding));
    }
    // A file read through a symbolic link, which no program writes through:
    // a change of it fails.
    void noteLink(const std::string& dosName, NameLookup lookup, const std::string& stored) {
        try {
            std::error_code ec;
            if (std::filesystem::is_symlink(files_.resolveExisting(dosName, lookup), ec))
                addAt(stored, 0, "a symbolic link: the programs never write through one",
                      "put the file itself in its place");
        } catch (const FileError&) {
            // Not there or not reachable: the file's own finding tells it.
        }
    }
    void journal();
    bool readDirectory();
    void directoryLines(std::string_view bytes);
    void entry(EntryLine& line, size_t position);
    void periods();
    void unnamedFiles();
    void temporaries();

    // Of a counted entry whose datablock the programs read whole.
    struct ReadQuotes {
        std::string stored;
        std::vector<QuoteRecord> quotes;
    };

    Files& files_;
    std::string prefix_;
    DatabaseFindings check_;
    std::map<std::string, size_t> ofFile_;  // the findings of each file so far
    std::vector<EntryLine> lines_;
    StockDirectory counted_;  // the counted entries that read
    std::set<std::string> named_;
    std::map<size_t, ReadQuotes> read_;
    std::vector<std::string> names_;  // of the directory
};

void Checker::journal() {
    std::optional<LeftJournal> left;
    try {
        left = leftJournal(files_, prefix_);
    } catch (const FileError& error) {
        addAt(kJournalFile, 0,
              "the journal of a change cut short is there, but " + faultWords(error));
        return;
    }
    if (!left) return;
    if (left->damaged) {
        addAt(kJournalFile, 0, "the journal of a change cut short does not read whole",
              "nothing can be rolled back; 'bvl journal' shows it and lets it go");
        return;
    }
    std::string changedSince, names;
    for (const auto& file : left->files) {
        names += (names.empty() ? "" : ", ") + shownItem(file.name);
        if (file.standing == Standing::ChangedSince && changedSince.empty())
            changedSince = shownItem(file.name);
    }
    if (left->files.empty() && !left->done) {
        addSettled(kJournalFile, "a journal was left that names no file",
                   "the next program that opens the database removes it", "removed");
    } else if (left->done) {
        addSettled(kJournalFile, "a change was done, only its journal was left",
                   "the next program that opens the database lets it go", "let go of");
    } else if (!changedSince.empty()) {
        addAt(kJournalFile, 0,
              "a change cut short (" + names + ") is not rolled back: " + changedSince +
                  " has changed since",
              "'bvl journal' shows each file and settles it");
    } else {
        addSettled(kJournalFile, "a change was cut short (" + names + ")",
                   "the next program that opens the database rolls it back", "rolled back");
    }
}

bool Checker::readDirectory() {
    std::string bytes;
    try {
        bytes = files_.readAll(prefix_ + kDirectoryFile);
    } catch (const FileError& error) {
        addAt(kDirectoryFile, 0, "DATABASE FILE ERROR: " + faultWords(error));
        return false;
    }
    noteLink(prefix_ + kDirectoryFile, NameLookup::Full, kDirectoryFile);
    const auto whole = parseDirectory(bytes);
    check_.directoryReads = whole.has_value();
    directoryLines(bytes);
    if (!whole && check_.findings.empty())
        addAt(kDirectoryFile, 0, "DATABASE FILE ERROR: the file does not read as a directory");
    return true;
}

void Checker::directoryLines(std::string_view bytes) {
    const auto lines = splitLines(bytes);
    const std::string dir = kDirectoryFile;
    if (lines.empty()) {
        addAt(dir, 1, "DATABASE FILE ERROR: the file is empty");
        return;
    }
    // -1: no count that reads; then every line is one that no program reads.
    int count = -1;
    std::optional<int> item;
    if (lines[0].text.find('\0') == std::string_view::npos) {
        const auto first = splitItems(lines[0].text);
        if (first.size() >= 2) item = parseInt16(first[1]);
    }
    if (!item) {
        addAt(dir, 1,
              "DATABASE FILE ERROR: line 1 does not give the number of entries (a label, "
              "then the number)");
    } else if (*item < 0 || *item > kMaxEntries) {
        addAt(dir, 1,
              "DATABASE FILE ERROR: the number of entries " + std::to_string(*item) +
                  " lies outside 0-75");
    } else {
        count = *item;
        if (static_cast<size_t>(count) + 1 > lines.size())
            addAt(dir, 1,
                  "DATABASE FILE ERROR: line 1 counts " + std::to_string(count) +
                      " entries, the file holds " + std::to_string(lines.size() - 1) +
                      " lines of entries");
    }
    const size_t countedLines = count < 0 ? 0 : static_cast<size_t>(count);
    std::map<std::pair<std::string, std::string>, int> seen;
    for (size_t i = 1; i < lines.size(); ++i) {
        EntryLine line;
        line.line = static_cast<int>(i) + 1;
        line.counted = i <= countedLines;
        if (!line.counted && blank(lines[i].text)) continue;
        line.entry = parseEntryLine(lines[i].text);
        if (line.counted && !line.entry)
            addAt(dir, line.line,
                  "DATABASE FILE ERROR: the line does not read as an entry (eight items: name, "
                  "ticker, period, number of quotes, first and last date, two more)");
        if (!line.counted && count >= 0) {
            addAt(dir, line.line,
                  "a line behind the count of " + std::to_string(count) + " on line 1" +
                      (line.entry ? " (" + entryName(*line.entry) + ")" : "") +
                      ": no program reads it",
                  line.entry ? "raise the count if it is an entry, or remove the line"
                             : "remove the line, or mend it and raise the count");
        }
        if (line.entry) {
            const auto key = std::make_pair(line.entry->ticker, line.entry->period);
            if (const auto first = seen.find(key); first != seen.end()) {
                line.duplicate = true;
                for (auto& earlier : lines_)
                    if (earlier.line == first->second) earlier.duplicate = true;
                addAt(dir, line.line,
                      "a second entry of " + entryName(*line.entry) + " (the first is on line " +
                          std::to_string(first->second) + "): the programs read only the first",
                      "remove one of them");
            } else {
                seen.emplace(key, line.line);
            }
            if (line.counted) counted_.entries.push_back(*line.entry);
        }
        lines_.push_back(std::move(line));
    }
    check_.entries = counted_.entries.size();
}

void Checker::entry(EntryLine& line, size_t position) {
    const DirectoryEntry& e = *line.entry;
    const auto name = entryFileName(e, prefix_);
    if (!name) {
        addOfEntry(line.line, "the entry " + entryName(e) + " names no datablock file (" +
                                  (isPeriod(e.period) ? "its ticker cannot be part of a file name"
                                                      : "its period is not D, W or M") +
                                  ")");
        return;
    }
    const std::string own = name->substr(prefix_.size());
    const NameLookup lookup = datablockLookup(counted_, e);
    std::string stored, bytes;
    try {
        stored = files_.storedName(*name, lookup);
        named_.insert(stored);
        bytes = files_.readAll(*name, lookup);
    } catch (const FileError& error) {
        if (error.fault() == FileFault::NotFound)
            addOfEntry(line.line,
                       "FILE FOR STOCK DATABLOCK " + entryName(e) + " IS NOT ON DRIVE: no " +
                           shownItem(own) + " in the database directory",
                       "put the file back from a copy of the database");
        else
            addAt(stored.empty() ? own : stored, 0,
                  "ERROR IN ACCESSING QUOTES FILE: " + faultWords(error));
        return;
    }
    noteLink(*name, lookup, stored);
    const size_t before = check_.findings.size();
    DatablockLines found = examineDatablock(bytes, e.period);
    for (auto& f : found.findings) addAt(stored, f.line, std::move(f.text));
    const int n = e.quoteCount;
    const size_t m = found.quoteLines;
    const std::string counts = "the entry " + entryName(e) + " counts " + std::to_string(n) +
                               " quote" + (n == 1 ? "" : "s");
    std::vector<size_t> mended;  // the findings a repair of the entry mends
    auto addMended = [&](std::string text) {
        mended.push_back(check_.findings.size());
        addOfEntry(line.line, std::move(text));
    };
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
    if (n > kMaxQuotes) {
        addMended(counts + ", more than a datablock holds (265): no program reads " +
                  shownItem(own));
    } else if (static_cast<size_t>(n) != m) {
        addMended(counts + ", " + stored + " holds " + std::to_string(m) +
                  (static_cast<size_t>(n) > m
                       ? ": no program reads it whole"
                       : ": the programs read the first " + std::to_string(n) +
                             ", and the next update cuts the others off"));
    }
    const auto programsRead = parseDatablock(bytes, n);
    if (!programsRead && check_.findings.size() == before)
        addAt(stored, 0, "ERROR IN ACCESSING QUOTES FILE: no program reads it whole");
    if (programsRead) read_[position] = ReadQuotes{stored, programsRead->quotes};
    // The entry's dates against the file's quotes, once every line reads.
    if (found.allRead) {
        if (m == 0 && e.lastDate != kNoQuotesDate) {
            addMended("the entry " + entryName(e) + " gives the last date " +
                      shownItem(e.lastDate) + ", but " + stored +
                      " holds no quotes (111111 when none)");
        } else if (m > 0) {
            const std::string& first = found.quotes.front().date;
            const std::string& last = found.quotes.back().date;
            if (e.firstDate != first) {
                addMended("the entry " + entryName(e) + " gives the first date " +
                          shownItem(e.firstDate) + ", the first quote of " + stored + " is " +
                          first);
            }
            if (e.lastDate != last) {
                addMended("the entry " + entryName(e) + " gives the last date " +
                          shownItem(e.lastDate) + ", the last quote of " + stored + " is " + last);
            }
        }
    }
    // A repair needs no choice when the file reads whole and in order.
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
            f.remedy = "--repair sets the entry from " + stored;
        } else {
            f.remedy =
                found.inOrder ? "mend the entry by hand" : "mend the lines of " + stored + " first";
        }
    }
    if (repairable && after != e) check_.repairs.push_back({position, e, after});
}

void Checker::periods() {
    for (const auto& [position, quotes] : read_) {
        const DirectoryEntry& e = counted_.entries[position];
        if (e.period != kWeekly && e.period != kMonthly) continue;
        const auto daily = findEntry(counted_, e.ticker, kDaily);
        if (!daily) continue;
        const auto days = read_.find(*daily);
        if (days == read_.end()) continue;
        // Daily quotes out of order tell nothing of their periods.
        const auto& d = days->second.quotes;
        bool rising = true;
        for (size_t i = 1; i < d.size(); ++i) rising = rising && d[i - 1].date < d[i].date;
        if (!rising) continue;
        std::vector<int> lines;
        for (size_t i = 0; i < quotes.quotes.size(); ++i) lines.push_back(static_cast<int>(i) + 2);
        for (auto& f : periodDisagreements(e.period, quotes.quotes, lines, d, days->second.stored))
            addAt(quotes.stored, f.line, std::move(f.text));
    }
}

void Checker::unnamedFiles() {
    for (const auto& name : names_) {
        if (named_.count(name)) continue;
        const std::string up = upper(name);
        if (up.size() < 6 || up.substr(up.size() - 4) != ".DAT") continue;
        const std::string stem = up.substr(0, up.size() - 4);
        const char period = stem.back();
        if (stem.size() != 8 && period != 'D' && period != 'W' && period != 'M') continue;
        if (stem.front() == '.') continue;
        std::string bytes;
        try {
            if (files_.storedName(prefix_ + name) != name) continue;
            bytes = files_.readAll(prefix_ + name);
        } catch (const FileError&) {
            continue;
        }
        const auto lines = splitLines(bytes, 1);
        if (lines.empty() || lines[0].text.find('\0') != std::string_view::npos ||
            !parseDatablock(bytes.substr(0, lines[0].end), 0))
            continue;
        addAt(name, 0, "a datablock file that no line of STOCK.DIR names: no program reads it",
              "give it an entry in STOCK.DIR, or move it out of the database directory");
    }
}

void Checker::temporaries() {
    try {
        for (const auto& name : leftTemporaryNames(files_.directoryOf(prefix_), names_))
            addSettled(name, "a temporary file that a write cut short left",
                       "the next change of the database removes it", "removed");
    } catch (const FileError&) {
        // No directory to list: the directory's own finding tells it.
    }
}

DatabaseFindings Checker::run() {
    try {
        names_ = entryNames(files_.directoryOf(prefix_));
    } catch (const FileError&) {
        // No names: each file is then looked for by itself, and its finding tells why.
    }
    std::sort(names_.begin(), names_.end());
    journal();
    if (readDirectory()) {
        size_t position = 0;
        for (auto& line : lines_) {
            if (!line.entry) continue;
            if (line.counted) {
                entry(line, position++);
                continue;
            }
            // A line behind the count still names its file.
            if (const auto name = entryFileName(*line.entry, prefix_)) {
                StockDirectory all = counted_;
                all.entries.push_back(*line.entry);
                try {
                    named_.insert(files_.storedName(*name, datablockLookup(all, *line.entry)));
                } catch (const FileError&) {
                    // A file not there takes no name: the line's own finding tells it.
                }
            }
        }
        periods();
        // Which files the lines name is known only when they read.
        named_.insert(kDirectoryFile);
        if (check_.directoryReads) unnamedFiles();
    }
    temporaries();
    return std::move(check_);
}

}  // namespace

DatabaseFindings examineDatabase(Files& files, std::string_view prefix) {
    return Checker(files, prefix).run();
}

}  // namespace bvl
