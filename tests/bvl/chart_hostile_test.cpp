// bvl chart over damaged datablocks and strange quotes: a clear line and
// status 1 for what cannot be drawn, a chart for what reads, and nothing
// written in the database either way.
#include <gtest/gtest.h>

#include <functional>

#include "hostile_support.h"
#include "state_fixture.h"
#include "stock_database.h"

namespace bvl::hostile {
namespace {

using test::TestMachine;

// One way to spoil the standard machine, with the words the error line must then contain.
struct Damage {
    const char* what;
    // A function and not ready-made files, because the damage is done again to a new machine for
    // each kind of output.
    std::function<void(TestMachine&)> make;
    std::string says;  // after "bvl chart: IBM, D: "
};

std::vector<Damage> damages() {
    auto put = [](std::string bytes) {
        // The bytes are captured by copy: the function is called after damages() has returned and
        // its locals are gone.
        return [bytes](TestMachine& m) { m.write(m.driveC, "IBMD.DAT", bytes); };
    };
    auto directory = [](std::string count) {
        return [count](TestMachine& m) {
            std::string dir = standardDirectory();
            // ",IBM,D," is 7 characters long, so at is the first character of the count that
            // follows it.
            const size_t at = dir.find(",IBM,D,") + 7;
            // Replaces up to the next comma, so the new count may be longer or shorter than the
            // old one.
            dir.replace(at, dir.find(',', at) - at, count);
            m.write(m.driveC, "STOCK.DIR", dir);
        };
    };
    const std::string daily = standardDaily();
    // The fourth quote is found by its date. Text cut off here keeps the header and three good
    // quotes, and a change from here on makes quote 4 the first bad one.
    const size_t fourthQuote = daily.find("870701");
    std::string notANumber = daily;
    // The search starts at the fourth quote, so the three above stay good. The new text has the
    // same six characters, which leaves the rest of the line in place.
    notANumber.replace(daily.find(" 1000 ", fourthQuote), 6, " ten  ");
    std::string notADate = daily;
    notADate.replace(fourthQuote, 6, "87070X");
    std::string backwards = daily;
    // A valid date, but a month too early: only its order is wrong.
    backwards.replace(fourthQuote, 6, "870601");
    std::string infinite = daily;
    // 1e39 is a well-formed number above the largest float, about 3.4e38.
    infinite.replace(daily.find(" 1000 ", fourthQuote), 6, " 1e39 ");
    const std::string readable = "does not hold the 10 readable quotes STOCK.DIR counts";
    // The rows go from files that can't be read at all, through single bad fields, to a sound
    // datablock whose count in STOCK.DIR is wrong. The huge line is 3 << 20 = 3145728 characters.
    return {
        {"an empty file", put(""), readable},
        {"binary bytes", put(binary(4096, 7)), readable},
        {"a folder in its place", [](TestMachine& m) { folderInPlace(m.driveC / "IBMD.DAT"); },
         "IBMD.DAT: "},
        {"a file of 65 MiB", [](TestMachine& m) { sparseGiant(m.driveC / "IBMD.DAT"); },
         "IBMD.DAT: "},
        {"no file", [](TestMachine& m) { std::filesystem::remove(m.driveC / "IBMD.DAT"); },
         "IBMD.DAT: "},
        {"three quotes of the ten counted", put(daily.substr(0, fourthQuote)), readable},
        {"a volume that is no number", put(notANumber), readable},
        {"a quote line of 3 MB", put(daily.substr(0, fourthQuote) + hugeLine(3 << 20, '9')),
         readable},
        {"a date that is no date", put(notADate), "quote 4: '87070X' is not a date"},
        {"a date before the one above it", put(backwards),
         "quote 4: 1987-06-01 does not come after the quote before it"},
        {"a volume too large for its number", put(infinite), ""},
        {"a count above what a datablock holds", directory("300"),
         "does not hold the 300 readable quotes"},
        {"a count below zero", directory("-5"), ""},
        {"no quotes counted", directory("0"), "no quotes to draw"},
    };
}

TEST(HostileChart, WhatCannotBeDrawnIsSaidInOneLineAndNothingChanges) {
    for (const auto& damage : damages()) {
        // Each damage is tried with the character form, SVG and PNG, since all three must refuse
        // alike.
        for (const char* output : {"", "x.svg", "x.png"}) {
            test::StateHome state;
            TestMachine m;
            standardMachine(m);
            damage.make(m);
            // Taken after the damage, so the comparison at the end shows only what the chart
            // command did.
            const Files before = everyFile(m);
            std::vector<std::string> args{"chart", "IBM", m.driveC.string()};
            // Position 2 is just after "chart" and the ticker, so the option comes before the
            // directory.
            if (*output) args.insert(args.begin() + 2, {"-o", (m.root / output).string()});
            const auto got = test::bvlRun(args);
            EXPECT_EQ(got.status, 1) << damage.what << ": " << got.err;
            EXPECT_EQ(got.out, "") << damage.what;
            // rfind with position 0 can match only at the start, so the error must begin with the
            // command's name.
            EXPECT_EQ(got.err.rfind("bvl chart: ", 0), 0u) << damage.what << ": " << got.err;
            // Exactly one newline: a second message or a wrapped one would fail.
            EXPECT_EQ(std::count(got.err.begin(), got.err.end(), '\n'), 1) << got.err;
            EXPECT_NE(got.err.find(damage.says), std::string::npos)
                << damage.what << ": " << got.err;
            EXPECT_EQ(changed(before, everyFile(m)), std::vector<std::string>{}) << damage.what;
        }
    }
}

// Quotes that read, however strange, are drawn: huge, negative, all alike,
// a single one, a control code in the name.
TEST(HostileChart, StrangeQuotesThatReadAreDrawn) {
    // Each case strains the axes in its own way. From -3e38 to 3e38 the span is 6e38, more than a
    // float can hold; the second is wholly below zero; the third has a price span of zero; the
    // last has a single date and so no time span.
    const std::vector<std::vector<QuoteRecord>> cases = {
        {{"870701", 3e38f, 3e38f, -3e38f, 3e38f}, {"870702", 1e-30f, 1, -1, -3e38f}},
        {{"870701", -50, -1, -2, -1.5f}, {"870702", -50, -1, -2, -1.25f}},
        {{"870701", 0, 5, 5, 5}, {"870702", 0, 5, 5, 5}, {"870703", 0, 5, 5, 5}},
        {{"870701", 10, 5, 6, 5.5f}},
    };
    for (const auto& quotes : cases) {
        test::StateHome state;
        TestMachine m;
        std::string block = headerLine(DatablockHeader{});
        for (const auto& q : quotes) block += quoteLine(q);
        // Count and dates are taken from the quotes themselves, so the directory agrees with the
        // datablock and only the values are strange. The name carries an escape sequence that
        // would set a terminal's title.
        m.write(m.driveC, "STOCK.DIR",
                directoryText({"ODD",
                               {{"ODD\x1b]0;x\x07 CO", "ODD", "D", static_cast<int>(quotes.size()),
                                 quotes.front().date, quotes.back().date, 0, ""}}}));
        m.write(m.driveC, "ODDD.DAT", block);
        // One machine serves all three outputs.
        for (const char* output : {"", "x.svg", "x.png"}) {
            std::vector<std::string> args{"chart", "ODD", m.driveC.string()};
            if (*output) args.insert(args.begin() + 2, {"-o", (m.root / output).string()});
            const auto got = test::bvlRun(args);
            // The first quote's high tells which case failed.
            EXPECT_EQ(got.status, 0) << quotes.front().high << " " << got.err;
            EXPECT_EQ(got.out.find('\x1b'), std::string::npos);  // no control code passes
            EXPECT_EQ(got.out.find('\x07'), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace bvl::hostile
