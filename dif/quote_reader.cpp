#include "quote_reader.h"

#include <optional>

#include "items.h"
#include "numbers.h"

namespace bvl {

namespace {

// A quote record: date, volume, high, low, close; items after the fifth
// are not read.
std::optional<QuoteRecord> quoteRecord(std::string_view line) {
    if (line.find('\0') != std::string_view::npos) return std::nullopt;
    const auto items = splitItems(line);
    if (items.size() < 5) return std::nullopt;
    const auto volume = parseSingle(items[1]);
    const auto high = parseSingle(items[2]);
    const auto low = parseSingle(items[3]);
    const auto close = parseSingle(items[4]);
    if (!volume || !high || !low || !close) return std::nullopt;
    return QuoteRecord{textItem(items[0]), *volume, *high, *low, *close};
}

}  // namespace

bool readQuotes(Files& files, const std::string& fileName, int count,
                const std::function<bool(const QuoteRecord&)>& take, NameLookup lookup) {
    std::string bytes;
    try {
        bytes = files.readAll(fileName, lookup);
    } catch (const FileError&) {
        return false;
    }
    const auto lines = splitLines(bytes);
    if (lines.empty()) return false;
    for (int j = 1; j <= count; ++j) {
        if (static_cast<size_t>(j) >= lines.size()) return false;
        const auto record = quoteRecord(lines[static_cast<size_t>(j)].text);
        if (!record) return false;
        if (!take(*record)) return true;
    }
    return true;
}

}  // namespace bvl
