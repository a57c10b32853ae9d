// What the fault tests share: the file work of a program's run as a plan of
// steps told from the operations of a clean run, the fault each point gets, quotes on chosen days,
// and a tally of what survived that each flow prints at its end.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "database_check.h"
#include "errors.h"
#include "stock_database.h"
#include "test_machine.h"

namespace bvl::faults {

struct Step {
    std::string kind;  // the test's own name for the work ("header", "append", ...)
    std::string ticker;
    std::string period;
    int operations = 1;
};

// What each operation of a clean run was for, told from the operation
// itself (its kind and file), never from numbers written in by hand.
using Classifier = std::function<Step(const Files::Operation&, bool firstOfItsFile)>;

class Plan {
  public:
    // One step per operation that the files counted.
    static Plan fromOperations(const std::vector<Files::Operation>& operations,
                               const Classifier& classify);
    Plan& add(const std::string& kind, int operations, const std::string& ticker = "",
              const std::string& period = "");
    int total() const;
    // The step that counted operation k (from 1) belongs to.
    const Step& stepOf(int k) const;

  private:
    std::vector<Step> steps_;
};

// Disk full, I/O error and drive not ready in turn.
FileFault faultFor(int k);

// Counts fault points and those that came out whole; prints itself.
struct Tally {
    std::string flow;
    int tried = 0;
    int whole = 0;
    std::map<std::string, int> notWhole;  // why, and how many points
    void print() const;
};

// `count` dates ending on `last` (YYMMDD), oldest first: weekdays when
// `stepDays` is 1, otherwise every stepDays-th day.
std::vector<std::string> datesEndingOn(const std::string& last, int count, int stepDays = 1);
// A quote on each date; closes rise from `base` by 0.25.
std::vector<QuoteRecord> quotesOn(const std::vector<std::string>& dates, float base = 20);

// The first key wait (or the last screen, at frames.size()) whose screen shows
// `text` at (row, col); -1 when none does.
int frameWith(const test::RunResult& run, int row, int col, const std::string& text);

// Every row of a screen that is not blank, numbered, for failure messages.
std::string shown(const Screen& screen);

// The files without the temporary files a kill left and without an emptied
// journal: neither stands for anything.
check::Snapshot withoutTemporaries(check::Snapshot files);

// A fault-free run of a flow: the files below `where` before and after it
// (without temporaries), and the file operations it counted.
struct CleanRun {
    check::Snapshot before;
    check::Snapshot after;
    int operations = 0;
    test::RunEnd end = test::RunEnd::ScriptRanDry;
};
using Prepare = std::function<void(test::TestMachine&)>;
using Where = std::function<std::filesystem::path(const test::TestMachine&)>;
CleanRun cleanRun(const Prepare& prepare, ProgramMain program, const std::vector<Key>& keys,
                  const Where& where);

// Runs the program in a child process that is killed at file operation `k`,
// as a machine going down; true when it was killed.
bool killedAt(test::TestMachine& m, int k, ProgramMain program, const std::vector<Key>& keys);

}  // namespace bvl::faults
