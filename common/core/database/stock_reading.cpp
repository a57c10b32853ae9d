// The reading of the stock files' text: the directory, a datablock, quote
// lines.
#include <algorithm>

#include "items.h"
#include "numbers.h"
#include "stock_text.h"

namespace bvl {

namespace {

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

namespace stock_text {

bool hasNul(std::string_view bytes, size_t upTo) {
    return bytes.substr(0, upTo).find('\0') != std::string_view::npos;
}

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

}  // namespace stock_text

using namespace stock_text;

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

}  // namespace bvl
