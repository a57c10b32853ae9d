// The securities of the sample database and how each datablock is laid out.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace bvl::sample {

// The last trading day that the database holds, and the day of QUOTES.PRN.
inline constexpr const char* kFirstHistoryDay = "860102";
inline constexpr const char* kLastDatabaseDay = "870709";  // a Thursday
inline constexpr const char* kTransferDay = "870710";      // the Friday after
// The last day of the CSV files of quotes (sample/csv): from the Friday of
// QUOTES.PRN through the week after it.
inline constexpr const char* kLastCsvDay = "870717";

struct BlockPlan {
    int keep = -1;  // newest quotes kept; -1 the whole history; 0 an empty datablock
    int capacity = 265;
    int headroom = 20;
    std::string emptyFirstDate = "000000";  // firstDate of an empty datablock
    int behind = 0;  // the newest periods of the history that the datablock misses
};

struct SecurityPlan {
    std::string name;
    std::string ticker;
    int startDollars = 0;  // on the first day of the history
    int volumeBase = 0;    // hundreds of shares a day
    int drift = 0;         // trend growth a trading day, per ten thousand
    bool inDatabase = true;
    BlockPlan daily;
    BlockPlan weekly;
    std::optional<BlockPlan> monthly;
};

// Every security, the database's and the few that only Market Link knows,
// by ticker.
const std::vector<SecurityPlan>& securities();
const SecurityPlan* findSecurity(const std::string& ticker);

// The records of QUOTES.PRN in file order: each ticker as Market Link writes
// it (blanks and all).
const std::vector<std::string>& transferTickers();

}  // namespace bvl::sample
