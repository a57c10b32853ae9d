/*
 * Builds CSV text from the bytes of a datablock and from the entries of the directory. Both
 * outputs are put together by csvRow, which sends every field through csvField, so quoting is
 * decided in one place. Dates go through csvDate, and tickers and names are turned into UTF-8
 * before they reach a row. The functions take bytes or entries and return strings, without opening
 * a file.
 */
#include "database_csv.h"

#include "escaped_text.h"
#include "history.h"
#include "items.h"

namespace bvl {

namespace {

// Strips blanks and tabs only. The result is a view into the caller's bytes, and is empty for an
// item of blanks alone.
std::string_view trimmed(std::string_view item) {
    while (!item.empty() && (item.front() == ' ' || item.front() == '\t')) item.remove_prefix(1);
    while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.remove_suffix(1);
    return item;
}

std::string csvDate(std::string_view stored) {
    const std::string_view text = trimmed(stored);
    if (auto iso = isoDate(text)) return *iso;
    return dosTextUtf8(text);
}

}  // namespace

std::string csvField(std::string_view text) {
    const bool quoted = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                        (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quoted) return std::string(text);
    std::string out = "\"";
    for (char ch : text) {
        // A quote inside is doubled: the text a"b comes out as "a""b".
        if (ch == '"') out += '"';
        out += ch;
    }
    return out + "\"";
}

std::string csvRow(const std::vector<std::string>& fields) {
    std::string row;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) row += ',';
        row += csvField(fields[i]);
    }
    return row + "\r\n";
}

std::string quotesCsvHeader() {
    return csvRow({"ticker", "period", "date", "high", "low", "close", "volume"});
}

std::optional<std::string> datablockCsv(const DirectoryEntry& entry, std::string_view bytes,
                                        int quoteCount) {
    // Read as the programs read it first, so that a damaged file is refused
    // rather than written in part.
    if (!parseDatablock(bytes, quoteCount)) return std::nullopt;
    const auto lines = splitLines(bytes);
    std::string csv = quotesCsvHeader();
    const std::string ticker = dosTextUtf8(entry.ticker);
    const std::string period = dosTextUtf8(entry.period);
    for (int i = 1; i <= quoteCount; ++i) {
        const auto items = splitItems(lines[static_cast<size_t>(i)].text);
        // Stored as date, volume, high, low, close.
        csv += csvRow({ticker, period, csvDate(items[0]), std::string(trimmed(items[2])),
                       std::string(trimmed(items[3])), std::string(trimmed(items[4])),
                       std::string(trimmed(items[1]))});
    }
    return csv;
}

std::string directoryCsv(const StockDirectory& directory) {
    std::string csv =
        csvRow({"file", "name", "ticker", "period", "count", "first_date", "last_date"});
    for (const auto& e : directory.entries) {
        // The last date alone marks a datablock without quotes; both dates then come out empty,
        // whatever the first one holds.
        const bool empty = e.lastDate == kNoQuotesDate;
        csv += csvRow({csvFileName(e).value_or(""), dosTextUtf8(e.name), dosTextUtf8(e.ticker),
                       dosTextUtf8(e.period), std::to_string(e.quoteCount),
                       empty ? "" : csvDate(e.firstDate), empty ? "" : csvDate(e.lastDate)});
    }
    return csv;
}

std::optional<std::string> csvFileName(const DirectoryEntry& entry) {
    if (!entryFileName(entry)) return std::nullopt;
    return dosTextUtf8(entry.ticker) + "_" + entry.period + ".csv";
}

}  // namespace bvl
