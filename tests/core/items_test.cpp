#include "items.h"

#include <gtest/gtest.h>

namespace bvl {
namespace {

TEST(Items, TextSkipsLeadingBlanksAndRunsToCommaOrLineEnd) {
    ItemStream in("  IBM Corp ,  12.5 , 7\r\nNEXT\n");
    EXPECT_EQ(in.text(), "IBM Corp ");
    EXPECT_EQ(in.single(), 12.5f);
    EXPECT_EQ(in.int16(), 7);
    EXPECT_FALSE(in.atEnd());
    EXPECT_EQ(in.text(), "NEXT");
    EXPECT_TRUE(in.atEnd());
    EXPECT_FALSE(in.text());
}

TEST(Items, QuotedTextWhenAsked) {
    ItemStream in("\"IBM\" ,1\r\n");
    EXPECT_EQ(in.text(true), "IBM");
    EXPECT_EQ(in.single(), 1.0f);
    ItemStream plain("\"IBM\",1");
    EXPECT_EQ(plain.text(), "\"IBM\"");
}

TEST(Items, NumberThatIsNotANumberFails) {
    ItemStream in("abc,");
    EXPECT_FALSE(in.single());
}

TEST(Items, LinesEndInCrLfLfOrCrAndCtrlZEndsTheFile) {
    const auto lines = splitLines(
        "a\r\nb\nc\rd\x1a"
        "ignored");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, "a");
    EXPECT_EQ(lines[0].end, 3u);
    EXPECT_EQ(lines[1].text, "b");
    EXPECT_EQ(lines[2].text, "c");
    EXPECT_EQ(lines[3].text, "d");
    EXPECT_EQ(lines[3].end, 8u);
}

TEST(Items, SplitAtEveryComma) {
    const auto items = splitItems(" A, B,,C");
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(textItem(items[1]), "B");
    EXPECT_EQ(items[2], "");
}

TEST(Items, WriterJoinsWithCommasAndEndsLinesWithCrLf) {
    ItemWriter out;
    out.text("LABEL").integer(3).endLine().text("X").real(-1.5f).endLine();
    EXPECT_EQ(out.bytes(), "LABEL, 3 \r\nX,-1.5 \r\n");
}

}  // namespace
}  // namespace bvl
