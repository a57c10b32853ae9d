// BVLQT as installed, started on its own in a copy of the sample on Friday
// 870710: its menu, the quotes date, and the weekend date that stops a run
// before anything is written.
#include <memory>
#include <string>

#include "e2e_more.h"

namespace bvl::e2e {
namespace {

class ConvertE2e : public ::testing::Test {
  protected:
    void SetUp() override {
        BVL_REQUIRE_INSTALLED("BVLQT");
        BVL_REQUIRE_INSTALLED("BVLHOME");
        BVL_REQUIRE_SAMPLE();
        BVL_REQUIRE_FAKE_CLOCK();
        disk = std::make_unique<SampleCopy>();
        before = filesIn(disk->stocks());
        SessionOptions options = disk->session("BVLQT");
        for (const auto& e : sampleFriday()) options.env.push_back(e);
        s = std::make_unique<PtySession>(options);
        ASSERT_TRUE(menuShown());
    }

    // The menu, whole, with the cursor behind its prompt.
    ::testing::AssertionResult menuShown() {
        if (s->waitUntil([&] {
                return s->text(19, 10, 30) == "Type Number of Your Selection " &&
                       s->cursorRow() == 19 && s->cursorCol() == 40;
            }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "no conversion menu\n" << s->dump();
    }

    std::string quotesDateShown() const { return s->row(4); }

    // Choice 2 with these keys typed into the date field.
    void setDate(const std::string& digits) {
        s->send("2");
        ASSERT_TRUE(s->waitForText(10, 10, "ENTER DATE IN YYMMDD FORMAT "));
        s->send(digits);
        ASSERT_TRUE(s->waitForText(10, 38, digits));
    }

    std::unique_ptr<SampleCopy> disk;
    std::map<std::string, std::string> before;
    std::unique_ptr<PtySession> s;
};

TEST_F(ConvertE2e, MenuShowsTodayAsTheQuotesDate) {
    const struct {
        int row, col;
        const char* text;
    } menu[] = {
        {2, 1, "DATABASE DRIVE:  C:"},
        {2, 40, "PATH NAME: \\STOCKS"},
        {4, 1, "MARKET LINK QUOTES DATE: 870710"},
        {9, 24, "Market Link File Conversion Menu"},
        {12, 10, "1...Update BVL Database from Quotes in Market Link File"},
        {14, 10, "2...Set Date for Market Link Quotes"},
        {16, 10, "3...Return to Main Menu"},
        {19, 10, "Type Number of Your Selection"},
    };
    for (const auto& line : menu) EXPECT_TRUE(s->waitForText(line.row, line.col, line.text));
    std::string doubleLine;
    for (int i = 0; i < 80; ++i) doubleLine += "═";
    EXPECT_EQ(s->row(6), doubleLine);
    // Values in the highlight colour: the sample's CONFIG.DAT has white (15)
    // for text and yellow (DOS 14, the terminal's bright yellow 11) for values.
    EXPECT_EQ(s->colors(4, 26).fg, 11);
    EXPECT_EQ(s->colors(2, 18).fg, 11);
    EXPECT_EQ(s->colors(4, 1).fg, 15);
    EXPECT_EQ(s->colors(9, 24).fg, 15);
}

TEST_F(ConvertE2e, ChoiceTwoSetsTheQuotesDateAndEscKeepsIt) {
    setDate("870709");
    s->send("\r");
    ASSERT_TRUE(menuShown());
    EXPECT_EQ(quotesDateShown(), "MARKET LINK QUOTES DATE: 870709");

    // Esc part-way through a date keeps the one set before.
    setDate("8707");
    s->send("\x1b");
    ASSERT_TRUE(menuShown());
    EXPECT_EQ(quotesDateShown(), "MARKET LINK QUOTES DATE: 870709");

    // A month 13 is refused; the field asks again on a cleared screen.
    setDate("871301");
    s->send("\r");
    ASSERT_TRUE(s->waitForText(20, 10, "DATE INCORRECT - PLEASE ENTER AGAIN"));
    ASSERT_TRUE(s->waitForText(22, 10, "PRESS ANY KEY TO CONTINUE "));
    s->send("x");
    ASSERT_TRUE(s->waitUntil([&] {
        return s->text(10, 10, 28) == "ENTER DATE IN YYMMDD FORMAT " && s->row(20).empty();
    })) << s->dump();
    s->send("\x1b");
    ASSERT_TRUE(menuShown());
    EXPECT_EQ(quotesDateShown(), "MARKET LINK QUOTES DATE: 870709");

    s->send("3");
    ASSERT_TRUE(waitForMainMenu(*s));
    EXPECT_TRUE(sameFiles(filesIn(disk->stocks()), before));
}

TEST_F(ConvertE2e, WeekendDateStopsTheRunAndEscLeavesEveryFile) {
    setDate("870711");  // a Saturday: taken here, refused by the run
    s->send("\r");
    ASSERT_TRUE(menuShown());
    EXPECT_EQ(quotesDateShown(), "MARKET LINK QUOTES DATE: 870711");

    s->send("1");
    ASSERT_TRUE(s->waitForText(1, 1, "DATE FOR MARKET LINK QUOTES CANNOT BE SATURDAY OR SUNDAY"));
    ASSERT_TRUE(s->waitForText(10, 10, "ENTER CORRECT DATE IN YYMMDD FORMAT "));
    EXPECT_TRUE(s->waitUntil([&] { return s->cursorRow() == 10 && s->cursorCol() == 46; }))
        << s->dump();
    s->send("\x1b");
    ASSERT_TRUE(waitForMainMenu(*s));

    // Every file as it was, byte for byte, and no file more.
    EXPECT_TRUE(sameFiles(filesIn(disk->stocks()), before));
    EXPECT_TRUE(sameFiles(filesIn(disk->stocks()), filesIn(sampleStocksDir())));
}

}  // namespace
}  // namespace bvl::e2e
