// One day's quotes out of CSV files, for a Market Link file (QUOTES.PRN).
//
// A file's first row names its columns (csv_dialect.h: any case, angle
// brackets or not): date, high, low, close and volume are needed; open is
// taken for the record's first unused number where it reads; a period
// column passes over rows of another period than daily; any other column is
// not used; ticker or symbol, where present, gives each row's security,
// else the file's name does (IBM.csv, and bvl csv's own IBM_D.csv). The
// separator is the one the header line shows; fields after RFC 4180 (double
// quotes, doubled inside), lines ended by CR LF or LF, a UTF-8 byte order
// mark at the start passed over. A row without numbers (null, empty, -) is
// passed over and counted.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "csv_dialect.h"
#include "date_argument.h"

namespace bvl::cli {

// The records of a CSV text, each with the line (from 1) it starts on.
struct CsvRecord {
    std::vector<std::string> fields;
    int line = 0;
};
std::vector<CsvRecord> csvRecords(std::string_view bytes, char separator = ',');

// The ticker as the transfer file's reader takes it: upper-cased, its blanks
// removed.
std::string tickerOf(std::string_view text);

// Whether a file is one bvl csv writes that holds no daily quotes: its
// weekly (TICKER_W.csv) and monthly (TICKER_M.csv) datablocks and
// directory.csv.
bool notDailyQuotes(std::string_view fileName);

// How the securities' names and the dates are taken where a file does not
// tell.
struct CsvReading {
    std::optional<std::string> ticker;            // every row's ticker (one file)
    std::string suffix;                           // removed from the tickers' ends: ".US"
    SlashOrder slashOrder = SlashOrder::Unknown;  // of 7/10/1987; Unknown: the file's
    char separator = 0;                           // 0: the one the header line shows
};

class DayQuotes {
  public:
    explicit DayQuotes(CalendarDate date, CsvReading reading = {})
        : date_(date), reading_(std::move(reading)) {}

    // Reads one file: `name` as the messages name it, `fileName` its last
    // path part (the security's ticker when the file has no ticker column).
    void read(const std::string& name, const std::string& fileName, std::string_view bytes);
    // A file that could not be read at all.
    void unreadable(const std::string& name, const std::string& why);

    struct Quote {
        std::string ticker;
        float open = 0;
        float high = 0;
        float low = 0;
        float close = 0;
        float volume = 0;
    };
    // The securities with one readable row for the date, in the order met.
    std::vector<Quote> quotes() const;
    // The securities met without such a row, in the order met.
    std::vector<std::string> leftOut() const;
    // Rows and files that could not be read, each a line for stderr.
    const std::vector<std::string>& problems() const { return problems_; }
    // What was passed over without refusing anything (rows without
    // numbers), each a line for stderr.
    const std::vector<std::string>& notes() const { return notes_; }

  private:
    struct Security {
        std::optional<Quote> quote;
        std::string where;  // file:line of its row for the date
        bool refused = false;
    };
    Security& security(const std::string& ticker);
    struct FileForm {
        std::map<std::string, size_t> columns;
        bool decimalComma = false;
        SlashOrder slashOrder = SlashOrder::Unknown;
        long withoutNumbers = 0;
        int firstWithoutNumbers = 0;
    };
    std::string ticker(std::string_view text) const;
    // The steps of read(): each gives nothing where the file or the row is
    // not taken, after the message where it is refused.
    std::optional<FileForm> fileForm(const std::string& name, const std::vector<CsvRecord>& records,
                                     char separator);
    bool slashOrderOf(const std::string& name, const std::vector<CsvRecord>& records,
                      FileForm& form);
    std::optional<std::string> tickerOfFile(const std::string& name, const std::string& fileName);
    std::optional<std::string> tickerOfRow(const std::string& name, const CsvRecord& record,
                                           const std::string& fileTicker, bool tickerColumn,
                                           const FileForm& form);
    void row(const std::string& name, const CsvRecord& record, const std::string& ticker,
             FileForm& form);

    CalendarDate date_;
    CsvReading reading_;
    std::vector<std::string> notes_;
    std::vector<std::string> order_;
    std::map<std::string, Security> securities_;
    std::vector<std::string> problems_;
};

}  // namespace bvl::cli
