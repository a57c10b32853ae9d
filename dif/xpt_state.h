// What BVLXPT keeps while it runs: the date range, the datablocks chosen and
// the table of closing prices that becomes QUOTES.DIF.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "config.h"
#include "start_up.h"

namespace bvl {

inline constexpr int kMaxDifStocks = 50;
inline constexpr int kMaxDifDates = 100;

// The closing prices of the export: one row per stock, one column per date.
// Rows and columns of the file count from 1; here index 0 is row or column 1.
// Every cell starts at 0, and a cell that the collection never fills is
// written as 0.
struct QuoteTable {
    int stockCount = 0;  // rows in use, 0-50
    int dateCount = 0;   // columns in use, 0-100
    std::array<std::string, kMaxDifStocks> tickers;
    std::array<std::string, kMaxDifDates> dates;
    std::array<std::array<float, kMaxDifStocks>, kMaxDifDates> closes{};  // [column][row]
};

enum class RangeMode { Dates, Count };

struct DateRange {
    RangeMode mode = RangeMode::Dates;
    std::string startDate;  // YYMMDD, dates mode
    std::string endDate;    // YYMMDD, dates mode
    int quoteNumber = 0;    // 1-100, count mode
};

struct SelectedDatablock {
    std::string ticker;
    int quoteCount = 0;
};

// The datablocks chosen in one selection option, in the order chosen, and the
// last date of the first datablock offered in it.
struct SelectionList {
    std::vector<SelectedDatablock> entries;
    std::optional<std::string> referenceDate;

    void clear() {
        entries.clear();
        referenceDate.reset();
    }
    bool full() const { return entries.size() >= static_cast<size_t>(kMaxDifStocks); }
};

struct XptState : DatabaseAtStart {
    DateRange range;
    std::string period;  // "D", "W" or "M"
    SelectionList selection;
    QuoteTable table;
};

}  // namespace bvl
