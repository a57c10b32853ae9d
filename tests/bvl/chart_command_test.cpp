// bvl chart over the sample and small databases: the SVG read back (its
// points are the quotes, its labels the range's dates and round prices),
// the PNG decoded, the character form against a kept picture, the
// refusals, and a database that is only read.
#include <cairo.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <regex>

#include "chart_text.h"
#include "command_line.h"
#include "state_fixture.h"
#include "stock_database.h"

namespace bvl {
namespace {

namespace fs = std::filesystem;
using test::bvlRun;
using test::StateHome;
using test::TestMachine;

// The value is taken with no test for failure, so the file has to be there: callers pass a name
// just listed in a directory, or an output that the run before should have written.
std::string readText(const fs::path& file) {
    return host::readFile(file).value();
}

// The sample's quotes of AA, daily, as the datablock file holds them.
std::vector<QuoteRecord> sampleQuotes(const std::string& file, int count) {
    // parseDatablock needs the number of quotes beside the text, so the caller gives it; for AA's
    // daily file it is 200, the count the chart itself reports.
    return parseDatablock(readText(test::sampleStocks() / file), count).value().quotes;
}

// The values of attribute `name` of every element `element` of class `role`.
std::vector<std::string> attributes(const std::string& svg, const std::string& element,
                                    const std::string& role, const std::string& name) {
    std::vector<std::string> out;
    // The class has to be the element's first attribute, one space after its name. [^>]* stops at
    // the end of the tag, so a match can't run on into the next element.
    const std::regex tag("<" + element + " class=\"" + role + "\"[^>]*>");
    // The leading space makes the whole attribute name count: asking for "series" would not match
    // inside data-series.
    const std::regex attribute(" " + name + "=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), tag); it != std::sregex_iterator();
         ++it) {
        std::smatch m;
        // The match results point into the searched string, so the tag needs a named copy that
        // lives until m[1] has been read.
        const std::string text = it->str();
        // An element without the attribute is left out, so the result can be shorter than the
        // number of elements; the rest keep the order of the document.
        if (std::regex_search(text, m, attribute)) out.push_back(m[1]);
    }
    return out;
}

// The texts of every <text> of class `role`.
std::vector<std::string> texts(const std::string& svg, const std::string& role) {
    std::vector<std::string> out;
    // The text is captured up to the next '<' and returned as written, with entities left
    // undecoded. A text holding a nested element would not match.
    const std::regex tag("<text class=\"" + role + "\"[^>]*>([^<]*)</text>");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), tag); it != std::sregex_iterator();
         ++it)
        out.push_back((*it)[1]);
    return out;
}

// Splits a polyline's list at blanks and each pair at its comma: "10,20 30,40.5" gives (10, 20)
// and (30, 40.5). A pair must have no blank inside it.
std::vector<std::pair<double, double>> points(const std::string& list) {
    std::vector<std::pair<double, double>> out;
    std::istringstream in(list);
    std::string pair;
    while (in >> pair) {
        const auto comma = pair.find(',');
        out.push_back({std::stod(pair.substr(0, comma)), std::stod(pair.substr(comma + 1))});
    }
    return out;
}

// Every file of a directory: its bytes and its modification time.
std::map<std::string, std::pair<std::string, long>> stamped(const fs::path& dir) {
    // Keyed by name, so two snapshots compare equal whatever order the directory was listed in,
    // and an added or removed file shows as a difference.
    std::map<std::string, std::pair<std::string, long>> out;
    for (const auto& name : host::fileNames(dir)) {
        // Zeroed first, so that a failed stat leaves a time of 0 and not whatever was on the
        // stack.
        struct stat st {};
        ::stat((dir / name).c_str(), &st);
        // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005. A file
        // rewritten with the same bytes within the same second can therefore still be told apart.
        out[name] = {readText(dir / name), st.st_mtim.tv_sec * 1000000000L + st.st_mtim.tv_nsec};
    }
    return out;
}

// A fresh home and machine for each test, so no test sees the files or outputs of another.
class BvlChart : public ::testing::Test {
  protected:
    StateHome state;
    TestMachine m;
    fs::path stocks;
    void SetUp() override {
        // The sample has to be in place before any test reads through stocks, which is only a path
        // into it.
        test::putSample(m);
        stocks = m.driveC / "STOCKS";
    }
};

// The plotted close, read back through the price axis's own labels, is
// every quote of the datablock in order; the labels are the round prices
// around the range and the months and years its dates cover.
TEST_F(BvlChart, TheSvgPlotsTheQuotesInOrderOnLabelledAxes) {
    // The output goes outside the STOCKS directory, or the snapshots below would differ by the
    // chart's own file.
    const fs::path svgFile = m.root / "aa.svg";
    // Taken before the run; the same call afterwards is compared with it.
    const auto before = stamped(stocks);
    const auto got = bvlRun({"chart", "AA", "-o", svgFile.string(), stocks.string()});
    // An assertion that ends the test, since everything below reads the file a failed run would
    // not have written.
    ASSERT_EQ(got.status, 0) << got.err;
    EXPECT_EQ(got.out,
              "bvl chart: 200 quotes of AA, D drawn into " + svgFile.string() + " (960 x 540)\n");
    EXPECT_EQ(stamped(stocks), before);  // read only: every file's bytes and time
    const std::string svg = readText(svgFile);
    // Only the start of the root element is compared, which leaves the attributes after the height
    // free to change.
    EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"960\" height=\"540\""),
              std::string::npos);
    EXPECT_EQ(texts(svg, "title"), std::vector<std::string>{"AA  Daily  ALUMINUM CO OF AMERICA"});
    EXPECT_EQ(texts(svg, "subtitle"), std::vector<std::string>{"1986-09-24 to 1987-07-09"});

    const auto quotes = sampleQuotes("AAD.DAT", 200);
    // Start values beyond the sample's prices on either side, so the first close replaces both.
    double lowest = 1e9, highest = -1e9;
    for (const auto& q : quotes)
        lowest = std::min<double>(lowest, q.close), highest = std::max<double>(highest, q.close);
    const auto labels = texts(svg, "price");
    EXPECT_EQ(labels,
              (std::vector<std::string>{"40", "41", "42", "43", "44", "45", "46", "47", "48"}));
    // The labels run upwards, so the first is the price at the bottom of the axis and the last the
    // one at the top.
    const double bottom = std::stod(labels.front()), top = std::stod(labels.back());
    const double step = std::stod(labels[1]) - bottom;
    // The axis must be tight as well as wide enough. With labels 40 to 48 and a step of 1, the
    // lowest close has to lie from 40 up to but not including 41, and the highest above 47 and up
    // to 48.
    EXPECT_TRUE(bottom <= lowest && lowest < bottom + step) << lowest;
    EXPECT_TRUE(top >= highest && highest > top - step) << highest;
    // September has no label although the range begins on 1986-09-24; the first label is that of
    // the first full month.
    EXPECT_EQ(texts(svg, "month"), (std::vector<std::string>{"Oct", "Nov", "Dec", "Jan", "Feb",
                                                             "Mar", "Apr", "May", "Jun", "Jul"}));
    EXPECT_EQ(texts(svg, "year"), (std::vector<std::string>{"1986", "1987"}));

    // The grid line of each label gives the scale.
    const auto gridY = attributes(svg, "line", "price-grid", "y1");
    // Grid lines and labels are paired by position, so their numbers must agree before the first
    // and last lines can stand for the lowest and highest price.
    ASSERT_EQ(gridY.size(), labels.size());
    // SVG heights grow downwards, so yBottom is the larger number. The formula below needs no
    // special case for that: both of its differences are negative and the signs cancel.
    const double yBottom = std::stod(gridY.front()), yTop = std::stod(gridY.back());
    const auto lines = attributes(svg, "polyline", "close", "points");
    ASSERT_EQ(lines.size(), 1u);
    const auto plotted = points(lines[0]);
    // The loop uses one index for both lists, so a difference in length has to stop the test here.
    ASSERT_EQ(plotted.size(), quotes.size());
    for (size_t i = 0; i < plotted.size(); ++i) {
        // Turns a height back into a price. If 40 stood at y 500 and 48 at y 100, a point at y 300
        // would read 40 + (-200 / -400) * 8 = 44.
        const double value =
            bottom + (plotted[i].second - yBottom) / (yTop - yBottom) * (top - bottom);
        EXPECT_NEAR(value, quotes[i].close, 0.01) << "quote " << i + 1 << " " << quotes[i].date;
        // The first point has no predecessor. From the second on, x must strictly grow, so two
        // quotes sharing a position fail as well as two out of order.
        if (i > 0) {
            EXPECT_GT(plotted[i].first, plotted[i - 1].first);
        }
    }
}

TEST_F(BvlChart, FromAndToKeepTheQuotesOfTheRange) {
    const fs::path svgFile = m.root / "part.svg";
    // Mixes the accepted forms on purpose: one date with dashes, one as six digits, the ticker in
    // lower case and after the options.
    const auto got = bvlRun({"chart", "--from", "1987-01-01", "--to", "870331", "aa", "-o",
                             svgFile.string(), stocks.string()});
    ASSERT_EQ(got.status, 0) << got.err;
    const std::string svg = readText(svgFile);
    size_t inRange = 0;
    // The dates are six digits, year first, so comparing them as text orders them by time within
    // the century. Both ends of the range count as inside.
    for (const auto& q : sampleQuotes("AAD.DAT", 200))
        inRange += q.date >= "870101" && q.date <= "870331";
    EXPECT_EQ(points(attributes(svg, "polyline", "close", "points")[0]).size(), inRange);
    EXPECT_EQ(texts(svg, "month"), (std::vector<std::string>{"Jan", "Feb", "Mar"}));
    EXPECT_EQ(texts(svg, "year"), std::vector<std::string>{"1987"});
    // The subtitle names the first quote drawn, 1987-01-02, and not the 1987-01-01 that was asked
    // for.
    EXPECT_EQ(texts(svg, "subtitle"), std::vector<std::string>{"1987-01-02 to 1987-03-31"});
}

TEST_F(BvlChart, BarsAndASecondTickerScaledTo100) {
    const fs::path svgFile = m.root / "two.svg";
    auto got = bvlRun({"chart", "AA", "--compare", "ALD", "-o", svgFile.string(), stocks.string()});
    ASSERT_EQ(got.status, 0) << got.err;
    std::string svg = readText(svgFile);
    // The series numbers show the drawing order: 0 for the ticker given first, 1 for the one after
    // --compare.
    const auto lines = attributes(svg, "polyline", "close", "data-series");
    EXPECT_EQ(lines, (std::vector<std::string>{"0", "1"}));
    EXPECT_NE(texts(svg, "subtitle")[0].find("each close scaled to 100"), std::string::npos);
    EXPECT_NE(texts(svg, "title")[0].find("AA  Daily  ALUMINUM CO OF AMERICA  vs  ALD  Daily"),
              std::string::npos);
    // Both start at 100: their first points stand at the same height.
    const auto first = points(attributes(svg, "polyline", "close", "points")[0]);
    const auto second = points(attributes(svg, "polyline", "close", "points")[1]);
    const double firstOfSecond = second.front().second;
    // ALD's quotes begin later than AA's: at the height AA had at 100.
    EXPECT_NEAR(firstOfSecond, first.front().second, 0.01);
    // Both series share one time axis, so the later start of ALD must show as a larger x, not as a
    // line stretched over the full width.
    EXPECT_GT(second.front().first, first.front().first);

    // Writes over the file of the first run, so svg has to be read again before the checks below.
    got = bvlRun({"chart", "AA", "--bars", "-o", svgFile.string(), stocks.string()});
    ASSERT_EQ(got.status, 0) << got.err;
    svg = readText(svgFile);
    // One polyline for each quote, and the close line is replaced by the bars, not drawn along
    // with them.
    EXPECT_EQ(attributes(svg, "polyline", "bars", "points").size(), 200u);
    EXPECT_TRUE(attributes(svg, "polyline", "close", "points").empty());
}

TEST_F(BvlChart, ThePngDecodesToTheSizeAsked) {
    // The default size, then --size with its value as a separate argument, then joined by '=' and
    // with a capital X.
    const struct {
        std::vector<std::string> size;
        int width, height;
    } cases[] = {
        {{}, 960, 540}, {{"--size", "640x360"}, 640, 360}, {{"--size=1600X1000"}, 1600, 1000}};
    for (const auto& c : cases) {
        // The ending in capitals must still choose the PNG form. Each round writes over the
        // picture of the one before.
        const fs::path pngFile = m.root / "aa.PNG";
        std::vector<std::string> args{"chart", "AA", "-o", pngFile.string()};
        // The default case adds nothing here; the directory comes last in every case.
        args.insert(args.end(), c.size.begin(), c.size.end());
        args.push_back(stocks.string());
        const auto got = bvlRun(args);
        ASSERT_EQ(got.status, 0) << got.err;
        cairo_surface_t* image = cairo_image_surface_create_from_png(pngFile.c_str());
        // cairo reports a file it can't decode through the surface's status, not by a null
        // pointer, so this must hold before the pixels are touched.
        ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
        EXPECT_EQ(cairo_image_surface_get_width(image), c.width);
        EXPECT_EQ(cairo_image_surface_get_height(image), c.height);
        // The close is drawn in its colour: some pixels are of the line's blue.
        cairo_surface_flush(image);
        const unsigned char* data = cairo_image_surface_get_data(image);
        // The stride is the length of a row in bytes and may be more than 4 * width, so rows are
        // found by it and not by the width.
        const int stride = cairo_image_surface_get_stride(image);
        int blue = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                // cairo keeps a pixel as one 32-bit word in the machine's byte order, with red,
                // green and blue from bit 16 down. Reading whole words makes the shifts right on
                // either byte order.
                const std::uint32_t p =
                    reinterpret_cast<const std::uint32_t*>(data + y * stride)[x];
                // Counts little red, modest green and strong blue: 0xff1040c8 has 16, 64 and 200
                // and counts, while white fails on its red of 255.
                blue += ((p >> 16) & 0xff) < 60 && ((p >> 8) & 0xff) < 110 && (p & 0xff) > 160;
            }
        // A line across the plot should colour more than one pixel for every two columns: over 480
        // at a width of 960.
        EXPECT_GT(blue, c.width / 2) << c.width;
        cairo_surface_destroy(image);
    }
}

// Not a terminal: the character form, COLUMNS x LINES, without colour; the
// sample's AA at 80 x 24 as the kept picture shows it.
TEST_F(BvlChart, TheCharacterFormAt80x24IsTheKeptPicture) {
    ::setenv("COLUMNS", "80", 1);
    ::setenv("LINES", "24", 1);
    // No -o, so the picture comes on standard output. The two variables are removed before the
    // first assertion, as a failed ASSERT leaves the test at once and would hand the size on to
    // later tests.
    const auto got = bvlRun({"chart", "AA", stocks.string()});
    ::unsetenv("COLUMNS");
    ::unsetenv("LINES");
    ASSERT_EQ(got.status, 0) << got.err;
    // Found from the source directory, so the test can be started from anywhere.
    const fs::path kept = fs::path(BVL_SOURCE_DIR) / "tests/bvl/chart_aa_80x24.txt";
    // Compared byte for byte, trailing blanks included; on a mismatch the whole new picture is
    // printed.
    EXPECT_EQ(got.out, readText(kept)) << got.out;
    EXPECT_EQ(got.err, "");
}

TEST_F(BvlChart, BadArgumentsGiveStatusTwo) {
    const std::string dir = stocks.string();
    // Some values have the right form and are refused for what they say: 30 February, two valid
    // dates in the wrong order, a size of 99999999x500. The name .svg is an ending with nothing
    // before it.
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"chart"}, "bvl chart: no TICKER given\nUsage: bvl chart TICKER"},
        {{"chart", "AA", dir, "more"}, "bvl chart: extra operand 'more'"},
        {{"chart", "AA", "--period", "Q", dir}, "bvl chart: --period: 'Q' is not D, W or M"},
        {{"chart", "AA", "--from", "1987-02-30", dir},
         "bvl chart: --from: '1987-02-30' is not a date"},
        {{"chart", "AA", "--from", "870301", "--to", "870201", dir}, "--from comes after --to"},
        {{"chart", "AA", "-o", "aa.gif", dir}, "-o: 'aa.gif' ends neither in .svg nor in .png"},
        {{"chart", "AA", "-o", ".svg", dir}, "-o: '.svg' ends neither"},
        {{"chart", "AA", "--size", "640x360", dir}, "--size is for a file: give -o FILE"},
        {{"chart", "AA", "-o", "a.png", "--size", "100x100", dir}, "--size: '100x100' is not WxH"},
        {{"chart", "AA", "-o", "a.png", "--size", "640x", dir}, "--size: '640x' is not WxH"},
        {{"chart", "AA", "-o", "a.png", "--size", "99999999x500", dir}, "is not WxH"},
        {{"chart", "AA", "/no/such/dir"}, "bvl chart: /no/such/dir: no such directory"},
        {{"chart", "AA", "--frob", dir}, "bvl chart: unknown option '--frob'"},
    };
    for (const auto& c : cases) {
        const auto got = bvlRun(c.args);
        // Status 2 is for arguments that are wrong in themselves; a chart that fails over the data
        // gives 1, as the next test shows.
        EXPECT_EQ(got.status, 2) << c.says;
        EXPECT_NE(got.err.find(c.says), std::string::npos) << got.err;
        EXPECT_EQ(got.out, "");
    }
    // These names were given without a directory, so they would appear in the working directory; a
    // refusal has to come before the output is created.
    EXPECT_FALSE(fs::exists("aa.gif"));
    EXPECT_FALSE(fs::exists("a.png"));
}

TEST_F(BvlChart, WhatCannotBeDrawnGivesALineAndStatusOne) {
    const std::string dir = stocks.string();
    const auto out = (m.root / "x.svg").string();
    // MMM has a monthly entry but nothing to draw, so its message differs from that of ZZZ, which
    // the directory lacks. Both messages show ticker and period in capitals although they were
    // typed small.
    const struct {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{"chart", "ZZZ", dir}, "bvl chart: ZZZ, D: no such datablock in " + dir + "/STOCK.DIR\n"},
        {{"chart", "mmm", "--period", "m", dir}, "bvl chart: MMM, M: no quotes to draw\n"},
        {{"chart", "AA", "--from", "1999-01-01", "-o", out, dir},
         "bvl chart: AA, D: no quotes to draw\n"},
        {{"chart", "AA", "--compare", "ZZZ", dir}, "bvl chart: ZZZ, D: no such datablock in "},
        {{"chart", "AA", "-o", (m.root / "no/such/dir/x.svg").string(), dir},
         "; nothing written\n"},
    };
    for (const auto& c : cases) {
        const auto got = bvlRun(c.args);
        EXPECT_EQ(got.status, 1) << c.says;
        EXPECT_EQ(
            got.err.substr(0, c.says.size()) == c.says || got.err.find(c.says) != std::string::npos,
            true)
            << got.err;
        EXPECT_EQ(got.out, "");
    }
    // The run with an empty date range named this file; finding no quotes must not leave an empty
    // chart behind.
    EXPECT_FALSE(fs::exists(out));
}

// DOS stored a long ticker's file under eight characters, in any case.
TEST(BvlChartFiles, DosNamedDatablocksAreRead) {
    StateHome state;
    TestMachine m;
    std::vector<QuoteRecord> quotes;
    // The day is one digit put after "87070", so the loop can't go past 9. The closes run 11, 12,
    // 10 and round again.
    for (int d = 1; d <= 9; ++d)
        quotes.push_back({"87070" + std::to_string(d), 100.0f * d, 11, 9, 10.0f + d % 3});
    // One header line, then the quotes. Both files below get these same bytes, so only their names
    // differ.
    std::string block = headerLine(DatablockHeader{});
    for (const auto& q : quotes) block += quoteLine(q);
    // The count and the dates of each entry have to agree with the block's nine quotes from 870701
    // to 870709.
    m.write(m.driveC, "STOCK.DIR",
            directoryText({"DOS",
                           {{"LONG NAME", "LONGTICK", "D", 9, "870701", "870709", 0, ""},
                            {"LOWER", "low", "D", 9, "870701", "870709", 0, ""}}}));
    // LONGTICK fills all eight characters, so the period letter D that would follow it is cut off;
    // the short name below keeps its D.
    m.write(m.driveC, "longtick.dat", block);
    m.write(m.driveC, "LowD.Dat", block);
    for (const char* ticker : {"LONGTICK", "low"}) {
        const auto got =
            bvlRun({"chart", ticker, "-o", (m.root / "x.svg").string(), m.driveC.string()});
        EXPECT_EQ(got.status, 0) << got.err;
        EXPECT_EQ(
            points(attributes(readText(m.root / "x.svg"), "polyline", "close", "points")[0]).size(),
            9u);
    }
}

TEST(BvlChartFiles, ADatabaseInUseIsSaidSo) {
    StateHome state;
    TestMachine m;
    test::putSample(m);
    const fs::path stocks = m.driveC / "STOCKS";
    // Waits 0 ms, so the lock must be free at once. It is held for as long as the object lives,
    // which covers the run below.
    DirectoryLock held =
        Files({{'C', stocks}})
            .lock(cli::kDatabasePrefix, LockKind::Exclusive, std::chrono::milliseconds(0));
    const auto got = bvlRun({"chart", "AA", stocks.string()});
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(got.err, "bvl chart: " + stocks.string() + ": in use by another program\n");
    // A shared lock (another reader) does not keep it out.
    held = DirectoryLock();
    DirectoryLock reader =
        Files({{'C', stocks}})
            .lock(cli::kDatabasePrefix, LockKind::Shared, std::chrono::milliseconds(0));
    // The reader's lock is still held during this run, as the object lives to the end of the test.
    EXPECT_EQ(bvlRun({"chart", "AA", stocks.string()}).status, 0);
}

}  // namespace
}  // namespace bvl
