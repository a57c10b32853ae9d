/*
 * Runs a program against scripted keys, temporary drives and simulated devices, and gathers what
 * it showed and how it ended. run() wires the machine's members into Services, lets the program go
 * until it returns or an exception ends it, and then turns the device's frames into a RunResult.
 * The files, clock and printer belong to the machine and not to the run, so a second run on the
 * same machine finds what the first one left.
 */
#include "test_machine.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "mbf.h"

namespace bvl::test {

namespace fs = std::filesystem;

std::string TestClock::time() {
    // The second remainder brings negative values into the day: -1 becomes 86399 and shows as
    // 23:59:59.
    const long s = ((secondsOfDay % 86400) + 86400) % 86400;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02ld:%02ld:%02ld", s / 3600, (s / 60) % 60, s % 60);
    return buf;
}

// Returns at once, moving only the test's clock. After 86399 the seconds start again at 0, but
// dateText stays as it is.
std::string TestClock::sleepToNextSecond() {
    ++sleeps;
    secondsOfDay = (secondsOfDay + 1) % 86400;
    return TestClock::time();
}

void MemoryPrinter::printLines(const std::vector<std::string>& printed) {
    // Thrown before anything is stored, so a printer that is not ready keeps no part of the lines.
    if (!ready) throw PrinterError("printer not ready");
    lines.insert(lines.end(), printed.begin(), printed.end());
}

std::vector<Screen> RunResult::presentedAfter(int i) const {
    std::vector<Screen> screens;
    // Starts at -1 so that i == -1 collects the frames ahead of the first key wait. For the order
    // wait, shown, shown, wait, i == 0 gives the two screens between the waits.
    int keyWait = -1;
    for (const auto& frame : shown) {
        if (frame.keyWait) {
            if (++keyWait > i) break;
        } else if (keyWait == i) {
            screens.push_back(frame.screen);
        }
    }
    return screens;
}

int RunResult::totalBeeps() const {
    int total = trailingBeeps;
    for (const auto& frame : frames) total += frame.beeps;
    return total;
}

namespace {

// mkdtemp writes the final name over the X's in tmpl, which is why it gets the string's own
// buffer.
fs::path makeRoot() {
    std::string tmpl = (fs::temp_directory_path() / "bvl-test-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    fs::create_directories(fs::path(tmpl) / "c");
    fs::create_directories(fs::path(tmpl) / "b");
    return tmpl;
}

}  // namespace

// Members are initialized in the order the class declares them, so root has to stay declared
// before the drives and files that are built from it.
TestMachine::TestMachine()
    : root(makeRoot()),
      driveC(root / "c"),
      driveB(root / "b"),
      files(std::map<char, fs::path>{{'C', root / "c"}, {'B', root / "b"}}) {}

TestMachine::~TestMachine() {
    // Errors go into ec, because an exception must not leave the destructor.
    std::error_code ec;
    fs::remove_all(root, ec);
}

RunResult TestMachine::run(ProgramMain program, const std::vector<Key>& keys) {
    // The explicit std::function selects the other overload; the bare pointer would call this one
    // again.
    return run(std::function<void(Services&)>(program), keys);
}

RunResult TestMachine::run(const std::function<void(Services&)>& program,
                           const std::vector<Key>& keys) {
    ScriptedDevice device(keys);
    Console console(device);
    Services services{console, files, clock, printer, programs, changes};
    // The files show the screen before their work, as on the terminal; the
    // hook goes with the console at the end of the run.
    struct Hook {
        // Declared after console and so destroyed before it, also when an exception not caught
        // below leaves run(). The files therefore never keep a hook that refers to a console
        // already gone.
        Files& files;
        ~Hook() { files.setBeforeWork({}); }
    } hook{files};
    files.setBeforeWork([&console] { console.present(); });
    RunResult result;
    try {
        program(services);
    } catch (const ScriptEnded&) {
        result.end = RunEnd::ScriptRanDry;
    } catch (const ProgramHandover& handover) {
        result.end = RunEnd::Handover;
        result.startedProgram = handover.program;
    } catch (const ProgramExit&) {
        result.end = RunEnd::EndToDos;
    }
    // Beeps of frames that are not key waits are carried to the next one: 1 beep on a presentation
    // and 2 on the key wait after it give a frame with 3. What is left after the last key wait
    // goes into trailingBeeps.
    int beeps = 0;
    for (const auto& frame : device.frames()) {
        beeps += frame.beeps;
        if (!frame.keyWait) continue;
        result.frames.push_back(Frame{frame.screen, beeps, true});
        beeps = 0;
    }
    result.shown = device.frames();
    result.last = console.screen();
    result.trailingBeeps = beeps + device.beepsSinceLastFrame();
    result.pictures = device.pictures();
    return result;
}

void TestMachine::write(const fs::path& drive, const std::string& relative,
                        const std::string& bytes) {
    const fs::path path = drive / relative;
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A missing file reads as an empty string; exists() tells the two apart.
std::string TestMachine::read(const fs::path& drive, const std::string& relative) const {
    std::ifstream in(drive / relative, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool TestMachine::exists(const fs::path& drive, const std::string& relative) const {
    return fs::exists(drive / relative);
}

void TestMachine::writeConfig(const std::string& drive, const std::string& path, int fg,
                              int highlight, int bg, char printerType, double serial,
                              bool withRecord5) {
    // The record must stay 128 bytes long for record 5 to fall in its place, so `drive` needs at
    // least two characters: replacing two bytes by fewer would shift all that follows.
    std::string record(128, '\0');
    record.replace(0, 2, drive.substr(0, 2));
    // Low byte first: 15 is stored as 0F 00.
    auto put16 = [&](size_t at, int v) {
        record[at] = static_cast<char>(v & 0xff);
        record[at + 1] = static_cast<char>((v >> 8) & 0xff);
    };
    put16(2, fg);
    put16(4, highlight);
    put16(6, bg);
    record[8] = printerType;
    std::string field = path;
    // Pads with blanks to the field's 30 bytes, and cuts a longer path to them.
    field.resize(30, ' ');
    record.replace(9, 30, field);
    std::string bytes = record;
    if (withRecord5) {
        // Records 2 to 4 are zeros, which puts record 5 at byte 512.
        bytes += std::string(128 * 3, '\0');
        std::string r5(128, '\0');
        const MbfBytes mbf = doubleToMbf(serial);
        for (size_t i = 0; i < 8; ++i) r5[i] = static_cast<char>(mbf[i]);
        bytes += r5;
    }
    write(driveC, "CONFIG.DAT", bytes);
}

std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

int operationNumber(const CountingFiles& files, FileOp op, const std::string& name) {
    const auto& log = files.operations();
    // Goes backwards to find the last match. The test comes before the decrement, so the unsigned
    // index stops properly at 0 and an empty log is not entered.
    for (size_t i = log.size(); i-- > 0;)
        if (log[i].op == op && log[i].name == name) return static_cast<int>(i) + 1;
    return 0;
}

}  // namespace bvl::test
