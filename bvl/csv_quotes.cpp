/*
 * Gathers the quotes of one date from CSV files and divides the securities met into those with a
 * usable row and those without. Reading a file splits it into records, maps the header to column
 * indexes, settles the ticker of each row and then stores or refuses the row. Securities
 * accumulate from file to file, so a second row for the same ticker and date is a duplicate even
 * when it comes from another file. The results are complete only after the last file has been
 * read.
 */
#include "csv_quotes.h"

#include <cmath>

#include "numbers.h"

namespace bvl::cli {

namespace {

std::string trimmed(std::string_view text) {
    size_t from = 0, to = text.size();
    while (from < to && (text[from] == ' ' || text[from] == '\t')) ++from;
    while (to > from && (text[to - 1] == ' ' || text[to - 1] == '\t')) --to;
    return std::string(text.substr(from, to - from));
}

std::string lower(std::string text) {
    for (char& ch : text)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return text;
}

bool endsWith(std::string_view text, std::string_view end) {
    // The size check comes first because the unsigned subtraction would wrap for a text shorter
    // than the ending.
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The file's name without ".csv" (any case).
std::string stemOf(std::string_view fileName) {
    if (endsWith(lower(std::string(fileName)), ".csv"))
        return std::string(fileName.substr(0, fileName.size() - 4));
    return std::string(fileName);
}

// A ticker can stand as the first item of a record: printable characters
// other than a comma and a double quote.
bool writableTicker(std::string_view ticker) {
    if (ticker.empty()) return false;
    // Bytes from 128 up are refused whether char is signed or not: as negative values they fall
    // under the first test, as positive ones under the second.
    for (char ch : ticker)
        if (ch <= ' ' || ch > '~' || ch == ',' || ch == '"') return false;
    return true;
}

// A quote's number: a finite single-precision value.
std::optional<float> quoteNumber(std::string_view text) {
    const std::string item = trimmed(text);
    // An empty cell is no number, rather than 0.
    if (item.empty()) return std::nullopt;
    const auto value = parseSingle(item);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

// Lower case, because header names are lowered before the lookup. The order decides which missing
// column is reported.
constexpr const char* kNeeded[] = {"date", "high", "low", "close", "volume"};

}  // namespace

std::vector<CsvRecord> csvRecords(std::string_view bytes) {
    // Left in place, the mark would become part of the first column's name, and a 'date' there
    // would not be found.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    std::vector<CsvRecord> records;
    CsvRecord current;
    std::string field;
    bool quoted = false, fieldStarted = false;
    int line = 1;
    current.line = 1;
    auto endRecord = [&] {
        current.fields.push_back(std::move(field));
        field.clear();
        // A line with nothing on it is no record.
        if (!(current.fields.size() == 1 && current.fields[0].empty()))
            records.push_back(std::move(current));
        current = CsvRecord{};
        // The LF case has already advanced line, so this is where the next record starts. A record
        // with line breaks inside quotes keeps the line it began on.
        current.line = line;
        fieldStarted = false;
    };
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char ch = bytes[i];
        if (quoted) {
            // The pair has to be tested before the closing quote: "a""b" reads as a"b, with i
            // skipping the second quote of the pair.
            if (ch == '"' && i + 1 < bytes.size() && bytes[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (ch == '"') {
                quoted = false;
            } else {
                // A line break inside quotes is data, but it is counted so that later messages
                // name the right line.
                if (ch == '\n') ++line;
                field += ch;
            }
            continue;
        }
        if (ch == '"' && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
        } else if (ch == ',') {
            current.fields.push_back(std::move(field));
            field.clear();
            fieldStarted = false;
        } else if (ch == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            // The CR of a CR LF pair is dropped and the LF then ends the record; a CR on its own
            // is kept as data.
            continue;
        } else if (ch == '\n') {
            ++line;
            endRecord();
        } else {
            // Leading blanks do not start a field, so a quote after them still opens a quoted
            // field; after other text a quote is an ordinary character.
            field += ch;
            if (ch != ' ' && ch != '\t') fieldStarted = true;
        }
    }
    // Takes in a last line that has no LF. After a final LF both are empty and no record is added.
    if (!field.empty() || !current.fields.empty()) endRecord();
    return records;
}

std::string tickerOf(std::string_view text) {
    std::string ticker;
    for (char ch : text) {
        if (ch == ' ') continue;
        ticker += (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
    }
    return ticker;
}

bool notDailyQuotes(std::string_view fileName) {
    const std::string name = lower(std::string(fileName));
    return name == "directory.csv" || endsWith(name, "_w.csv") || endsWith(name, "_m.csv");
}

// order_ and securities_ grow together here and nowhere else, so each ticker stands once in order_
// and the at() calls in quotes and leftOut find it. Map references stay valid when later tickers
// are added.
DayQuotes::Security& DayQuotes::security(const std::string& ticker) {
    auto found = securities_.find(ticker);
    if (found != securities_.end()) return found->second;
    order_.push_back(ticker);
    return securities_[ticker];
}

void DayQuotes::unreadable(const std::string& name, const std::string& why) {
    problems_.push_back(name + ": " + why);
}

void DayQuotes::read(const std::string& name, const std::string& fileName, std::string_view bytes) {
    const auto records = csvRecords(bytes);
    if (records.empty()) {
        unreadable(name, "empty: no header row");
        return;
    }
    std::map<std::string, size_t> columns;
    // emplace keeps the first column of a repeated name: in Date,High,Low,Close,Close,Volume the
    // close is read from index 3.
    for (size_t i = 0; i < records[0].fields.size(); ++i)
        columns.emplace(lower(trimmed(records[0].fields[i])), i);
    for (const char* needed : kNeeded) {
        if (!columns.count(needed)) {
            unreadable(name, std::string("no '") + needed +
                                 "' column in the header (date, high, low, close and volume "
                                 "are needed)");
            return;
        }
    }
    std::string fileTicker;
    const bool tickerColumn = columns.count("ticker") || columns.count("symbol");
    if (!tickerColumn) {
        // For 'ab c_D.csv' the stem goes from 'ab c_D' to 'ab c', and the ticker becomes 'ABC'.
        std::string stem = stemOf(fileName);
        // bvl csv names the daily datablock of IBM IBM_D.csv.
        if (endsWith(lower(stem), "_d")) stem.resize(stem.size() - 2);
        fileTicker = tickerOf(stem);
        if (!writableTicker(fileTicker)) {
            unreadable(name, "the file's name gives the ticker '" + fileTicker +
                                 "', which cannot stand in a Market Link file");
            return;
        }
        // The file's security is met even when no row follows.
        security(fileTicker);
    }
    // From here on only 'ticker' is looked up; when a header has both columns, 'symbol' is not
    // used.
    if (tickerColumn && !columns.count("ticker")) columns["ticker"] = columns["symbol"];
    // bvl csv's own files name the ticker and the period in every row; one
    // without rows (a datablock without quotes) still names its security.
    const bool periodColumn = columns.count("period") > 0;
    if (tickerColumn && records.size() == 1) {
        std::string stem = stemOf(fileName);
        if (endsWith(lower(stem), "_d")) {
            stem.resize(stem.size() - 2);
            if (writableTicker(tickerOf(stem))) security(tickerOf(stem));
        }
    }
    for (size_t r = 1; r < records.size(); ++r) {
        std::string ticker = fileTicker;
        // The period is tested before the ticker, so weekly and monthly rows are passed over
        // without a problem line. An empty or absent period counts as daily.
        if (periodColumn) {
            const auto& fields = records[r].fields;
            const size_t at = columns["period"];
            const std::string period = at < fields.size() ? trimmed(fields[at]) : "";
            if (!period.empty() && period != "D" && period != "d") continue;
        }
        if (tickerColumn) {
            const auto& fields = records[r].fields;
            const size_t at = columns["ticker"];
            ticker = at < fields.size() ? tickerOf(trimmed(fields[at])) : "";
            if (!writableTicker(ticker)) {
                problems_.push_back(name + ":" + std::to_string(records[r].line) +
                                    ": the ticker '" + ticker +
                                    "' cannot stand in a Market Link file");
                continue;
            }
        }
        row(name, records[r], ticker, columns);
    }
}

void DayQuotes::row(const std::string& name, const CsvRecord& record, const std::string& ticker,
                    const std::map<std::string, size_t>& columns) {
    const std::string where = name + ":" + std::to_string(record.line);
    // Registered before the row is checked, so a security whose rows are unreadable or for other
    // dates still turns up in leftOut.
    Security& security = this->security(ticker);
    auto cell = [&](const char* column) -> std::optional<std::string> {
        const auto found = columns.find(column);
        if (found == columns.end() || found->second >= record.fields.size()) return std::nullopt;
        return trimmed(record.fields[found->second]);
    };
    const auto dateCell = cell("date");
    if (!dateCell) {
        problems_.push_back(where + ": the row has fewer fields than the header");
        return;
    }
    const auto date = parseDateText(*dateCell);
    if (!date) {
        problems_.push_back(where + ": the date '" + *dateCell + "' is not a date");
        return;
    }
    // Rows for other dates are passed over silently, and their numbers are not checked.
    if (!(*date == date_)) return;
    // Neither of two rows wins: the stored quote is dropped and refused stays set, so a third row
    // is refused as well. A first row with a bad number counts here too, so a later good row does
    // not replace it.
    if (security.quote || security.refused) {
        problems_.push_back(
            where + ": a second row for " + ticker + " on " + isoText(date_) +
            (security.where.empty() ? "" : " (the first at " + security.where + ")"));
        security.quote.reset();
        security.refused = true;
        return;
    }
    security.where = where;
    Quote quote{ticker};
    struct {
        const char* column;
        float* value;
    } numbers[] = {{"high", &quote.high},
                   {"low", &quote.low},
                   {"close", &quote.close},
                   {"volume", &quote.volume}};
    // The quote is stored only after all four have been read, so a failure part of the way leaves
    // no half-filled quote behind.
    for (const auto& n : numbers) {
        const auto text = cell(n.column);
        const auto value = text ? quoteNumber(*text) : std::nullopt;
        if (!value) {
            problems_.push_back(where + ": the " + n.column + " '" + text.value_or("") +
                                "' is not a number");
            security.refused = true;
            return;
        }
        *n.value = *value;
    }
    // A missing or unreadable open becomes 0 and does not refuse the row.
    if (const auto open = cell("open")) quote.open = quoteNumber(*open).value_or(0);
    security.quote = quote;
}

std::vector<DayQuotes::Quote> DayQuotes::quotes() const {
    std::vector<Quote> out;
    for (const auto& ticker : order_) {
        const Security& s = securities_.at(ticker);
        if (s.quote && !s.refused) out.push_back(*s.quote);
    }
    return out;
}

std::vector<std::string> DayQuotes::leftOut() const {
    std::vector<std::string> out;
    for (const auto& ticker : order_) {
        const Security& s = securities_.at(ticker);
        // The exact opposite of the test in quotes, so each security met lands in one of the two
        // lists.
        if (!s.quote || s.refused) out.push_back(ticker);
    }
    return out;
}

}  // namespace bvl::cli
