// A whole update run of the conversion over a full database (75 datablocks,
// daily and weekly, every one at capacity, so that each new quote rewrites
// its file) with a transfer file of 120 records on a Friday, beside the same
// file work done by a bare loop: read each datablock, append a line to it
// (or write it again with the line), write STOCK.DIR.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "bvlqt.h"
#include "dates.h"
#include "stock_database.h"
#include "test_machine.h"

namespace bvl {
namespace {

constexpr int kDailyBlocks = 38;  // and 37 weekly ones: 75 entries
constexpr int kRecords = 120;
constexpr const char* kQuotesDate = "870710";  // a Friday

std::string dateText(int year, int month, int day) {
    auto two = [](int v) { return std::string{char('0' + v / 10 % 10), char('0' + v % 10)}; };
    return two(year % 100) + two(month) + two(day);
}

// `count` dates ending on 1987-07-`lastDay`, going back by `step` days and
// skipping weekends (a weekly series steps by 7 from a Friday).
std::vector<std::string> datesBack(int lastDay, int count, int step) {
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int year = 1987, month = 7, day = lastDay;
    std::vector<std::string> dates;
    while (static_cast<int>(dates.size()) < count) {
        const int weekday = weekdayOf(dayNumber(year, month, day));
        if (weekday != kSaturday && weekday != kSunday)
            dates.insert(dates.begin(), dateText(year, month, day));
        for (int i = 0; i < step; ++i) {
            if (--day == 0) {
                if (--month == 0) {
                    month = 12;
                    --year;
                }
                day = lengths[month - 1] + ((month == 2 && year % 4 == 0) ? 1 : 0);
            }
        }
    }
    return dates;
}

std::string datablockBytes(const std::vector<std::string>& dates) {
    std::string bytes = headerLine(DatablockHeader{});
    float close = 100;
    for (const auto& d : dates) {
        bytes += quoteLine({d, 15000, close + 1, close - 1, close});
        close += 0.25f;
    }
    return bytes;
}

class FullDatabase {
  public:
    FullDatabase() {
        const auto daily = datesBack(9, kMaxQuotes, 1);
        const auto weekly = datesBack(3, kMaxQuotes, 7);
        StockDirectory directory{"BENCH", {}};
        for (int i = 0; i < kDailyBlocks; ++i) {
            const std::string ticker = "S" + std::to_string(100 + i);
            directory.entries.push_back(
                {ticker, ticker, "D", kMaxQuotes, daily.front(), daily.back(), 0, ""});
            files_.emplace_back(ticker + "D.DAT", datablockBytes(daily));
            if (i + 1 < kDailyBlocks) {
                directory.entries.push_back(
                    {ticker, ticker, "W", kMaxQuotes, weekly.front(), weekly.back(), 0, ""});
                files_.emplace_back(ticker + "W.DAT", datablockBytes(weekly));
            }
        }
        files_.emplace_back("STOCK.DIR", directoryText(directory));
        std::string transfer;
        for (int r = 0, known = 0; r < kRecords; ++r) {
            const bool isKnown = r % 3 == 0 && known < kDailyBlocks;
            const std::string ticker =
                isKnown ? "S" + std::to_string(100 + known++) : "U" + std::to_string(r);
            transfer += ticker + ",0,0, 110 , 108 , 109 , 20000 \r\n";
        }
        files_.emplace_back("QUOTES.PRN", transfer);
        reset();
    }

    void reset() {
        for (const auto& [name, bytes] : files_) m.write(m.driveC, name, bytes);
    }

    test::TestMachine m;

  private:
    std::vector<std::pair<std::string, std::string>> files_;
};

void runConversion(Services& services) {
    QuotesState state;
    state.prefix = "C:";
    state.quotesDate = kQuotesDate;
    state.directory = loadDirectory(services.files, state.prefix).value();
    processTransferFile(services, state);
}

void BM_ProcessTransferFile(benchmark::State& state) {
    FullDatabase db;
    for (auto _ : state) {
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
        db.m.run(runConversion, {" "});
    }
    const auto directory = loadDirectory(db.m.files, "C:");
    if (!directory || directory->entries.front().lastDate != kQuotesDate)
        state.SkipWithError("the run did not update the database");
}
BENCHMARK(BM_ProcessTransferFile)->Unit(benchmark::kMillisecond);

// Argument 0 appends the line; 1 writes the file again with the line added,
// crash-safely, as a datablock at capacity is written.
void BM_MinimalFileLoop(benchmark::State& state) {
    const bool rewrite = state.range(0) == 1;
    FullDatabase db;
    Files& files = db.m.files;
    const std::string line = quoteLine({kQuotesDate, 20000, 110, 108, 109});
    for (auto _ : state) {
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
        auto directory = loadDirectory(files, "C:").value();
        benchmark::DoNotOptimize(files.readAll("C:QUOTES.PRN"));
        for (auto& entry : directory.entries) {
            const std::string name = "C:" + entry.ticker + entry.period + ".DAT";
            const std::string bytes = files.readAll(name);
            if (rewrite) {
                files.replace(name, bytes + line);
            } else {
                files.truncateAndAppend(name, bytes.size(), line);
            }
            entry.lastDate = kQuotesDate;
        }
        if (!saveDirectory(files, "C:", directory)) state.SkipWithError("STOCK.DIR not saved");
    }
}
BENCHMARK(BM_MinimalFileLoop)->ArgName("rewrite")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bvl

BENCHMARK_MAIN();
