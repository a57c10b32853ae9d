// What a program holds and how long it takes to start, measured where the
// user meets it: each menu program, installed, started in an 80 x 25
// pseudo-terminal on a copy of the sample, until its menu is drawn and it
// waits for a key; beside a bare C++ ncurses program that draws the main
// menu's texts (bare_curses_menu.cpp), started in the same rounds. Each round
// starts every program once, in an order of its own; the figures are medians:
// the peak resident size at the menu (VmHWM), and the time from the start of
// the process to its menu on the terminal. A warm-up round goes first.
//
//   bench_menu_start [ROUNDS]     (default 51)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "pty_session.h"

namespace bvl::e2e {
namespace {

// A program at its menu: the prompt it waits at and the cursor after it.
struct MenuProgram {
    std::string name;
    std::filesystem::path executable;
    int row;
    int col;
    std::string prompt;
    int cursorCol;
    double peakGoal;   // of the peak's ratio to the bare program's
    double startGoal;  // of the start's ratio; 0: none
};

struct Figures {
    long peakKb = 0;
    double startMs = 0;
};

long peakKbOf(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

// One start of the program, until its menu waits for a key; nothing when it
// did not get there.
std::optional<Figures> startOnce(const MenuProgram& p, const std::filesystem::path& drive) {
    SessionOptions options;
    options.program = p.executable;
    options.workDir = drive / "c" / "STOCKS";
    options.env = {"BVL_DRIVE_C=" + (drive / "c").string(), "BVL_DRIVE_B=" + (drive / "b").string(),
                   "BVL_PRINTER=" + (drive / "printer.txt").string()};
    const auto begin = std::chrono::steady_clock::now();
    PtySession s(options);
    const bool ready = s.waitUntil([&] {
        return s.cursorRow() == p.row && s.cursorCol() == p.cursorCol &&
               s.text(p.row, p.col, static_cast<int>(p.prompt.size())) == p.prompt;
    });
    const auto end = std::chrono::steady_clock::now();
    if (!ready) {
        std::fprintf(stderr, "%s did not reach its menu:\n%s\n", p.name.c_str(), s.dump().c_str());
        return std::nullopt;
    }
    Figures f;
    f.peakKb = peakKbOf(s.pid());
    f.startMs = std::chrono::duration<double, std::milli>(end - begin).count();
    return f;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string verdict(double ratio, double goal) {
    char text[32];
    if (goal <= 0) return "-";
    std::snprintf(text, sizeof text, "%.2fx%s", goal, ratio <= goal ? "" : " over");
    return text;
}

int run(int rounds) {
    const std::filesystem::path install = installDir();
    // The bare program first: the others' ratios are to its figures.
    const std::vector<MenuProgram> programs = {
        {"bare curses", BVL_BARE_CURSES_MENU, 22, 20, "TYPE NUMBER OF YOUR SELECTION =>", 52, 0, 0},
        {"BVLHOME", install / "BVLHOME", 22, 20, "TYPE NUMBER OF YOUR SELECTION =>", 52, 1.25,
         1.05},
        {"BVLQT", install / "BVLQT", 19, 10, "Type Number of Your Selection ", 40, 1.25, 0},
        {"BVLXPT", install / "BVLXPT", 10, 23, "TYPE NUMBER OF YOUR SELECTION: ", 54, 1.25, 0},
        {"BVLXFER", install / "BVLXFER", 22, 10, "TYPE NUMBER OF SELECTION ", 35, 1.25, 0},
    };
    TempDir drive;
    std::filesystem::create_directories(drive.path() / "b");
    std::filesystem::copy(BVL_SAMPLE_DIR, drive.path() / "c",
                          std::filesystem::copy_options::recursive);

    // Each program's figures, and their ratios to the bare program's of the
    // same round (which the load of the machine at that moment shares).
    std::map<std::string, std::vector<double>> peaks, starts, peakRatios, startRatios;
    std::vector<size_t> order(programs.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::mt19937 shuffle(20240);
    for (int round = 0; round <= rounds; ++round) {
        std::shuffle(order.begin(), order.end(), shuffle);
        std::vector<Figures> figures(programs.size());
        for (const size_t i : order) {
            const auto f = startOnce(programs[i], drive.path());
            if (!f) return 1;
            figures[i] = *f;
        }
        if (round == 0) continue;  // the warm-up
        for (size_t i = 0; i < programs.size(); ++i) {
            const std::string& name = programs[i].name;
            peaks[name].push_back(static_cast<double>(figures[i].peakKb));
            starts[name].push_back(figures[i].startMs);
            peakRatios[name].push_back(static_cast<double>(figures[i].peakKb) /
                                       static_cast<double>(figures[0].peakKb));
            startRatios[name].push_back(figures[i].startMs / figures[0].startMs);
        }
    }

    std::printf(
        "At the menu, medians of %d rounds, each program started once a round; a ratio "
        "is the median of a round's figure over the bare program's:\n\n",
        rounds);
    std::printf("%-12s %9s %7s %7s   %9s %7s %7s\n", "program", "peak kB", "ratio", "goal",
                "start ms", "ratio", "goal");
    for (const auto& p : programs) {
        const double peak = median(peaks[p.name]);
        const double start = median(starts[p.name]);
        if (p.peakGoal <= 0) {
            std::printf("%-12s %9.0f %23s %9.1f\n", p.name.c_str(), peak, "", start);
            continue;
        }
        const double peakRatio = median(peakRatios[p.name]);
        const double startRatio = median(startRatios[p.name]);
        std::printf("%-12s %9.0f %6.2fx %-7s   %9.1f %6.2fx %s\n", p.name.c_str(), peak, peakRatio,
                    verdict(peakRatio, p.peakGoal).c_str(), start, startRatio,
                    verdict(startRatio, p.startGoal).c_str());
    }
    return 0;
}

}  // namespace
}  // namespace bvl::e2e

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 51;
    if (rounds < 1) {
        std::fprintf(stderr, "usage: bench_menu_start [ROUNDS]\n");
        return 2;
    }
    return bvl::e2e::run(rounds);
}
