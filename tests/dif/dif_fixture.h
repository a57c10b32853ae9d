// A small stock database on C: for the DIF export's screen tests; the key
// scripts that lead through the export's screens are export_keys.h's.
#pragma once

#include <string>
#include <vector>

#include "bvlxpt.h"
#include "export_keys.h"
#include "items.h"
#include "scripted_device.h"
#include "stock_database.h"
#include "test_machine.h"

namespace bvl::test {

// The date of quote i (from 0) of the generated datablocks: 28 days a month
// from 870101, so dates stay in order as texts.
std::string quoteDate(int i);

// n quotes from quote `first` on; closes run from `base` up by 0.25.
std::vector<QuoteRecord> makeQuotes(int n, float base = 10, int first = 0);

class DifDatabase {
  public:
    // Adds an entry (and its datablock file unless `withFile` is false).
    DifDatabase& add(const std::string& ticker, const std::string& period,
                     const std::vector<QuoteRecord>& quotes, bool withFile = true);
    // An entry that has never received a quote: lastDate 111111.
    DifDatabase& addEmpty(const std::string& ticker, const std::string& period);
    // n daily datablocks T01, T02, ... of `quotes` quotes each, closes 1, 2, ...
    DifDatabase& addDaily(int n, int quotes);
    // Writes CONFIG.DAT (database on C:, no path), STOCK.DIR and the files.
    void install(TestMachine& m) const;

    StockDirectory directory;

  private:
    std::vector<std::pair<std::string, std::string>> files_;  // name, bytes
};

// The lines of a file without their CR LF.
std::vector<std::string> fileLines(const std::string& bytes);

// The first frame whose screen shows `text` at (row, col); -1 when none.
int frameWith(const RunResult& run, int row, int col, const std::string& text);

}  // namespace bvl::test
