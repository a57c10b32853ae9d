/*
 * Checks reading and writing of comma-separated lines at byte level. An ItemStream is read in
 * order, each read going on where the last one stopped, so the expectations depend on their
 * sequence. The splitters are given a whole text or line at once, and the writer's output is
 * compared byte for byte.
 */
#include "items.h"

#include <gtest/gtest.h>

namespace bvl {
namespace {

TEST(Items, TextSkipsLeadingBlanksAndRunsToCommaOrLineEnd) {
    ItemStream in("  IBM Corp ,  12.5 , 7\r\nNEXT\n");
    // Only leading blanks go: the one before the comma stays in the text.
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
    // The blank between the closing quote and the comma must go too, or the next read would not
    // give 1.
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
    // The end is the offset just past the line's terminator; Ctrl-Z is not counted, so "d" at
    // offset 7 ends at 8.
    EXPECT_EQ(lines[3].end, 8u);
}

TEST(Items, LineEndsOfEveryKindInAnyOrderAndAtMostTheLinesAskedFor) {
    struct Case {
        std::string bytes;
        size_t most;
        std::vector<std::string> lines;
        std::vector<size_t> ends;
    };
    // CR LF is one end but LF CR is two: "x\n\ry\r" gives an empty line ending at 3. A terminator
    // at the very end starts no further line.
    const Case cases[] = {
        {"\r\r\n\n", SIZE_MAX, {"", "", ""}, {1, 3, 4}},
        {"x\n\ry\r", SIZE_MAX, {"x", "", "y"}, {2, 3, 5}},
        {"one\rtwo\rthree\nfour\r\nfive",
         SIZE_MAX,
         {"one", "two", "three", "four", "five"},
         {4, 8, 14, 20, 24}},
        {"a\nb\nc\n", 2, {"a", "b"}, {2, 4}},
        {"a\nb", 0, {}, {}},
        {std::string(5000, 'q') + "\r" + std::string(3, 'r'),
         SIZE_MAX,
         {std::string(5000, 'q'), "rrr"},
         {5001, 5004}},
    };
    for (const auto& c : cases) {
        const auto lines = splitLines(c.bytes, c.most);
        std::vector<std::string> texts;
        std::vector<size_t> ends;
        for (const auto& line : lines) {
            texts.emplace_back(line.text);
            ends.push_back(line.end);
        }
        EXPECT_EQ(texts, c.lines) << testing::PrintToString(c.bytes.substr(0, 40));
        EXPECT_EQ(ends, c.ends) << testing::PrintToString(c.bytes.substr(0, 40));
    }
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
    // A number takes a sign place, blank when positive, and a blank after it.
    EXPECT_EQ(out.bytes(), "LABEL, 3 \r\nX,-1.5 \r\n");
}

}  // namespace
}  // namespace bvl
