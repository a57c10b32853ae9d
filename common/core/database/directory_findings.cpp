// The check of STOCK.DIR line by line: its count on line 1, each entry line
// read as the programs read it, the lines behind the count and the entries
// named twice.
#include "database_checker.h"
#include "numbers.h"

namespace bvl::findings {

namespace {

// An entry line read by the same rules as the directory's own lines.
std::optional<DirectoryEntry> parseEntryLine(std::string_view text) {
    // The line is put behind a first line that counts one entry, so parseDirectory itself decides
    // what an entry is and no second set of rules can drift from it. Anything but exactly one
    // entry gives nothing.
    const auto one = parseDirectory("L, 1 \r\n" + std::string(text) + "\r\n");
    if (!one || one->entries.size() != 1) return std::nullopt;
    return one->entries.front();
}

// True for an empty line as well as one of spaces and tabs.
bool blank(std::string_view text) {
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

}  // namespace

// False comes back only when the bytes cannot be read. A file that is read but malformed still
// gives true, with its findings added.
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
    // settleRepair offers no repair of an entry while this is false.
    check_.directoryReads = whole.has_value();
    directoryLines(bytes);
    // The general finding is a fallback: it is added only when no finding stands yet, so a
    // directory that parseDirectory refuses does not go unreported.
    if (!whole && check_.findings.empty())
        addAt(kDirectoryFile, 0, "DATABASE FILE ERROR: the file does not read as a directory");
    return true;
}

void Checker::directoryLines(std::string_view bytes) {
    const auto lines = splitLines(bytes);
    if (lines.empty()) {
        addAt(kDirectoryFile, 1, "DATABASE FILE ERROR: the file is empty");
        return;
    }
    const int count = entryCount(lines);
    std::map<std::pair<std::string, std::string>, int> seen;
    for (size_t i = 1; i < lines.size(); ++i) directoryLine(lines[i].text, i, count, seen);
    check_.entries = counted_.entries.size();
}

// The count of line 1; -1 when none reads, and then every line is one that
// no program reads.
int Checker::entryCount(const std::vector<TextLine>& lines) {
    std::optional<int> item;
    if (lines[0].text.find('\0') == std::string_view::npos) {
        const auto first = splitItems(lines[0].text);
        if (first.size() >= 2) item = parseInt16(first[1]);
    }
    if (!item) {
        addAt(kDirectoryFile, 1,
              "DATABASE FILE ERROR: line 1 does not give the number of entries (a label, "
              "then the number)");
        return -1;
    }
    if (*item < 0 || *item > kMaxEntries) {
        addAt(kDirectoryFile, 1,
              "DATABASE FILE ERROR: the number of entries " + std::to_string(*item) +
                  " lies outside 0-75");
        return -1;
    }
    const int count = *item;
    if (static_cast<size_t>(count) + 1 > lines.size())
        addAt(kDirectoryFile, 1,
              "DATABASE FILE ERROR: line 1 counts " + std::to_string(count) +
                  " entries, the file holds " + std::to_string(lines.size() - 1) +
                  " lines of entries");
    return count;
}

// The line at `index` (from 0) of STOCK.DIR; `seen` holds the line of each
// ticker and period met before.
void Checker::directoryLine(std::string_view text, size_t index, int count,
                            std::map<std::pair<std::string, std::string>, int>& seen) {
    const size_t countedLines = count < 0 ? 0 : static_cast<size_t>(count);
    EntryLine line;
    line.line = static_cast<int>(index) + 1;
    line.counted = index <= countedLines;
    // Blank lines behind the count are passed over in silence; a blank line within it goes on and
    // is reported as no entry.
    if (!line.counted && blank(text)) return;
    line.entry = parseEntryLine(text);
    if (line.counted && !line.entry)
        addAt(kDirectoryFile, line.line,
              "DATABASE FILE ERROR: the line does not read as an entry (eight items: name, "
              "ticker, period, number of quotes, first and last date, two more)");
    if (!line.counted && count >= 0) {
        addAt(kDirectoryFile, line.line,
              "a line behind the count of " + std::to_string(count) + " on line 1" +
                  (line.entry ? " (" + entryName(*line.entry) + ")" : "") + ": no program reads it",
              line.entry ? "raise the count if it is an entry, or remove the line"
                         : "remove the line, or mend it and raise the count");
    }
    if (line.entry) {
        const auto key = std::make_pair(line.entry->ticker, line.entry->period);
        if (const auto first = seen.find(key); first != seen.end()) {
            line.duplicate = true;
            // The earlier line is marked too, because settleRepair repairs no duplicate. The map
            // keeps the first line, so a third entry also refers to that one.
            for (auto& earlier : lines_)
                if (earlier.line == first->second) earlier.duplicate = true;
            addAt(kDirectoryFile, line.line,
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

}  // namespace bvl::findings
