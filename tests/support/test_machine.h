// A machine for screen tests: drives C: and B: in a fresh temporary
// directory, a clock that is set by the test, a printer that keeps its lines,
// and a program start that records the program instead of starting it.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "counting_files.h"
#include "database_files.h"  // tests set up and read back the database's files directly
#include "scripted_device.h"
#include "services.h"

namespace bvl::test {

class TestClock : public Clock {
  public:
    std::string dateText = "07-10-1987";  // MM-DD-YYYY
    long secondsOfDay = 9 * 3600 + 30 * 60;
    int sleeps = 0;
    std::string date() override { return dateText; }
    std::string time() override;
    std::string sleepToNextSecond() override;
};

class MemoryPrinter : public Printer {
  public:
    std::vector<std::string> lines;
    bool ready = true;
    void printLines(const std::vector<std::string>& printed) override;
};

class RecordingStarter : public ProgramStarter {
  public:
    std::set<std::string> installed{"BVLHOME", "BVLQT", "BVLXPT", "BVLXFER"};
    bool available(const std::string& name) override { return installed.count(name) > 0; }
    void start(const std::string& name) override { throw ProgramHandover{name}; }
};

enum class RunEnd { ScriptRanDry, Handover, EndToDos };

struct RunResult {
    std::vector<Frame> frames;  // one per key wait, with the beeps since the key wait before
    std::vector<Frame> shown;   // every frame in order: key waits and presentations
    Screen last;                // the screen when the run ended
    int trailingBeeps = 0;      // beeps after the last key wait
    RunEnd end = RunEnd::ScriptRanDry;
    std::string startedProgram;  // with RunEnd::Handover
    std::vector<Picture> pictures;

    // The frame shown at key wait i (from 0); the last screen for i == frames.size().
    const Screen& screenAt(size_t i) const { return i < frames.size() ? frames[i].screen : last; }
    // The screens shown before other work after key wait i (from 0) and
    // before the next one; those before the first key wait for i == -1.
    std::vector<Screen> presentedAfter(int i) const;
    int totalBeeps() const;
};

class TestMachine {
  public:
    TestMachine();
    ~TestMachine();
    TestMachine(const TestMachine&) = delete;
    TestMachine& operator=(const TestMachine&) = delete;

    std::filesystem::path root;    // temporary directory of this machine
    std::filesystem::path driveC;  // root/c, the working directory's drive
    std::filesystem::path driveB;  // root/b
    CountingFiles files;
    TestClock clock;
    MemoryPrinter printer;
    RecordingStarter programs;
    // Where the programs' changes are kept: nowhere unless a test sets it.
    ChangeContext changes;

    // Runs a program with these keys until it ends or the keys run out.
    RunResult run(ProgramMain program, const std::vector<Key>& keys);
    RunResult run(const std::function<void(Services&)>& program, const std::vector<Key>& keys);

    // Host files under a drive's root, by a relative host path.
    void write(const std::filesystem::path& drive, const std::string& relative,
               const std::string& bytes);
    std::string read(const std::filesystem::path& drive, const std::string& relative) const;
    bool exists(const std::filesystem::path& drive, const std::string& relative) const;

    // CONFIG.DAT on C: with record 1 of these values, and record 5 holding
    // the serial number when `withRecord5`.
    void writeConfig(const std::string& drive = "C:", const std::string& path = "0", int fg = 7,
                     int highlight = 15, int bg = 1, char printer = '1', double serial = 3600,
                     bool withRecord5 = true);
};

// The number (from 1) of the last operation `op` on the DOS file `name` that
// the files counted; 0 when there was none.
int operationNumber(const CountingFiles& files, FileOp op, const std::string& name);

// Keys of a script: plain characters, and extended keys by scan code.
std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b);

}  // namespace bvl::test
