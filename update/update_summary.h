// What an update run came to, in counts: the quotes added, the datablocks
// they went into, and the records passed over by reason with their first
// tickers. `bvl update` ends with it in one line.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace bvl {

struct UpdateSummary {
    // The tickers named for each reason; the others are counted.
    static constexpr size_t kTickersNamed = 3;

    struct PassedOver {
        std::string reason;  // "no such ticker"
        long records = 0;
        std::vector<std::string> tickers;  // the first kTickersNamed
    };

    long daily = 0;
    long weekly = 0;
    std::set<std::string> datablocks;    // "AA, D"
    std::vector<PassedOver> passedOver;  // in the order first met

    void added(std::string_view ticker, std::string_view period);
    void passed(std::string_view reason, std::string_view ticker);
    long quotes() const { return daily + weekly; }
    long recordsPassedOver() const;
    // "added 2 daily and 1 weekly quotes to 3 datablocks; passed over 1
    // record: no such ticker AA_US"; `wouldBe` words it for a dry run.
    std::string line(bool wouldBe = false) const;
};

}  // namespace bvl
