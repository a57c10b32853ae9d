/*
 * Gathers the quotes of one date out of the text of CSV files, at most one per security. read()
 * splits a file into records, settles once for the whole file how its columns, numbers and dates
 * are taken, and then hands its rows one at a time to row(), which keeps what belongs to the date.
 * The securities, the order they were met in and the messages build up over all files read into
 * the same object, so a second row is noticed across files too. quotes() and leftOut() then part
 * the securities met into two lists, complete only after the last read().
 */
#include "csv_quotes.h"

#include <array>
#include <cctype>
#include <cmath>

namespace bvl::cli {

namespace {

// The lengths are compared first: for a text shorter than `end` the subtraction would wrap around
// and substr would throw.
bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The file's name without ".csv", ".txt" or ".tsv" (any case).
std::string stemOf(std::string_view fileName) {
    const std::string name = lower(std::string(fileName));
    // The extension is looked for in the lower-case copy but cut from the name as given, so the
    // stem keeps its case. The fixed 4 holds because each extension listed has four characters.
    for (const char* extension : {".csv", ".txt", ".tsv"})
        if (endsWith(name, extension)) return std::string(fileName.substr(0, fileName.size() - 4));
    return std::string(fileName);
}

// A ticker can stand as the first item of a record: printable characters
// other than a comma and a double quote.
bool writableTicker(std::string_view ticker) {
    if (ticker.empty()) return false;
    // Bytes outside ASCII fail here whether char is signed (they are negative, so below the blank)
    // or unsigned (above '~').
    for (char ch : ticker)
        if (ch <= ' ' || ch > '~' || ch == ',' || ch == '"') return false;
    return true;
}

// fileForm() refuses a file that lacks one of these, so the later steps can call columns.at() with
// these names without it throwing.
constexpr const char* kNeeded[] = {"date", "high", "low", "close", "volume"};

}  // namespace

// Walks the bytes once with two states: inside double quotes, where separators and line ends are
// plain text, and outside, where they close a field or a record. Fields come out untrimmed;
// cellOf() and the other users trim them.
std::vector<CsvRecord> csvRecords(std::string_view bytes, char separator) {
    // Left in place, the mark would become part of the first column's name, and that column would
    // not be found.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    std::vector<CsvRecord> records;
    CsvRecord current;
    std::string field;
    // `fieldStarted` tells whether a double quote may still open a quoted field: only blanks or
    // tabs may stand before it.
    bool quoted = false, fieldStarted = false;
    int line = 1;
    current.line = 1;
    // Closes the last field and then the record. The next record takes its line number from
    // `line`, so the caller must count the line break before calling this.
    auto endRecord = [&] {
        current.fields.push_back(std::move(field));
        field.clear();
        // A line with nothing on it is no record.
        if (!(current.fields.size() == 1 && current.fields[0].empty()))
            records.push_back(std::move(current));
        current = CsvRecord{};
        current.line = line;
        fieldStarted = false;
    };
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char ch = bytes[i];
        if (quoted) {
            // The doubled quote is tested before the single one, or the first of the pair would
            // end the field. Inside quotes, a""b gives a"b.
            if (ch == '"' && i + 1 < bytes.size() && bytes[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (ch == '"') {
                quoted = false;
            } else {
                // A line break inside quotes is counted though it ends no record, so the records
                // after it keep their true line numbers.
                if (ch == '\n') ++line;
                field += ch;
            }
            continue;
        }
        // A double quote further into a field is an ordinary character: 5" stays 5". The flag
        // stays set after the closing quote, so text behind it is appended to the same field.
        if (ch == '"' && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
        } else if (ch == separator) {
            current.fields.push_back(std::move(field));
            field.clear();
            fieldStarted = false;
        } else if (ch == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            // Only a CR directly before an LF is dropped here; one standing alone goes into the
            // field.
            continue;
        } else if (ch == '\n') {
            ++line;
            endRecord();
        } else {
            field += ch;
            if (ch != ' ' && (ch != '\t' || separator == '\t')) fieldStarted = true;
        }
    }
    // The last line may lack its line break. After a final line break both are empty, and no
    // further record is made.
    if (!field.empty() || !current.fields.empty()) endRecord();
    return records;
}

// Only a to z are changed, by arithmetic and not by the locale: "brk b" gives BRKB.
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

// Finds a security or enters it. A new ticker goes into order_ and securities_ together, so each
// one in order_ has its entry and stands there once. The reference stays valid while others are
// added, since a std::map does not move its elements.
DayQuotes::Security& DayQuotes::security(const std::string& ticker) {
    auto found = securities_.find(ticker);
    if (found != securities_.end()) return found->second;
    order_.push_back(ticker);
    return securities_[ticker];
}

void DayQuotes::unreadable(const std::string& name, const std::string& why) {
    problems_.push_back(name + ": " + why);
}

// A ticker given in reading_ wins over any text passed in, which is how it comes to replace the
// file's name in tickerOfFile().
std::string DayQuotes::ticker(std::string_view text) const {
    if (reading_.ticker) return tickerOf(*reading_.ticker);
    std::string ticker = tickerOf(text);
    // The suffix goes through tickerOf() as well, so ".us" matches. The ticker must be longer than
    // the suffix: with ".US", IBM.US becomes IBM, while a ticker that is just .US stays whole and
    // does not become empty.
    const std::string suffix = tickerOf(reading_.suffix);
    if (!suffix.empty() && ticker.size() > suffix.size() && endsWith(ticker, suffix))
        ticker.resize(ticker.size() - suffix.size());
    return ticker;
}

namespace {

// A header cell shown in a message: at most 40 characters.
std::string shownCell(const std::string& text) {
    return text.size() <= 40 ? text : text.substr(0, 40) + "...";
}

// The header as read, for a refusal: "read one column 'Date:Open:High'
// (separator ','): is the separator ':'?", or "read 3 columns 'a', 'b',
// 'c' (separator ';')".
std::string headerAsRead(const CsvRecord& header, char separator) {
    const auto& cells = header.fields;
    std::string text;
    // A single column mostly means that the separator was taken wrongly, so the message proposes
    // another one.
    if (cells.size() == 1) {
        text = "read one column '" + shownCell(cells[0]) + "' (separator " +
               separatorName(separator) + ")";
        // The punctuation the one cell holds most often may be the separator.
        std::map<char, int> counts;
        for (char ch : cells[0])
            if (ch > ' ' && ch < 127 && !std::isalnum(static_cast<unsigned char>(ch)) &&
                ch != '_' && ch != '<' && ch != '>' && ch != '"' && ch != '.')
                ++counts[ch];
        char likely = 0;
        int most = 0;
        // Strictly more is needed to replace the leader, so on a tie the character with the lower
        // code stays. In 'Date:Open:High' the colon counts 2 and is proposed.
        for (const auto& [ch, n] : counts)
            if (n > most) likely = ch, most = n;
        if (likely)
            text +=
                std::string(": is the separator '") + likely + "'? (--separator '" + likely + "')";
        return text;
    }
    text = "read " + std::to_string(cells.size()) + " columns ";
    for (size_t i = 0; i < cells.size() && i < 8; ++i)
        text += (i ? ", '" : "'") + shownCell(trimmed(cells[i])) + "'";
    if (cells.size() > 8) text += ", ...";
    return text + " (separator " + separatorName(separator) + ")";
}

// An empty period counts as daily, and tickerOfRow() passes an empty text for a row too short to
// have the cell.
bool dailyPeriod(const std::string& period) {
    const std::string p = lower(period);
    return p.empty() || p == "d" || p == "1d" || p == "daily";
}

using Columns = std::map<std::string, size_t>;

// The trimmed cell of `column` in the record; none when the header has no
// such column or the record is shorter.
std::optional<std::string> cellOf(const Columns& columns, const CsvRecord& record,
                                  const char* column) {
    // A cell that is there but blank gives an empty text, not nullopt; rowNumbers() depends on
    // that difference.
    const auto found = columns.find(column);
    if (found == columns.end() || found->second >= record.fields.size()) return std::nullopt;
    return trimmed(record.fields[found->second]);
}

// Where the separator is not a comma, a comma in any number of the file
// makes it the decimal point, and points then group digits (9.180).
bool decimalCommaIn(const std::vector<CsvRecord>& records, const Columns& columns) {
    // Record 0 is the header. One comma settles it for the whole file, because a cell such as
    // 9.180 does not tell by itself whether its point groups digits.
    for (size_t r = 1; r < records.size(); ++r)
        for (const char* column : {"high", "low", "close", "volume"}) {
            const size_t at = columns.at(column);
            if (at < records[r].fields.size() &&
                records[r].fields[at].find(',') != std::string::npos)
                return true;
        }
    return false;
}

// The four numbers of a row, in the order of a quote.
struct NamedNumber {
    // One number with the column it came from, so that a refusal can name the column and show its
    // cell.
    const char* column;
    CellNumber number;
};
using RowNumbers = std::array<NamedNumber, 4>;

// Why a row's numbers are refused: none when each is a number.
std::optional<std::string> numberRefusal(const RowNumbers& numbers, const Columns& columns,
                                         const CsvRecord& record) {
    // The first number that cannot be used, in the order high, low, close, volume, gives the
    // message; the others are not mentioned.
    for (const auto& n : numbers) {
        const std::string text = cellOf(columns, record, n.column).value_or("");
        switch (n.number.kind) {
            case CellNumber::Kind::Number:
                // This goes on to the next number of the loop; it does not just leave the switch.
                continue;
            case CellNumber::Kind::TooLarge:
                return std::string("the ") + n.column + " '" + text +
                       "' is too large (a datablock holds up to 3.402823E+38)";
            case CellNumber::Kind::Negative:
                return std::string("the ") + n.column + " '" + text + "' is negative";
            default:
                return std::string("the ") + n.column + " '" + text + "' is not a number";
        }
    }
    return std::nullopt;
}

// The row's numbers; none when one of them is empty (a row without
// numbers). A missing cell is not a number.
std::optional<RowNumbers> rowNumbers(const Columns& columns, const CsvRecord& record,
                                     bool decimalComma) {
    RowNumbers numbers{{{"high", {}}, {"low", {}}, {"close", {}}, {"volume", {}}}};
    for (auto& n : numbers) {
        const auto text = cellOf(columns, record, n.column);
        // A row cut short is marked NotANumber and so refused with a message, where a blank cell
        // makes the row one without numbers.
        n.number =
            text ? cellNumber(*text, decimalComma) : CellNumber{CellNumber::Kind::NotANumber};
        // One empty cell is enough, even when a cell before it was not a number: high 'abc' with
        // an empty low is passed over, not refused.
        if (text && n.number.kind == CellNumber::Kind::Empty) return std::nullopt;
    }
    return numbers;
}

// The quote of a row whose numbers read; its open where that reads too.
DayQuotes::Quote quoteOf(const std::string& ticker, const RowNumbers& numbers,
                         const Columns& columns, const CsvRecord& record, bool decimalComma) {
    // The numbers start at 0, and open stays 0 when its column is missing or its cell does not
    // read; a bad open does not refuse the row.
    DayQuotes::Quote quote{ticker};
    // The indexes follow the order in which rowNumbers() fills the array; change both together.
    quote.high = numbers[0].number.value;
    quote.low = numbers[1].number.value;
    quote.close = numbers[2].number.value;
    quote.volume = numbers[3].number.value;
    if (const auto open = cellOf(columns, record, "open")) {
        const CellNumber number = cellNumber(*open, decimalComma);
        if (number.kind == CellNumber::Kind::Number) quote.open = number.value;
    }
    return quote;
}

}  // namespace

// A file refused as a whole leaves at one of the early returns, after its message and before any
// row is taken. Files read earlier keep what they gave.
void DayQuotes::read(const std::string& name, const std::string& fileName, std::string_view bytes) {
    const char separator = reading_.separator ? reading_.separator : separatorOf(bytes);
    const auto records = csvRecords(bytes, separator);
    if (records.empty()) {
        unreadable(name, "empty: no header row");
        return;
    }
    auto form = fileForm(name, records, separator);
    if (!form) return;
    std::string fileTicker;
    // A ticker given in reading_ turns the file's own ticker column off, and tickerOfFile() then
    // supplies the given one for all rows.
    const bool tickerColumn = form->columns.count("ticker") > 0 && !reading_.ticker;
    if (!tickerColumn) {
        const auto named = tickerOfFile(name, fileName);
        if (!named) return;
        fileTicker = *named;
    }
    // bvl csv's own files name the ticker and the period in every row; one
    // without rows (a datablock without quotes) still names its security.
    if (tickerColumn && records.size() == 1) {
        std::string stem = stemOf(fileName);
        if (endsWith(lower(stem), "_d")) {
            stem.resize(stem.size() - 2);
            // Entered without a quote, the security appears in leftOut() unless another file
            // brings its row. A name that gives no writable ticker is passed by silently here.
            if (writableTicker(ticker(stem))) security(ticker(stem));
        }
    }
    for (size_t r = 1; r < records.size(); ++r) {
        const auto rowTicker = tickerOfRow(name, records[r], fileTicker, tickerColumn, *form);
        if (rowTicker) row(name, records[r], *rowTicker, *form);
    }
    // The rows were counted in `form` by row(), so the note can only be made after the loop: one
    // line for the file, not one for each row.
    if (form->withoutNumbers > 0)
        notes_.push_back(name + ": " + std::to_string(form->withoutNumbers) +
                         (form->withoutNumbers == 1 ? " row" : " rows") +
                         " without numbers (null, empty or -) passed over, the first at line " +
                         std::to_string(form->firstWithoutNumbers));
}

std::optional<DayQuotes::FileForm> DayQuotes::fileForm(const std::string& name,
                                                       const std::vector<CsvRecord>& records,
                                                       char separator) {
    FileForm form;
    // emplace keeps the first of two columns with the same name: in "date,vol,volume" the volume
    // is read from the second column, as vol is taken for volume.
    for (size_t i = 0; i < records[0].fields.size(); ++i)
        form.columns.emplace(columnName(records[0].fields[i]), i);
    for (const char* needed : kNeeded) {
        if (!form.columns.count(needed)) {
            unreadable(name, std::string("no '") + needed +
                                 "' column in the header (date, high, low, close and volume "
                                 "are needed): " +
                                 headerAsRead(records[0], separator));
            return std::nullopt;
        }
    }
    // This and the slash order look up needed columns with at(), so they must follow the check
    // above.
    if (separator != ',') form.decimalComma = decimalCommaIn(records, form.columns);
    form.slashOrder = reading_.slashOrder;
    // An order given in reading_ is taken as it is, and the dates are not searched.
    if (form.slashOrder == SlashOrder::Unknown && !slashOrderOf(name, records, form))
        return std::nullopt;
    return form;
}

// Dates with slashes: the order the file shows (a first number above 12 is
// a day, a second one above 12 too); false, after the message, when it
// shows none or both.
bool DayQuotes::slashOrderOf(const std::string& name, const std::vector<CsvRecord>& records,
                             FileForm& form) {
    // The whole file is searched before deciding, as a single date may fit both orders: 7/10/1987
    // shows nothing, but a 7/13/1987 further down makes the file month first, and the earlier date
    // is then July 10.
    bool dayFirst = false, monthFirst = false;
    std::string example;
    const size_t at = form.columns.at("date");
    for (size_t r = 1; r < records.size(); ++r) {
        if (at >= records[r].fields.size()) continue;
        const std::string cell = trimmed(records[r].fields[at]);
        const auto pair = slashNumbers(cell);
        if (!pair) continue;
        if (example.empty()) example = cell;
        // A date with both numbers above 12, such as 13/14/1987, sets both flags and ends in the
        // refusal below.
        if (pair->first > 12) dayFirst = true;
        if (pair->second > 12) monthFirst = true;
    }
    if (dayFirst && monthFirst) {
        unreadable(name, "its dates with slashes have days both first and second ('" + example +
                             "' ...): give --date-format M/D/YYYY or D/M/YYYY");
        return false;
    }
    if (dayFirst) form.slashOrder = SlashOrder::DayFirst;
    if (monthFirst) form.slashOrder = SlashOrder::MonthFirst;
    // Without any date in slashes `example` is empty, and the order may stay Unknown because
    // nothing will need it.
    if (!example.empty() && form.slashOrder == SlashOrder::Unknown) {
        unreadable(name, "its dates such as '" + example +
                             "' read as M/D/YYYY or as D/M/YYYY, and no day above 12 "
                             "tells which: give --date-format M/D/YYYY or D/M/YYYY");
        return false;
    }
    return true;
}

// The "_D" ending is removed before ticker() takes off the suffix, so IBM.US_D.csv with the suffix
// .US gives IBM.
std::optional<std::string> DayQuotes::tickerOfFile(const std::string& name,
                                                   const std::string& fileName) {
    std::string stem = stemOf(fileName);
    // bvl csv names the daily datablock of IBM IBM_D.csv.
    if (endsWith(lower(stem), "_d")) stem.resize(stem.size() - 2);
    const std::string fileTicker = ticker(stem);
    if (!writableTicker(fileTicker)) {
        unreadable(name, std::string(reading_.ticker ? "--ticker" : "the file's name") +
                             " gives the ticker '" + fileTicker +
                             "', which cannot stand in a Market Link file");
        return std::nullopt;
    }
    // The file's security is met even when no row follows.
    security(fileTicker);
    return fileTicker;
}

// The period is looked at first, so rows of other periods drop out without a message, even when
// their ticker is unusable. A bad ticker is reported whatever the row's date.
std::optional<std::string> DayQuotes::tickerOfRow(const std::string& name, const CsvRecord& record,
                                                  const std::string& fileTicker, bool tickerColumn,
                                                  const FileForm& form) {
    const auto& fields = record.fields;
    if (form.columns.count("period") > 0) {
        const size_t at = form.columns.at("period");
        if (!dailyPeriod(at < fields.size() ? trimmed(fields[at]) : "")) return std::nullopt;
    }
    if (!tickerColumn) return fileTicker;
    const size_t at = form.columns.at("ticker");
    // A row too short for the ticker column gives an empty ticker, which writableTicker() refuses.
    const std::string rowTicker = at < fields.size() ? ticker(trimmed(fields[at])) : "";
    if (!writableTicker(rowTicker)) {
        problems_.push_back(name + ":" + std::to_string(record.line) + ": the ticker '" +
                            rowTicker + "' cannot stand in a Market Link file");
        return std::nullopt;
    }
    return rowTicker;
}

// Takes one row through its checks in a fixed order: date, empty numbers, the wanted day, a second
// row, then the numbers. The security is entered before any of them, so a row that fails still
// leaves its ticker for leftOut().
void DayQuotes::row(const std::string& name, const CsvRecord& record, const std::string& ticker,
                    FileForm& form) {
    const std::string where = name + ":" + std::to_string(record.line);
    Security& security = this->security(ticker);
    const auto dateCell = cellOf(form.columns, record, "date");
    if (!dateCell) {
        problems_.push_back(where + ": the row has fewer fields than the header");
        return;
    }
    const auto date = cellDate(*dateCell, form.slashOrder);
    if (!date) {
        problems_.push_back(where + ": the date '" + *dateCell + "' is not a date");
        return;
    }
    // A row without numbers (a day without trading, as some sources give
    // it) is passed over, whatever its date.
    const auto numbers = rowNumbers(form.columns, record, form.decimalComma);
    if (!numbers) {
        // The old count is compared, so only the first such row sets the line number.
        if (form.withoutNumbers++ == 0) form.firstWithoutNumbers = record.line;
        return;
    }
    // Rows of other days end here, so their bad numbers draw no message, while a date that does
    // not read is reported for any row.
    if (!(*date == date_)) return;
    // Neither row is preferred, even if both are equal: the first quote is taken back. `refused`
    // stays set, so a third row is reported too and cannot bring the security back.
    if (security.quote || security.refused) {
        problems_.push_back(
            where + ": a second row for " + ticker + " on " + isoText(date_) +
            (security.where.empty() ? "" : " (the first at " + security.where + ")"));
        security.quote.reset();
        security.refused = true;
        return;
    }
    // Set before the checks below, so that a second row can name this one even if it is refused.
    security.where = where;
    auto refuse = [&](const std::string& why) {
        problems_.push_back(where + ": " + why);
        security.refused = true;
    };
    // The kinds are checked before quoteOf(), which copies the values without looking at them.
    if (const auto why = numberRefusal(*numbers, form.columns, record)) return refuse(*why);
    const Quote quote = quoteOf(ticker, *numbers, form.columns, record, form.decimalComma);
    // A high equal to the low passes, as on a day with a single price.
    if (quote.high < quote.low)
        return refuse("the high '" + cellOf(form.columns, record, "high").value_or("") +
                      "' is below the low '" + cellOf(form.columns, record, "low").value_or("") +
                      "'");
    security.quote = quote;
}

// at() finds each ticker because security() fills both containers together.
std::vector<DayQuotes::Quote> DayQuotes::quotes() const {
    std::vector<Quote> out;
    for (const auto& ticker : order_) {
        const Security& s = securities_.at(ticker);
        if (s.quote && !s.refused) out.push_back(*s.quote);
    }
    return out;
}

// The condition is the exact opposite of the one in quotes(), so each security met stands in just
// one of the two lists.
std::vector<std::string> DayQuotes::leftOut() const {
    std::vector<std::string> out;
    for (const auto& ticker : order_) {
        const Security& s = securities_.at(ticker);
        if (!s.quote || s.refused) out.push_back(ticker);
    }
    return out;
}

}  // namespace bvl::cli
