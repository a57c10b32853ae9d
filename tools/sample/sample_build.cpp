/*
 * Runs one price walk for each security over the trading days and splits the bars by date. Days up
 * to the last database day become the history that the datablocks are cut from, the transfer day's
 * bar goes into a map, and the days from then on become CSV rows. The transfer list is filled in a
 * second pass, because it has its own order and spelling of tickers. A plan that does not fit, a
 * refused directory entry or a ticker without a bar ends the build with a reason in `error`.
 */
#include "sample_build.h"

#include <map>

#include "period_quotes.h"
#include "price_walk.h"
#include "sample_securities.h"
#include "trading_calendar.h"
#include "weekly_quotes.h"

namespace bvl::sample {

namespace {

ConfigRecord sampleConfig() {
    ConfigRecord config;
    config.databaseDrive = "C:";
    config.textColor1 = 15;      // white
    config.textColor2 = 14;      // yellow values
    config.backgroundColor = 1;  // on blue
    config.printerType = "1";
    config.pathName = "\\STOCKS";
    config.serialNumber = 3600;
    return config;
}

// Items that only the suite's other programs interpret: neutral values,
// never an empty text (a sequential reader would skip to the next line).
constexpr float kAuxNumber = 0;
constexpr const char* kAuxText = "0";

// Turns the transfer list's "I B M" into "IBM", the key under which the bar was stored.
std::string withoutBlanks(const std::string& text) {
    std::string out;
    for (char ch : text)
        if (ch != ' ') out += ch;
    return out;
}

// The newest `plan.keep` quotes of a history, or all of it, without the
// `plan.behind` newest.
std::optional<std::vector<QuoteRecord>> kept(std::vector<QuoteRecord> history,
                                             const BlockPlan& plan) {
    if (static_cast<size_t>(plan.behind) > history.size()) return std::nullopt;
    // The newest quotes go first, so `keep` counts back from what is left: of 10 quotes, behind 1
    // and keep 3 give the 7th to the 9th.
    history.erase(history.end() - plan.behind, history.end());
    // Must come before the cast below, which would turn -1 into a huge size and refuse the plan.
    if (plan.keep < 0) return history;
    if (static_cast<size_t>(plan.keep) > history.size()) return std::nullopt;
    return std::vector<QuoteRecord>(history.end() - plan.keep, history.end());
}

bool addDatablock(Sample& sample, const SecurityPlan& security, const std::string& period,
                  const BlockPlan& plan, const std::vector<QuoteRecord>& history,
                  std::string& error) {
    const auto quotes = kept(history, plan);
    // A whole history (keep -1) is measured here too, so it fails once it outgrows the capacity;
    // 265 quotes in 265 places still pass.
    if (!quotes || static_cast<int>(quotes->size()) > plan.capacity) {
        error = security.ticker + period + ": the plan does not fit the history";
        return false;
    }
    DirectoryEntry entry;
    entry.name = security.name;
    entry.ticker = security.ticker;
    entry.period = period;
    entry.quoteCount = static_cast<int>(quotes->size());
    entry.firstDate = quotes->empty() ? plan.emptyFirstDate : quotes->front().date;
    entry.lastDate = quotes->empty() ? kNoQuotesDate : quotes->back().date;
    entry.auxNumber = kAuxNumber;
    entry.auxText = kAuxText;
    // The entry goes in before the datablock, so a refused entry leaves no datablock without one.
    if (!insertEntry(sample.directory, entry)) {
        error = "the directory is full";
        return false;
    }
    DatablockHeader header{plan.capacity, plan.headroom, kAuxNumber, kAuxText,
                           kAuxNumber,    kAuxText,      kAuxNumber, kAuxNumber};
    sample.datablocks.push_back({security.ticker, period, Datablock{header, *quotes}});
    return true;
}

// Filled by position: the previous close comes second here, though DailyBar has it after the
// close. For CSV rows the first argument is a date.
TransferLine lineOf(const std::string& ticker, const DailyBar& b) {
    return {ticker,         dollars(b.open),  dollars(b.previousClose),    dollars(b.high),
            dollars(b.low), dollars(b.close), static_cast<float>(b.volume)};
}

}  // namespace

std::optional<Sample> buildSample(std::string& error) {
    Sample sample;
    sample.config = sampleConfig();
    sample.directory.label = "SAMPLE DATABASE JULY 1987";

    // The walk runs on to the CSV files' last day; each day's prices depend
    // only on the days before, so the database's history is the same.
    const auto days = tradingDays(kFirstHistoryDay, kLastCsvDay);
    std::map<std::string, DailyBar> transferBars;
    for (const auto& security : securities()) {
        const WalkSettings settings{security.startDollars * 8, security.volumeBase, security.drift};
        const auto bars = priceWalk(days, settings, seedOf(security.ticker));
        std::vector<QuoteRecord> history;
        CsvSecurity csv{security.ticker, {}};
        for (const auto& bar : bars) {
            // Dates are compared as text, which gives calendar order for YYMMDD within one
            // century. The transfer day falls outside the history but is also the first CSV row.
            if (bar.date <= kLastDatabaseDay) history.push_back(quoteOf(bar));
            if (bar.date == kTransferDay) transferBars[security.ticker] = bar;
            if (bar.date >= kTransferDay) csv.days.push_back(lineOf(bar.date, bar));
        }
        // Skipped only after the bars are sorted out, since the transfer list also needs prices
        // for securities outside the database, such as CBS.
        if (!security.inDatabase) continue;
        if (security.daily.keep != 0) sample.csv.push_back(std::move(csv));
        // Each period is cut from the full history, not from the shortened daily datablock: BA
        // keeps 120 daily quotes and still fills 60 weekly ones.
        if (!addDatablock(sample, security, "D", security.daily, history, error) ||
            !addDatablock(sample, security, "W", security.weekly, bvl::weeklyQuotes(history),
                          error))
            return std::nullopt;
        // Without a monthly plan there is no entry at all, whereas a plan with keep 0 gives an
        // entry with no quotes.
        if (security.monthly &&
            !addDatablock(sample, security, "M", *security.monthly, monthlyQuotes(history), error))
            return std::nullopt;
    }

    for (const auto& written : transferTickers()) {
        const auto bar = transferBars.find(withoutBlanks(written));
        if (bar == transferBars.end()) {
            error = "no prices for " + written;
            return std::nullopt;
        }
        sample.transfer.push_back(lineOf(written, bar->second));
    }
    return sample;
}

}  // namespace bvl::sample
