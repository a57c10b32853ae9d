/*
 * Builds the whole DIF text in memory and hands it to the file layer in a single replace. A small
 * line collector makes the bytes, and its calls must come in file order: header, heading tuple,
 * stock tuples, end mark. Errors of the file layer are turned from exceptions into a result.
 */
#include "dif_writer.h"

#include <algorithm>

#include "numbers.h"

namespace bvl {

namespace {

class DifLines {
  public:
    void line(std::string_view text) {
        bytes_ += text;
        bytes_ += "\r\n";
    }
    // A text cell: its text between double quotes, nothing escaped.
    void textCell(std::string_view text) {
        line("1,0");
        line("\"" + std::string(text) + "\"");
    }
    void numberCell(float value) {
        line("0," + picture5dot3(value));
        line("V");
    }
    void beginTuple() {
        line("-1,0");
        line("BOT");
    }
    std::string& bytes() { return bytes_; }

  private:
    std::string bytes_;
};

}  // namespace

std::string difDestination(char driveLetter, std::string_view folder) {
    std::string destination = std::string(1, driveLetter) + ":" + std::string(folder);
    // "B" with "DATA" gives "B:DATA\", while an empty folder leaves "B:" alone.
    if (!folder.empty() && folder.back() != '\\') destination += '\\';
    return destination;
}

std::string difFileName(std::string_view destination) {
    return std::string(destination) + "QUOTES.DIF";
}

std::string difFileBytes(const QuoteTable& table) {
    // The clamped counts keep the loops within the table's limits and agree with the header, which
    // is written from the same two values.
    const int stocks = std::clamp(table.stockCount, 0, kMaxDifStocks);
    const int dates = std::clamp(table.dateCount, 0, kMaxDifDates);
    DifLines out;
    for (const char* line : {"TABLE", "0,1", "\"\"", "VECTORS"}) out.line(line);
    // One vector more than there are dates, for the ticker column: 100 dates give "0,101". The
    // tuple count below has one more for the heading.
    out.line("0," + std::to_string(dates + 1));
    for (const char* line : {"\"\"", "TUPLES"}) out.line(line);
    out.line("0," + std::to_string(stocks + 1));
    for (const char* line : {"\"\"", "DATA", "0,0", "\"\""}) out.line(line);

    out.beginTuple();
    // The empty corner cell stands above the tickers and keeps each date over its own column.
    out.textCell("");
    for (int d = 0; d < dates; ++d) out.textCell(table.dates[static_cast<size_t>(d)]);

    for (int s = 0; s < stocks; ++s) {
        out.beginTuple();
        out.textCell(table.tickers[static_cast<size_t>(s)]);
        for (int d = 0; d < dates; ++d)
            out.numberCell(table.closes[static_cast<size_t>(d)][static_cast<size_t>(s)]);
    }
    out.line("-1,0");
    out.line("EOD");
    // bytes() gives a reference to the member, so without the move the whole text would be copied.
    return std::move(out.bytes());
}

Result<Done, FileError> writeDifFile(Files& files, const QuoteTable& table,
                                     const std::string& fileName) {
    try {
        files.replace(fileName, difFileBytes(table));
    } catch (const FileError& error) {
        return error;
    }
    return Done{};
}

}  // namespace bvl
