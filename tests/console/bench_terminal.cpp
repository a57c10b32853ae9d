// The bytes the terminal device sends for the common updates, with the
// control strings of xterm-256color's terminfo entry: echoing one typed key,
// showing one message line of an update (on a full screen, which scrolls),
// and a new screen in place of another. Each figure is a counter of its benchmark; the
// time is the renderer's own.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "console.h"
#include "terminal_renderer.h"

// From terminfo (term.h, whose macros would clash with the names here).
extern "C" int setupterm(const char* term, int fd, int* error);

namespace bvl {
namespace {

TerminalCaps xtermCaps() {
    static const TerminalCaps caps = [] {
        int error = 0;
        const int fd = ::open("/dev/null", O_WRONLY);
        if (setupterm("xterm-256color", fd, &error) != 0) {
            std::fprintf(stderr, "no terminfo entry for xterm-256color\n");
            std::exit(1);
        }
        TerminalCaps c = TerminalCaps::fromTerminfo(true);
        c.colors = 256;
        return c;
    }();
    return caps;
}

// A device that draws what the console presents and counts the bytes.
class CountingDevice : public Device {
  public:
    CountingDevice() : renderer_(xtermCaps()) {}
    Key waitKey(const Screen& screen) override {
        present(screen);
        return kEnter;
    }
    void present(const Screen& screen) override {
        const std::string bytes = renderer_.draw(centredGrid(screen, kRows, kCols));
        last = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    void beep() override {}
    void showPicture(const Picture&) override {}
    void release(const Screen&) override {}
    void reacquire() override {}
    size_t last = 0;

  private:
    TerminalRenderer renderer_;
};

void EchoOneTypedKey(benchmark::State& state) {
    CountingDevice device;
    Console console(device);
    console.color(7, 1, 1);
    console.clear();
    console.locate(10, 10, true);
    console.print("ENTER DATE IN YYMMDD FORMAT ");
    console.present();
    size_t echo = 0;
    size_t erase = 0;
    for (auto _ : state) {
        console.print("8");
        console.present();
        echo = device.last;
        console.eraseBack();
        console.present();
        erase = device.last;
    }
    state.counters["bytes_echo"] = static_cast<double>(echo);
    state.counters["bytes_backspace"] = static_cast<double>(erase);
}
BENCHMARK(EchoOneTypedKey);

void ShowOneUpdateLine(benchmark::State& state) {
    CountingDevice device;
    Console console(device);
    console.color(7, 1, 1);
    console.clear();
    console.locate(1, 31, false);
    console.printLine("UPDATING DATABASE");
    console.printLine();
    int n = 0;
    // A full screen first: from then on every message scrolls it.
    for (; n < 12; ++n) {
        console.printLine();
        console.printLine("UPDATING T" + std::to_string(n) + ", D");
        console.present();
    }
    for (auto _ : state) {
        console.printLine();
        console.printLine("UPDATING T" + std::to_string(n++ % 1000) + ", D");
        console.present();
    }
    state.counters["bytes_line"] = static_cast<double>(device.last);
}
BENCHMARK(ShowOneUpdateLine);

// The conversion's menu and its date prompt, one after the other.
void ShowANewScreen(benchmark::State& state) {
    CountingDevice device;
    Console console(device);
    console.color(7, 1, 1);
    int turn = 0;
    for (auto _ : state) {
        console.clear();
        if (turn++ % 2 == 0) {
            console.locate(std::nullopt, std::nullopt, false);
            console.writeAt(2, 1, "DATABASE DRIVE:  C:");
            console.writeAt(2, 40, "PATH NAME: \\STOCKS");
            console.writeAt(4, 1, "MARKET LINK QUOTES DATE: 870710");
            console.writeAt(6, 1, std::string(80, '\xCD'));
            console.writeAt(9, 24, "Market Link File Conversion Menu");
            console.writeAt(12, 10, "1...Update BVL Database from Quotes in Market Link File");
            console.writeAt(14, 10, "2...Set Date for Market Link Quotes");
            console.writeAt(16, 10, "3...Return to Main Menu");
            console.locate(19, 10, true);
            console.print("Type Number of Your Selection ");
        } else {
            console.locate(10, 10, true);
            console.print("ENTER DATE IN YYMMDD FORMAT ");
        }
        console.present();
    }
    state.counters["bytes_screen"] = static_cast<double>(device.last);
}
BENCHMARK(ShowANewScreen);

}  // namespace
}  // namespace bvl

BENCHMARK_MAIN();
