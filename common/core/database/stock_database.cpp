#include "stock_database.h"

#include <algorithm>

#include "database_files.h"
#include "items.h"
#include "numbers.h"
#include "text.h"

namespace bvl {

namespace {

// Whether a new entry of this name goes in front of an entry named `existing`.
bool goesBefore(std::string_view newName, std::string_view existing) {
    if (existing.empty()) return true;
    const size_t k = std::min(newName.size(), existing.size());
    for (size_t i = 0; i < k; ++i) {
        const auto a = static_cast<unsigned char>(upperLetter(newName[i]));
        const auto b = static_cast<unsigned char>(upperLetter(existing[i]));
        if (a != b) return b > a;
    }
    return false;  // equal over the shorter length: passed over
}

Result<std::string, DatabaseFault> readText(Files& files, const std::string& name,
                                            NameLookup lookup = NameLookup::Full) {
    try {
        std::string bytes = files.readAll(name, lookup);
        return bytes;
    } catch (const FileError& error) {
        return databaseFaultOf(error);
    }
}

std::optional<DirectoryEntry> parseEntry(std::string_view line) {
    const auto items = splitItems(line);
    if (items.size() < 8) return std::nullopt;
    DirectoryEntry entry;
    entry.name = textItem(items[0]);
    entry.ticker = textItem(items[1]);
    entry.period = textItem(items[2]);
    const auto count = parseInt16(items[3]);
    const auto aux = parseSingle(items[6]);
    // A negative count can only come from a damaged file.
    if (!count || *count < 0 || !aux) return std::nullopt;
    entry.quoteCount = *count;
    entry.firstDate = textItem(items[4]);
    entry.lastDate = textItem(items[5]);
    entry.auxNumber = *aux;
    entry.auxText = textItem(items[7]);
    return entry;
}

std::optional<DatablockHeader> parseHeader(std::string_view line) {
    const auto items = splitItems(line);
    if (items.size() < 8) return std::nullopt;
    const auto capacity = parseInt16(items[0]);
    const auto headroom = parseInt16(items[1]);
    const auto a1 = parseSingle(items[2]);
    const auto a2 = parseSingle(items[4]);
    const auto a3 = parseSingle(items[6]);
    const auto a4 = parseSingle(items[7]);
    if (!capacity || !headroom || !a1 || !a2 || !a3 || !a4) return std::nullopt;
    DatablockHeader header;
    header.capacity = *capacity;
    header.headroom = *headroom;
    header.auxNumber1 = *a1;
    header.auxText1 = textItem(items[3]);
    header.auxNumber2 = *a2;
    header.auxText2 = textItem(items[5]);
    header.auxNumber3 = *a3;
    header.auxNumber4 = *a4;
    return header;
}

// The DOS form of a file name: at most eight characters before the extension.
std::string eightCharacterName(const std::string& name) {
    const size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string ext = dot == std::string::npos ? "" : name.substr(dot);
    return stem.size() <= 8 ? name : stem.substr(0, 8) + ext;
}

// The date item of a quote line, as the line holds it.
std::string quoteDateOf(std::string_view line) {
    const auto items = splitItems(line);
    return items.empty() ? std::string() : textItem(items[0]);
}

bool hasNul(std::string_view bytes, size_t upTo) {
    return bytes.substr(0, upTo).find('\0') != std::string_view::npos;
}

// The header and the first `count` quotes of a datablock file's bytes, and
// the byte offset just past the last of them.
struct ParsedDatablock {
    Datablock datablock;
    size_t end = 0;
};

std::optional<ParsedDatablock> parseDatablockBytes(std::string_view bytes, int count) {
    if (count < 0 || count > kMaxQuotes) return std::nullopt;
    const auto lines = splitLines(bytes, static_cast<size_t>(count) + 1);
    if (lines.size() < static_cast<size_t>(count) + 1) return std::nullopt;
    ParsedDatablock parsed;
    parsed.end = lines[static_cast<size_t>(count)].end;
    if (hasNul(bytes, parsed.end)) return std::nullopt;
    auto header = parseHeader(lines[0].text);
    if (!header) return std::nullopt;
    parsed.datablock.header = *header;
    for (int i = 1; i <= count; ++i) {
        auto quote = parseQuote(lines[static_cast<size_t>(i)].text);
        if (!quote) return std::nullopt;
        parsed.datablock.quotes.push_back(*quote);
    }
    return parsed;
}

// Whether a text item reads back as one item: no comma, no line end, no
// end-of-file mark and no NUL in it.
bool oneItem(std::string_view text) {
    return text.find_first_of(std::string_view(",\r\n\x1a\0", 5)) == std::string_view::npos;
}

bool itemsOf(const DirectoryEntry& e) {
    return oneItem(e.name) && oneItem(e.ticker) && oneItem(e.period) && oneItem(e.firstDate) &&
           oneItem(e.lastDate) && oneItem(e.auxText);
}

bool itemsOf(const QuoteRecord& q) {
    return oneItem(q.date);
}

bool itemsOf(const Datablock& d) {
    if (!oneItem(d.header.auxText1) || !oneItem(d.header.auxText2)) return false;
    return std::all_of(d.quotes.begin(), d.quotes.end(),
                       [](const QuoteRecord& q) { return itemsOf(q); });
}

std::string datablockText(const Datablock& datablock) {
    std::string bytes = headerLine(datablock.header);
    for (const auto& quote : datablock.quotes) bytes += quoteLine(quote);
    return bytes;
}

}  // namespace

namespace {

// The first five items of a quote line; the rest of the line is not read.
// False when it has fewer.
bool quoteItems(std::string_view line, std::string_view (&items)[5]) {
    size_t start = 0;
    for (size_t n = 0; n < 5; ++n) {
        if (start > line.size()) return false;
        const size_t comma = line.find(',', start);
        const size_t end = comma == std::string_view::npos ? line.size() : comma;
        items[n] = line.substr(start, end - start);
        start = end + 1;
    }
    return true;
}

// Whether parseQuote reads the line, without keeping what it reads.
bool quoteLineReadsWhole(std::string_view line) {
    std::string_view items[5];
    if (!quoteItems(line, items)) return false;
    for (size_t n = 1; n < 5; ++n)
        if (!readsAsSingle(items[n])) return false;
    return true;
}

bool isBlank(char ch) {
    return ch == ' ' || ch == '\t';
}

// The same in one pass over a line of plain decimals (blanks around, a minus
// in front, at most one point, at most 38 digits before it), as an update
// checks every old line of a datablock; a line of any other form is looked
// at by quoteLineReadsWhole.
bool quoteLineReads(std::string_view line) {
    size_t at = line.find(',');  // past the date
    if (at == std::string_view::npos) return false;
    for (int n = 1; n <= 4; ++n) {
        ++at;  // past the comma
        while (at < line.size() && isBlank(line[at])) ++at;
        if (at < line.size() && line[at] == '-') ++at;
        size_t whole = 0;
        bool digit = false, point = false;
        for (; at < line.size(); ++at) {
            const char ch = line[at];
            if (ch >= '0' && ch <= '9') {
                digit = true;
                whole += point ? 0 : 1;
            } else if (ch == '.' && !point) {
                point = true;
            } else {
                break;
            }
        }
        while (at < line.size() && isBlank(line[at])) ++at;
        const bool itemEnds = at == line.size() || line[at] == ',';
        if (!digit || !itemEnds || whole > 38) return quoteLineReadsWhole(line);
        // Fewer than five items.
        if (n < 4 && at == line.size()) return false;
    }
    return true;
}

}  // namespace

std::optional<QuoteRecord> parseQuote(std::string_view line) {
    std::string_view items[5];
    if (!quoteItems(line, items)) return std::nullopt;
    const auto volume = parseSingle(items[1]);
    const auto high = parseSingle(items[2]);
    const auto low = parseSingle(items[3]);
    const auto close = parseSingle(items[4]);
    if (!volume || !high || !low || !close) return std::nullopt;
    return QuoteRecord{textItem(items[0]), *volume, *high, *low, *close};
}

std::string databasePrefix(std::string_view drive, std::string_view path) {
    std::string prefix(drive);
    std::string cleanPath = withoutTrailingBlanks(path);
    if (cleanPath == "0") cleanPath.clear();
    if (!cleanPath.empty()) {
        prefix += cleanPath;
        if (prefix.back() != '\\') prefix += '\\';
    }
    return prefix;
}

std::string alternatePrefix(char driveLetter, std::string_view typedPath) {
    std::string prefix = std::string(1, driveLetter) + ":";
    if (typedPath != "0" && !typedPath.empty()) {
        if (typedPath.front() != '\\') prefix += '\\';
        prefix += typedPath;
    }
    if (prefix.back() != '\\') prefix += '\\';
    return prefix;
}

std::string directoryText(const StockDirectory& directory) {
    ItemWriter out;
    out.text(directory.label).integer(static_cast<int>(directory.entries.size())).endLine();
    for (const auto& e : directory.entries) {
        out.text(e.name).text(e.ticker).text(e.period).integer(e.quoteCount);
        out.text(e.firstDate).text(e.lastDate).real(e.auxNumber).text(e.auxText).endLine();
    }
    return out.bytes() + directory.unread;
}

std::string headerLine(const DatablockHeader& h) {
    ItemWriter out;
    out.integer(h.capacity).integer(h.headroom).real(h.auxNumber1).text(h.auxText1);
    out.real(h.auxNumber2).text(h.auxText2).real(h.auxNumber3).real(h.auxNumber4).endLine();
    return out.bytes();
}

std::string quoteLine(const QuoteRecord& q) {
    ItemWriter out;
    out.text(q.date).real(q.volume).real(q.high).real(q.low).real(q.close).endLine();
    return out.bytes();
}

std::optional<StockDirectory> parseDirectory(std::string_view bytes) {
    const auto lines = splitLines(bytes);
    if (lines.empty()) return std::nullopt;
    const auto first = splitItems(lines[0].text);
    if (first.size() < 2) return std::nullopt;
    const auto count = parseInt16(first[1]);
    // More than 75 entries is refused: no program could hold them, and
    // writing back only the first 75 would lose the rest.
    if (!count || *count < 0 || *count > kMaxEntries) return std::nullopt;
    if (lines.size() < static_cast<size_t>(*count) + 1) return std::nullopt;
    if (hasNul(bytes, lines[static_cast<size_t>(*count)].end)) return std::nullopt;
    StockDirectory directory;
    directory.label = textItem(first[0]);
    for (int i = 1; i <= *count; ++i) {
        auto entry = parseEntry(lines[static_cast<size_t>(i)].text);
        if (!entry) return std::nullopt;
        directory.entries.push_back(*entry);
    }
    // Entry lines beyond the count are another program's or a hand's: this
    // system does not read them, and never drops them.
    directory.unread = std::string(bytes.substr(lines[static_cast<size_t>(*count)].end));
    return directory;
}

Result<StockDirectory, DatabaseFault> loadDirectory(Files& files, std::string_view prefix) {
    const auto bytes = readText(files, std::string(prefix) + "STOCK.DIR");
    if (!bytes) return bytes.error();
    auto directory = parseDirectory(*bytes);
    if (!directory) return DatabaseFault::Damaged;
    return std::move(*directory);
}

std::optional<Datablock> parseDatablock(std::string_view bytes, int quoteCount) {
    auto parsed = parseDatablockBytes(bytes, quoteCount);
    if (!parsed) return std::nullopt;
    return parsed->datablock;
}

std::optional<std::vector<QuoteRecord>> newestQuotesOf(std::string_view bytes, int quoteCount,
                                                       size_t count) {
    if (quoteCount < 0 || quoteCount > kMaxQuotes) return std::nullopt;
    const auto n = static_cast<size_t>(quoteCount);
    const auto lines = splitLines(bytes, n + 1);
    if (lines.size() < n + 1 || hasNul(bytes, lines[n].end) || !parseHeader(lines[0].text))
        return std::nullopt;
    const size_t from = n - std::min(count, n) + 1;
    for (size_t i = 1; i < from; ++i)
        if (!quoteLineReads(lines[i].text)) return std::nullopt;
    std::vector<QuoteRecord> quotes;
    for (size_t i = from; i <= n; ++i) {
        auto quote = parseQuote(lines[i].text);
        if (!quote) return std::nullopt;
        quotes.push_back(std::move(*quote));
    }
    return quotes;
}

Result<std::string, DatabaseFault> directoryFileBytes(const StockDirectory& directory) {
    if (directory.entries.size() > static_cast<size_t>(kMaxEntries))
        return DatabaseFault::Unwritable;
    // A text that would split into two items would shift every item after
    // it: such a directory is never written over a readable one.
    if (!oneItem(directory.label)) return DatabaseFault::Unwritable;
    for (const auto& e : directory.entries)
        if (!itemsOf(e)) return DatabaseFault::Unwritable;
    return directoryText(directory);
}

Result<Done, DatabaseFault> saveDirectory(Files& files, std::string_view prefix,
                                          const StockDirectory& directory) {
    const auto bytes = directoryFileBytes(directory);
    if (!bytes) return bytes.error();
    try {
        files.replace(std::string(prefix) + "STOCK.DIR", *bytes);
        return Done{};
    } catch (const FileError& error) {
        return databaseFaultOf(error);
    }
}

std::optional<size_t> findEntry(const StockDirectory& directory, std::string_view ticker,
                                std::string_view period) {
    for (size_t i = 0; i < directory.entries.size(); ++i) {
        const auto& e = directory.entries[i];
        if (e.ticker == ticker && e.period == period) return i;
    }
    return std::nullopt;
}

std::optional<size_t> findEntry(const StockDirectory& directory, std::string_view ticker) {
    for (size_t i = 0; i < directory.entries.size(); ++i)
        if (directory.entries[i].ticker == ticker) return i;
    return std::nullopt;
}

std::optional<size_t> insertEntry(StockDirectory& directory, const DirectoryEntry& entry) {
    if (auto same = findEntry(directory, entry.ticker, entry.period)) {
        directory.entries[*same] = entry;
        return same;
    }
    if (directory.entries.size() >= static_cast<size_t>(kMaxEntries)) return std::nullopt;
    size_t position = directory.entries.size();
    if (!entry.name.empty()) {
        for (size_t i = 0; i < directory.entries.size(); ++i) {
            if (goesBefore(entry.name, directory.entries[i].name)) {
                position = i;
                break;
            }
        }
    }
    directory.entries.insert(directory.entries.begin() + static_cast<std::ptrdiff_t>(position),
                             entry);
    return position;
}

bool isPeriod(std::string_view period) {
    return period == kDaily || period == kWeekly || period == kMonthly;
}

std::string datablockNameAsTyped(std::string_view prefix, std::string_view ticker,
                                 std::string_view period) {
    return std::string(prefix) + std::string(ticker) + std::string(period) + ".DAT";
}

std::optional<std::string> datablockFileName(std::string_view prefix, std::string_view ticker,
                                             std::string_view period) {
    auto unsafe = [](std::string_view part) {
        return part.find_first_of(std::string_view("\\/:\0", 4)) != std::string_view::npos;
    };
    if (ticker.empty() || ticker == "." || ticker == ".." || unsafe(ticker) || !isPeriod(period))
        return std::nullopt;
    return datablockNameAsTyped(prefix, ticker, period);
}

std::optional<std::string> entryFileName(const DirectoryEntry& entry, std::string_view prefix) {
    return datablockFileName(prefix, entry.ticker, entry.period);
}

NameLookup datablockLookup(const StockDirectory& directory, const DirectoryEntry& entry) {
    const auto own = datablockFileName("", entry.ticker, entry.period);
    if (!own) return NameLookup::Full;
    const std::string shortForm = eightCharacterName(*own);
    if (shortForm == *own) return NameLookup::Full;
    for (const auto& other : directory.entries) {
        if (other.ticker == entry.ticker && other.period == entry.period) continue;
        const auto name = datablockFileName("", other.ticker, other.period);
        if (name && sameLetters(eightCharacterName(*name), shortForm)) return NameLookup::Full;
    }
    return NameLookup::AlsoEightCharacter;
}

bool uncountedLineNames(const StockDirectory& directory, const std::string& fileName) {
    const std::string shortForm = eightCharacterName(fileName);
    for (const auto& line : splitLines(directory.unread)) {
        const auto items = splitItems(line.text);
        if (items.size() < 3) continue;
        const auto name = datablockFileName("", textItem(items[1]), textItem(items[2]));
        if (name &&
            (sameLetters(*name, fileName) || sameLetters(eightCharacterName(*name), shortForm)))
            return true;
    }
    return false;
}

Result<DatablockHeader, DatabaseFault> readDatablockHeader(Files& files, std::string_view prefix,
                                                           std::string_view ticker,
                                                           std::string_view period,
                                                           NameLookup lookup) {
    const auto name = datablockFileName(prefix, ticker, period);
    if (!name) return DatabaseFault::BadName;
    const auto bytes = readText(files, *name, lookup);
    if (!bytes) return bytes.error();
    auto parsed = parseDatablockBytes(*bytes, 0);
    if (!parsed) return DatabaseFault::Damaged;
    return parsed->datablock.header;
}

Result<Datablock, DatabaseFault> readDatablock(Files& files, std::string_view prefix,
                                               const DirectoryEntry& entry, NameLookup lookup) {
    const auto name = datablockFileName(prefix, entry.ticker, entry.period);
    if (!name) return DatabaseFault::BadName;
    const auto bytes = readText(files, *name, lookup);
    if (!bytes) return bytes.error();
    auto parsed = parseDatablockBytes(*bytes, entry.quoteCount);
    if (!parsed) return DatabaseFault::Damaged;
    return parsed->datablock;
}

Result<Done, DatabaseFault> writeDatablock(Files& files, std::string_view prefix,
                                           std::string_view ticker, std::string_view period,
                                           const Datablock& datablock, NameLookup lookup,
                                           DirectoryFlush flush) {
    if (!datablockFileName(prefix, ticker, period)) return DatabaseFault::BadName;
    const auto bytes = datablockFileBytes(datablock);
    if (!bytes) return bytes.error();
    return writeDatablockBytes(files, prefix, ticker, period, *bytes, lookup, flush);
}

Result<std::string, DatabaseFault> datablockFileBytes(const Datablock& datablock) {
    // More quotes than any reader takes would make the datablock unreadable.
    if (datablock.quotes.size() > static_cast<size_t>(kMaxQuotes)) return DatabaseFault::Unwritable;
    if (!itemsOf(datablock)) return DatabaseFault::Unwritable;
    return datablockText(datablock);
}

Result<Done, DatabaseFault> writeDatablockBytes(Files& files, std::string_view prefix,
                                                std::string_view ticker, std::string_view period,
                                                const std::string& bytes, NameLookup lookup,
                                                DirectoryFlush flush) {
    const auto name = datablockFileName(prefix, ticker, period);
    if (!name) return DatabaseFault::BadName;
    try {
        files.replace(*name, bytes, lookup, flush);
        return Done{};
    } catch (const FileError& error) {
        return databaseFaultOf(error);
    }
}

namespace {

// The lines that hold something (not blanks alone, nor the end-of-file mark).
int linesAfter(std::string_view rest) {
    int count = 0;
    for (const auto& line : splitLines(rest))
        if (line.text.find_first_not_of(" \t\x1a") != std::string_view::npos) ++count;
    return count;
}

}  // namespace

Result<AppendPlan, DatabaseFault> planAppend(std::string_view bytes, const DirectoryEntry& held,
                                             const std::vector<QuoteRecord>& quotes) {
    if (quotes.empty()) return DatabaseFault::Unwritable;
    for (const auto& q : quotes)
        if (!itemsOf(q)) return DatabaseFault::Unwritable;
    const int n = held.quoteCount;
    if (n < 0 || n > kMaxQuotes) return DatabaseFault::Damaged;
    const auto lines = splitLines(bytes, static_cast<size_t>(n) + 1);
    if (lines.size() < static_cast<size_t>(n) + 1) return DatabaseFault::Damaged;
    const size_t keepEnd = lines[static_cast<size_t>(n)].end;
    if (hasNul(bytes, keepEnd)) return DatabaseFault::Damaged;
    // Line 1 gives the capacity and the headroom; its other items, and the
    // old quote lines, are kept as they stand, whoever wrote them.
    const auto first = splitItems(lines[0].text);
    if (first.size() < 2) return DatabaseFault::Damaged;
    const auto capacityItem = parseInt16(first[0]);
    const auto headroomItem = parseInt16(first[1]);
    if (!capacityItem || !headroomItem) return DatabaseFault::Damaged;
    const int capacity = std::clamp(*capacityItem, 50, kMaxQuotes);
    const int headroom = std::clamp(*headroomItem, 0, 20);
    const int m = static_cast<int>(quotes.size());
    AppendPlan plan;
    plan.entry = held;
    plan.cutBack = linesAfter(bytes.substr(keepEnd));
    DirectoryEntry& entry = plan.entry;
    if (n + m <= capacity) {
        // Keep line 1 and the counted quotes byte for byte; cut off
        // anything after them, then add the new lines.
        plan.keep = keepEnd;
        if (keepEnd > 0 && bytes[keepEnd - 1] != '\n' && bytes[keepEnd - 1] != '\r')
            plan.bytes = "\r\n";
        for (const auto& quote : quotes) plan.bytes += quoteLine(quote);
        // Without quotes before, the first new quote is the oldest one,
        // whatever the entry's dates said.
        if (entry.lastDate == kNoQuotesDate || n == 0) entry.firstDate = quotes.front().date;
        entry.quoteCount = n + m;
        entry.lastDate = quotes.back().date;
        return plan;
    }
    const int kept = capacity - headroom;
    // The new lines without their CR LF, then the newest `kept` of the old
    // and the new lines, as they stand.
    std::vector<std::string> added;
    for (const auto& quote : quotes) {
        std::string line = quoteLine(quote);
        line.resize(line.size() - 2);
        added.push_back(std::move(line));
    }
    std::vector<std::string_view> newLines;
    newLines.reserve(static_cast<size_t>(n + m));
    for (int i = 1; i <= n; ++i) newLines.push_back(lines[static_cast<size_t>(i)].text);
    for (const auto& line : added) newLines.push_back(line);
    newLines.erase(newLines.begin(), newLines.end() - kept);
    ItemWriter head;
    head.integer(capacity).integer(headroom);
    std::string rewritten = head.bytes();
    // The six other items of line 1 follow as they were read.
    const std::string_view rest = lines[0].text;
    size_t comma = rest.find(',');
    if (comma != std::string_view::npos) comma = rest.find(',', comma + 1);
    if (comma != std::string_view::npos) rewritten += rest.substr(comma);
    rewritten += "\r\n";
    size_t size = rewritten.size();
    for (const auto line : newLines) size += line.size() + 2;
    rewritten.reserve(size);
    for (const auto line : newLines) {
        rewritten += line;
        rewritten += "\r\n";
    }
    plan.rewrite = true;
    plan.bytes = std::move(rewritten);
    entry.quoteCount = kept;
    entry.firstDate = quoteDateOf(newLines.front());
    entry.lastDate = quoteDateOf(newLines.back());
    return plan;
}

void applyAppend(Files& files, const std::string& name, const AppendPlan& plan, NameLookup lookup,
                 DirectoryFlush flush) {
    if (plan.rewrite)
        files.replace(name, plan.bytes, lookup, flush);
    else
        files.truncateAndAppend(name, plan.keep, plan.bytes, lookup);
}

Result<Done, DatabaseFault> appendQuotes(Files& files, std::string_view prefix,
                                         StockDirectory& directory, size_t position,
                                         const std::vector<QuoteRecord>& quotes) {
    if (position >= directory.entries.size()) return DatabaseFault::BadName;
    if (quotes.empty()) return Done{};
    DirectoryEntry& entry = directory.entries[position];
    const auto name = datablockFileName(prefix, entry.ticker, entry.period);
    if (!name) return DatabaseFault::BadName;
    const NameLookup lookup = datablockLookup(directory, entry);
    for (const auto& q : quotes)
        if (!itemsOf(q)) return DatabaseFault::Unwritable;
    const auto bytes = readText(files, *name, lookup);
    if (!bytes) return bytes.error();
    auto plan = planAppend(*bytes, entry, quotes);
    if (!plan) return plan.error();
    try {
        applyAppend(files, *name, *plan, lookup);
    } catch (const FileError& error) {
        return databaseFaultOf(error);
    }
    entry = plan->entry;
    return Done{};
}

}  // namespace bvl
