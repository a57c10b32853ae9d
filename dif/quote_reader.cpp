#include "quote_reader.h"

#include <optional>

#include "items.h"

namespace bvl {

namespace {

// A quote line of a datablock; a line with a NUL is refused, as it is when
// a whole datablock is read.
std::optional<QuoteRecord> quoteRecord(std::string_view line) {
    if (line.find('\0') != std::string_view::npos) return std::nullopt;
    return parseQuote(line);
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
