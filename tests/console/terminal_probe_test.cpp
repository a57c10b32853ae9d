/*
 * Checks how a terminal is asked what it can show, first by parsing fixed bytes and then through
 * pipes in place of a terminal. The attributes answer, which ends in "c", is what makes a reply
 * complete; a size report may come before it. Bytes that belong to neither are handed back in
 * order, so that keys typed meanwhile are not lost.
 */
#include "terminal_probe.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace bvl {
namespace {

TEST(TerminalProbe, ReadsTheAnswers) {
    const struct {
        std::string bytes;
        bool complete, sixel;
        // The size report gives the height first, so "4;600;800" is 800 wide and 600 high.
        int widthPx, heightPx;
        std::string other;
    } cases[] = {
        {"\x1b[?62;4;22c", true, true, 0, 0, ""},
        {"\x1b[?1;2c", true, false, 0, 0, ""},
        {"\x1b[?4;6c", true, false, 0, 0, ""},  // class 4 (a VT132) is no sixel
        {"\x1b[4;600;800t\x1b[?64;1;4c", true, true, 800, 600, ""},
        {"ab\x1b[?1;2cq", true, false, 0, 0, "abq"},
        {"\x1b[A\x1b[?1;2c", true, false, 0, 0, "\x1b[A"},
        {"\x1b[?62;4", false, false, 0, 0, "\x1b[?62;4"},
        {"", false, false, 0, 0, ""},
    };
    for (const auto& c : cases) {
        const ProbeAnswer a = parseProbeAnswer(c.bytes);
        EXPECT_EQ(a.complete, c.complete) << c.bytes.substr(1);
        EXPECT_EQ(a.sixel, c.sixel) << c.bytes.substr(1);
        EXPECT_EQ(a.widthPx, c.widthPx) << c.bytes.substr(1);
        EXPECT_EQ(a.heightPx, c.heightPx) << c.bytes.substr(1);
        EXPECT_EQ(a.other, c.other) << c.bytes.substr(1);
    }
}

// Two pipes, named from the probe's side: it reads toProbe[0] and writes fromProbe[1], and the
// test holds the opposite ends. All four descriptors are closed with the object.
struct Pipes {
    int toProbe[2];
    int fromProbe[2];
    Pipes() {
        EXPECT_EQ(::pipe(toProbe), 0);
        EXPECT_EQ(::pipe(fromProbe), 0);
    }
    ~Pipes() {
        for (int fd : {toProbe[0], toProbe[1], fromProbe[0], fromProbe[1]}) ::close(fd);
    }
    // Call this only after the probe has written: the write end stays open, so a read from an
    // empty pipe would block.
    std::string sent() {
        char buffer[64];
        const ssize_t n = ::read(fromProbe[0], buffer, sizeof buffer);
        return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
    }
};

TEST(TerminalProbe, AsksAndTakesTheAnswer) {
    Pipes p;
    const std::string answer = "x\x1b[?65;4;1c";
    // The answer waits in the pipe before the question is asked, so one thread is enough.
    ASSERT_EQ(::write(p.toProbe[1], answer.data(), answer.size()),
              static_cast<ssize_t>(answer.size()));
    const ProbeAnswer a = probeTerminal(p.toProbe[0], p.fromProbe[1], std::chrono::seconds(30));
    EXPECT_EQ(p.sent(), std::string(kProbeQuery));
    EXPECT_TRUE(a.complete);
    EXPECT_TRUE(a.sixel);
    EXPECT_EQ(a.other, "x");
}

TEST(TerminalProbe, ATerminalThatDoesNotAnswerIsNotWaitedFor) {
    Pipes p;
    ASSERT_EQ(::write(p.toProbe[1], "k", 1), 1);  // a key, but no answer
    const ProbeAnswer a =
        probeTerminal(p.toProbe[0], p.fromProbe[1], std::chrono::milliseconds(20));
    EXPECT_FALSE(a.complete);
    EXPECT_FALSE(a.sixel);
    EXPECT_EQ(a.other, "k");
}

}  // namespace
}  // namespace bvl
