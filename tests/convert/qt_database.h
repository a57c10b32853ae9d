// A stock database on a test machine's drive for the conversion's tests:
// entries with their datablock files, the transfer file, and a look at the
// files afterwards.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "stock_database.h"
#include "test_machine.h"

namespace bvl::qt_test {

// A daily history quote: close 10, high 11, low 9, volume 1000.
QuoteRecord quote(const std::string& date, float close = 10);
std::vector<QuoteRecord> quotes(const std::vector<std::string>& dates);
// `count` quotes on consecutive weekdays, ending on `lastDate`.
std::vector<QuoteRecord> weekdaysEndingOn(const std::string& lastDate, int count);

class QtDatabase {
  public:
    explicit QtDatabase(test::TestMachine& machine, std::filesystem::path drive = {});

    // An entry and its datablock file.
    QtDatabase& add(const std::string& ticker, const std::string& period,
                    const std::vector<QuoteRecord>& history, int capacity = 265, int headroom = 20);
    // An entry whose datablock has never received a quote (last date 111111).
    QtDatabase& addEmpty(const std::string& ticker, const std::string& period);
    // An entry without its datablock file.
    QtDatabase& addWithoutFile(const std::string& ticker, const std::string& period,
                               const std::string& lastDate);
    // Writes STOCK.DIR.
    void save();

    StockDirectory directory;

  private:
    test::TestMachine& m_;
    std::filesystem::path drive_;
};

// QUOTES.PRN lines: ticker, two unused numbers, high, low, close, volume.
std::string transferLine(const std::string& ticker, float high, float low, float close,
                         float volume);

// What the files of a drive hold afterwards.
StockDirectory directoryOn(test::TestMachine& m, const std::string& prefix = "C:");
DirectoryEntry entryOf(const StockDirectory& directory, const std::string& ticker,
                       const std::string& period);
std::vector<QuoteRecord> quotesOf(test::TestMachine& m, const std::string& ticker,
                                  const std::string& period, const std::string& prefix = "C:");
// Every file under a drive's root with its bytes.
std::map<std::string, std::string> snapshot(const std::filesystem::path& drive);

// The first screen of a run (a frame, or the last screen) that shows `text`
// anywhere; the last screen when none does.
const Screen& screenShowing(const test::RunResult& run, const std::string& text);

// Rows first..last of a screen, trailing blanks removed.
std::vector<std::string> rows(const Screen& screen, int first, int last);

}  // namespace bvl::qt_test
