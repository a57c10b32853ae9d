/*
 * Tallies an update run and words the tally in one line. added() and passed() collect while the
 * run goes on. line() only reads, so it can be called at any point, and it takes its total of
 * records passed over from the counts of the single reasons, with no separate total to keep in
 * step.
 */
#include "update_summary.h"

namespace bvl {

namespace {

std::string counted(long n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

void UpdateSummary::added(std::string_view ticker, std::string_view period) {
    ++(period == "W" ? weekly : daily);
    // A set, so a datablock that gets several quotes in one run is counted once.
    datablocks.insert(std::string(ticker) + ", " + std::string(period));
}

void UpdateSummary::passed(std::string_view reason, std::string_view ticker) {
    auto it = passedOver.begin();
    while (it != passedOver.end() && it->reason != reason) ++it;
    if (it == passedOver.end())
        it = passedOver.insert(passedOver.end(), {std::string(reason), 0, {}});
    ++it->records;
    // Records beyond the first three of a reason are counted but not named; a ticker that comes
    // twice among those three is named twice.
    if (it->tickers.size() < kTickersNamed)
        it->tickers.push_back(ticker.empty() ? "(no ticker)" : std::string(ticker));
}

long UpdateSummary::recordsPassedOver() const {
    long n = 0;
    for (const auto& p : passedOver) n += p.records;
    return n;
}

std::string UpdateSummary::line(bool wouldBe) const {
    std::string text = std::string(wouldBe ? "would add " : "added ") + std::to_string(daily) +
                       " daily and " + counted(weekly, "weekly quote", "weekly quotes") + " to " +
                       counted(static_cast<long>(datablocks.size()), "datablock", "datablocks");
    const long passed = recordsPassedOver();
    if (passed == 0) return text + "; passed over no record";
    text += std::string("; ") + (wouldBe ? "would pass over " : "passed over ") +
            counted(passed, "record", "records") + ":";
    const char* between = " ";
    for (const auto& p : passedOver) {
        text += between + p.reason;
        for (size_t i = 0; i < p.tickers.size(); ++i) text += (i ? ", " : " ") + p.tickers[i];
        // 5 records with 3 tickers named end in "and 2 more".
        const long more = p.records - static_cast<long>(p.tickers.size());
        if (more > 0) text += " and " + std::to_string(more) + " more";
        between = "; ";
    }
    return text;
}

}  // namespace bvl
