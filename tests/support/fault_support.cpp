/*
 * Runs programs with and without faults and describes their file work. cleanRun gives the
 * operation count and the files before and after a run without faults; a Plan maps operation
 * numbers, counted from 1, to named steps; faultFor picks the error for a number, and killedAt
 * ends a run at one. The remaining functions make dates and quotes, look for text on screens and
 * print results.
 */
#include "fault_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <stdexcept>

#include "dates.h"

namespace bvl::faults {

Plan& Plan::add(const std::string& kind, int operations, const std::string& ticker,
                const std::string& period) {
    steps_.push_back({kind, ticker, period, operations});
    return *this;
}

Plan Plan::fromOperations(const std::vector<Files::Operation>& operations,
                          const Classifier& classify) {
    Plan plan;
    std::vector<std::string> seen;
    for (const auto& op : operations) {
        // The names seen are kept for the whole run, whatever the kind of operation: files A, B, A
        // give true, true, false.
        const bool first = std::find(seen.begin(), seen.end(), op.name) == seen.end();
        if (first) seen.push_back(op.name);
        Step step = classify(op, first);
        // Set after the classifier, whatever it returned, so that step n stands for operation n.
        step.operations = 1;
        plan.steps_.push_back(step);
    }
    return plan;
}

int Plan::total() const {
    int sum = 0;
    for (const auto& s : steps_) sum += s.operations;
    return sum;
}

// Adds up the steps until the sum reaches k. With steps of 2 and 3 operations, k = 2 is in the
// first, k = 3 to 5 in the second, and k = 6 throws. The reference points into steps_, so a later
// add can leave it dangling.
const Step& Plan::stepOf(int k) const {
    int end = 0;
    for (const auto& s : steps_) {
        end += s.operations;
        if (k <= end) return s;
    }
    throw std::out_of_range("operation beyond the plan");
}

// k must not be negative. 1 gives IoError, 2 NotReady, 3 DiskFull, and 4 IoError again.
FileFault faultFor(int k) {
    constexpr FileFault kFaults[] = {FileFault::DiskFull, FileFault::IoError, FileFault::NotReady};
    return kFaults[k % 3];
}

void Tally::print() const {
    std::cout << "[ faults   ] " << flow << ": " << tried << " fault points, " << whole
              << " whole after a second run";
    for (const auto& [why, count] : notWhole) std::cout << "; " << count << " " << why;
    std::cout << "\n";
}

namespace {

std::string dateText(int year, int month, int day) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d%02d%02d", year % 100, month, day);
    return text;
}

void dayBefore(int& year, int& month, int& day) {
    if (--day > 0) return;
    if (--month == 0) {
        month = 12;
        --year;
    }
    constexpr int kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // From March 1, 1988 the month drops to 2 and the day becomes 28 + 1 = 29. Taking every fourth
    // year as a leap year holds from 1901 to 2099.
    day = kLengths[month - 1] + ((month == 2 && year % 4 == 0) ? 1 : 0);
}

}  // namespace

std::vector<std::string> datesEndingOn(const std::string& last, int count, int stepDays) {
    const DateParts end = dateParts(last);
    int year = end.year, month = end.month, day = end.day;
    std::vector<std::string> dates;
    while (static_cast<int>(dates.size()) < count) {
        const int weekday = weekdayOf(dayNumber(year, month, day));
        // A skipped weekend day does not count towards `count`: six dates ending on Friday 870710
        // reach back over the weekend to 870703. With another step the weekday is not looked at.
        if (stepDays != 1 || (weekday != kSaturday && weekday != kSunday))
            dates.insert(dates.begin(), dateText(year, month, day));
        for (int i = 0; i < stepDays; ++i) dayBefore(year, month, day);
    }
    return dates;
}

std::vector<QuoteRecord> quotesOn(const std::vector<std::string>& dates, float base) {
    std::vector<QuoteRecord> quotes;
    for (size_t i = 0; i < dates.size(); ++i) {
        const float close = base + 0.25f * static_cast<float>(i);
        quotes.push_back({dates[i], 1000.0f + static_cast<float>(i), close + 1, close - 1, close});
    }
    return quotes;
}

int frameWith(const test::RunResult& run, int row, int col, const std::string& text) {
    for (size_t i = 0; i <= run.frames.size(); ++i)
        if (run.screenAt(i).text(row, col, static_cast<int>(text.size())) == text)
            return static_cast<int>(i);
    return -1;
}

std::string shown(const Screen& screen) {
    std::string out;
    for (int r = 1; r <= kRows; ++r)
        if (!screen.trimmedRow(r).empty())
            out += std::to_string(r) + ": " + screen.trimmedRow(r) + "\n";
    return out;
}

check::Snapshot withoutTemporaries(check::Snapshot files) {
    std::erase_if(files, [](const auto& f) {
        const std::string name = std::filesystem::path(f.first).filename().string();
        // A journal that still has bytes stays in the snapshot, so it shows up as a difference.
        return name[0] == '.' || (name == "STOCK.JNL" && f.second.empty());
    });
    return files;
}

CleanRun cleanRun(const Prepare& prepare, ProgramMain program, const std::vector<Key>& keys,
                  const Where& where) {
    CleanRun clean;
    test::TestMachine m;
    prepare(m);
    clean.before = withoutTemporaries(check::snapshotOf(where(m)));
    m.files.failOperation(0);
    clean.end = m.run(program, keys).end;
    clean.operations = m.files.operationCount();
    clean.after = withoutTemporaries(check::snapshotOf(where(m)));
    return clean;
}

bool killedAt(test::TestMachine& m, int k, ProgramMain program, const std::vector<Key>& keys) {
    // The child works on a copy of the machine in memory but on the same folder on disk, so the
    // parent finds the files as the kill left them.
    const pid_t child = fork();
    if (child == 0) {
        m.files.crashAtOperation(k);
        m.run(program, keys);
        // Reached when the run ended before operation k. _exit runs no destructors, so the child
        // does not remove the folder that the parent still needs.
        _exit(0);
    }
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFSIGNALED(status);
}

}  // namespace bvl::faults
