// What users feel of the database's safety, each beside the bare crash-safe
// file work of the same change, with the history and the undo store installed
// as the programs run:
// - a whole update run over a full database (75 datablocks, daily and weekly)
//   with a transfer file of 120 records on a Friday: every datablock at
//   capacity (each new quote rewrites its file), and every one with room
//   (each takes an append); the bare loop reads each datablock, appends the
//   line (written and flushed) or writes the file again through a flushed
//   temporary file, a rename and a flush of the directory, then STOCK.DIR;
// - a copy of a datablock into a database (its history line included),
//   beside the bare replace of the datablock and of STOCK.DIR, and beside
//   that bare work with the least journal a change can keep, timed in turn
//   within one benchmark (a copy is short: a few milliseconds of flushes);
// - a transfer file of 100,000 unknown tickers, beside a bare parse of it.
// Each is run several times, the runs of all of them in a random order, so
// that a disk that is slower for a while weighs on both sides of a pair; the
// ratios of the medians and their goals are printed at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bvlqt.h"
#include "change_records.h"
#include "copy_history.h"
#include "copy_write.h"
#include "dates.h"
#include "history.h"
#include "stock_database.h"
#include "test_machine.h"
#include "transfer_file.h"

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

// A state directory of the benchmark's own, with the history and the undo
// store installed as hostMain installs them.
class StateDirectory {
  public:
    StateDirectory() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "bvl-bench-state-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        root_ = pattern;
        ::setenv("XDG_STATE_HOME", root_.c_str(), 1);
        changes = changeRecords();
    }
    ~StateDirectory() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    ChangeContext changes;

  private:
    std::filesystem::path root_;
};

class FullDatabase {
  public:
    // Every datablock at capacity, or (`room`) with 200 of its 265 places taken.
    explicit FullDatabase(bool room = false) {
        const int held = room ? 200 : kMaxQuotes;
        const auto daily = datesBack(9, held, 1);
        const auto weekly = datesBack(3, held, 7);
        StockDirectory directory{"BENCH", {}};
        for (int i = 0; i < kDailyBlocks; ++i) {
            const std::string ticker = "S" + std::to_string(100 + i);
            directory.entries.push_back(
                {ticker, ticker, "D", held, daily.front(), daily.back(), 0, ""});
            files_.emplace_back(ticker + "D.DAT", datablockBytes(daily));
            if (i + 1 < kDailyBlocks) {
                directory.entries.push_back(
                    {ticker, ticker, "W", held, weekly.front(), weekly.back(), 0, ""});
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
    // Only these files, as they were.
    void reset(const std::vector<std::string>& names) {
        for (const auto& [name, bytes] : files_)
            if (std::find(names.begin(), names.end(), name) != names.end())
                m.write(m.driveC, name, bytes);
    }

    test::TestMachine m;

  private:
    std::vector<std::pair<std::string, std::string>> files_;
};

// A device that takes its keys from a script and draws nothing: the update is
// timed as a program runs it (the screen shown before each file operation)
// without the frames a test records. What a terminal is sent is measured in
// bench_terminal.
class KeysOnlyDevice : public Device {
  public:
    explicit KeysOnlyDevice(std::vector<Key> keys) : keys_(keys.begin(), keys.end()) {}
    Key waitKey(const Screen&) override {
        if (keys_.empty()) throw ScriptEnded{};
        Key key = keys_.front();
        keys_.pop_front();
        return key;
    }
    void present(const Screen&) override {}
    void beep() override {}
    void showPicture(const Picture&) override {}
    void release(const Screen&) override {}
    void reacquire() override {}

  private:
    std::deque<Key> keys_;
};

// Runs a program on the machine's files as hostMain does, on that device.
void runOn(test::TestMachine& m, const std::function<void(Services&)>& program,
           std::vector<Key> keys) {
    KeysOnlyDevice device(std::move(keys));
    Console console(device);
    Services services{console, m.files, m.clock, m.printer, m.programs, m.changes};
    m.files.setBeforeWork([&console] { console.present(); });
    try {
        program(services);
    } catch (const ScriptEnded&) {
    } catch (const ProgramHandover&) {
    } catch (const ProgramExit&) {
    }
    m.files.setBeforeWork({});
}

void runConversion(Services& services) {
    QuotesState state;
    state.prefix = "C:";
    state.quotesDate = kQuotesDate;
    state.directory = loadDirectory(services.files, state.prefix).value();
    processTransferFile(services, state);
}

// Argument 0: every datablock with room; 1: every one at capacity.
void BM_Update(benchmark::State& state) {
    const bool atCapacity = state.range(0) == 1;
    StateDirectory records;
    FullDatabase db(!atCapacity);
    for (auto _ : state) {
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
        db.m.changes = records.changes;
        runOn(db.m, runConversion, {Key(1, ' ')});
    }
    const auto directory = loadDirectory(db.m.files, "C:");
    if (!directory || directory->entries.front().lastDate != kQuotesDate)
        state.SkipWithError("the run did not update the database");
}
BENCHMARK(BM_Update)->ArgName("capacity")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same file work, bare. Argument 0 appends the line; 1 writes the file
// again with the line added, crash-safely, as a datablock at capacity is
// written.
void BM_BareUpdate(benchmark::State& state) {
    const bool rewrite = state.range(0) == 1;
    FullDatabase db(!rewrite);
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
BENCHMARK(BM_BareUpdate)->ArgName("capacity")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A copy of a daily datablock at capacity into the database, in the place of
// the entry of the same ticker and period, with a newer close on its last
// day (a copy of the same bytes would leave nothing to undo).
CopyInHand copyInHand(Files& files) {
    const auto directory = loadDirectory(files, "C:").value();
    const DirectoryEntry& entry = directory.entries[10];
    CopyInHand copy{entry, readDatablock(files, "C:", entry).value()};
    copy.datablock.quotes.back().close += 1;
    return copy;
}

// The three ways of the same copy: as BVLXFER makes it (its history line
// included), the bare replace of the datablock and of STOCK.DIR, and that
// bare work with the least journal any all-or-nothing change of the two files
// keeps: one small record created and flushed with its directory before the
// first rename, the directory flushed once for both renames, the record
// removed at the end. What the last costs beyond the bare work is what no
// journaled copy goes below on this disk.
enum CopyWay { kAsTheProgram, kBare, kLeastJournal, kCopyWays };

bool copyBy(CopyWay way, Files& files, const CopyInHand& copy, const ChangeContext& changes) {
    if (way == kAsTheProgram) {
        const CopyOutcome outcome = writeCopy(files, "C:", copy, nullptr, changes);
        recordCopy(changes, files, "B:", "C:", copy, outcome);
        return outcome == CopyOutcome::Copied;
    }
    auto directory = loadDirectory(files, "C:").value();
    insertEntry(directory, copy.entry);
    const bool journaled = way == kLeastJournal;
    if (journaled) files.append("C:STOCK.JNL", std::string(100, 'J'), true);
    const bool written =
        writeDatablock(files, "C:", copy.entry.ticker, copy.entry.period, copy.datablock,
                       NameLookup::Full, journaled ? DirectoryFlush::Later : DirectoryFlush::Now) &&
        saveDirectory(files, "C:", directory);
    if (journaled) files.remove("C:STOCK.JNL", false, true);
    return written;
}

double medianOf(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times.empty() ? 0 : times[times.size() / 2];
}

// The three ways in turn in every iteration, their order rotated, so that a
// disk slower for a moment weighs on each alike; between two, the copy's two
// files are written back as they were (as a user's database stands at rest,
// with no other writes of the benchmark on their way to the disk). The time
// reported is the program's; each way's median is a counter.
void BM_CopySideBySide(benchmark::State& state) {
    StateDirectory records;
    FullDatabase db;
    const CopyInHand copy = copyInHand(db.m.files);
    const std::vector<std::string> touched = {
        "STOCK.DIR", datablockFileName("", copy.entry.ticker, copy.entry.period).value()};
    std::vector<double> times[kCopyWays];
    size_t turn = 0;
    for (auto _ : state) {
        for (size_t k = 0; k < kCopyWays; ++k) {
            const auto way = static_cast<CopyWay>((turn + k) % kCopyWays);
            db.reset(touched);
            const auto start = std::chrono::steady_clock::now();
            if (!copyBy(way, db.m.files, copy, records.changes))
                state.SkipWithError("a copy failed");
            times[way].push_back(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        ++turn;
        state.SetIterationTime(times[kAsTheProgram].back());
    }
    state.counters["program_ms"] = medianOf(times[kAsTheProgram]) * 1e3;
    state.counters["bare_ms"] = medianOf(times[kBare]) * 1e3;
    state.counters["least_journal_ms"] = medianOf(times[kLeastJournal]) * 1e3;
}
BENCHMARK(BM_CopySideBySide)->UseManualTime()->MinTime(0.5)->Unit(benchmark::kMillisecond);

// A transfer file of 100,000 records of tickers the database does not hold.
std::string unknownTickers() {
    std::string transfer;
    for (int r = 0; r < 100000; ++r)
        transfer += "U" + std::to_string(r) + ",0,0, 110 , 108 , 109 , 20000 \r\n";
    return transfer;
}

void BM_UnknownTickers(benchmark::State& state) {
    StateDirectory records;
    FullDatabase db;
    const std::string transfer = unknownTickers();
    db.m.write(db.m.driveC, "QUOTES.PRN", transfer);
    db.m.changes = records.changes;
    for (auto _ : state) runOn(db.m, runConversion, {Key(1, ' ')});
}
BENCHMARK(BM_UnknownTickers)->Unit(benchmark::kMillisecond);

void BM_BareParse(benchmark::State& state) {
    FullDatabase db;
    db.m.write(db.m.driveC, "QUOTES.PRN", unknownTickers());
    for (auto _ : state) {
        const auto records = readTransferFile(db.m.files.readAll("C:QUOTES.PRN"));
        if (!records) state.SkipWithError("the transfer file does not read");
        benchmark::DoNotOptimize(records);
    }
}
BENCHMARK(BM_BareParse)->Unit(benchmark::kMillisecond);

// The console's report, and each ratio with its goal at the end.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // The median of the repetitions, or the one run there is.
        for (const auto& run : runs) {
            if (run.error_occurred) continue;
            const std::string name = run.run_name.str();
            const bool taken =
                (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") ||
                (run.run_type == Run::RT_Iteration && run.repetitions <= 1 && run.iterations > 0);
            if (!taken) continue;
            times_[name] = run.GetAdjustedRealTime();
            // The medians a benchmark timed side by side gives as counters,
            // under its function's name.
            for (const auto& [counter, value] : run.counters)
                times_[run.run_name.function_name + ":" + counter] = value.value;
        }
    }
    void printRatios() const {
        const struct {
            const char* what;
            const char* measured;
            const char* bare;
            double goal;
        } pairs[] = {
            {"update, appends", "BM_Update/capacity:0", "BM_BareUpdate/capacity:0", 1.2},
            {"update, rewrites at capacity", "BM_Update/capacity:1", "BM_BareUpdate/capacity:1",
             1.2},
            {"copy into a database", "BM_CopySideBySide:program_ms", "BM_CopySideBySide:bare_ms",
             1.2},
            {"  the least journal, bare", "BM_CopySideBySide:least_journal_ms",
             "BM_CopySideBySide:bare_ms", 0},
            {"  copy, to the least journal", "BM_CopySideBySide:program_ms",
             "BM_CopySideBySide:least_journal_ms", 0},
            {"100,000 unknown tickers", "BM_UnknownTickers", "BM_BareParse", 1.5},
        };
        std::printf("\n%-30s %10s %10s %7s %6s\n", "ratio to the bare work (medians)", "ms",
                    "bare ms", "ratio", "goal");
        for (const auto& p : pairs) {
            const auto m = times_.find(p.measured), b = times_.find(p.bare);
            if (m == times_.end() || b == times_.end() || b->second <= 0) continue;
            const double ratio = m->second / b->second;
            if (p.goal <= 0) {  // no goal of its own: what another ratio is made of
                std::printf("%-30s %10.2f %10.2f %6.2fx %6s\n", p.what, m->second, b->second, ratio,
                            "-");
                continue;
            }
            std::printf("%-30s %10.2f %10.2f %6.2fx %5.1fx%s\n", p.what, m->second, b->second,
                        ratio, p.goal, ratio <= p.goal ? "" : "  over the goal");
        }
    }

  private:
    std::map<std::string, double> times_;
};

}  // namespace
}  // namespace bvl

int main(int argc, char** argv) {
    // Several repetitions of each, in a random order, unless told otherwise.
    std::vector<char*> args(argv, argv + argc);
    bool repetitionsGiven = false;
    for (int i = 1; i < argc; ++i)
        repetitionsGiven =
            repetitionsGiven || std::string_view(argv[i]).starts_with("--benchmark_repetitions");
    static char repetitions[] = "--benchmark_repetitions=9";
    static char interleaving[] = "--benchmark_enable_random_interleaving=true";
    static char aggregates[] = "--benchmark_report_aggregates_only=true";
    static char minTime[] = "--benchmark_min_time=0.2";
    if (!repetitionsGiven)
        args.insert(args.begin() + 1, {repetitions, interleaving, aggregates, minTime});
    argc = static_cast<int>(args.size());
    argv = args.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    bvl::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
