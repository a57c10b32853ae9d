// The weekend rule of a datablock's own lines: a daily quote on a Saturday or
// a Sunday is a finding on its line; weekly and monthly quotes may stand on
// any day.
#include "datablock_findings.h"

#include <gtest/gtest.h>

namespace bvl {
namespace {

std::string datablockOn(const std::vector<std::string>& dates) {
    std::string bytes = " 265 , 20 , 0 ,0, 0 ,0, 0 , 0 \r\n";
    for (const auto& date : dates) bytes += date + ", 1000 , 21 , 19 , 20 \r\n";
    return bytes;
}

TEST(DatablockFindings, ADailyQuoteOnAWeekendDayIsAFindingOnItsLine) {
    const struct {
        std::vector<std::string> dates;
        std::string period;
        std::vector<LineFinding> found;
    } cases[] = {
        {{"870605", "870608"}, "D", {}},
        {{"870605", "870606"}, "D", {{3, "a daily quote on a Saturday (870606)"}}},
        {{"870605", "870607"}, "D", {{3, "a daily quote on a Sunday (870607)"}}},
        {{"870606", "870607", "870608"},
         "D",
         {{2, "a daily quote on a Saturday (870606)"}, {3, "a daily quote on a Sunday (870607)"}}},
        {{"870606", "870607"}, "W", {}},
        {{"870531", "870630"}, "M", {}},
    };
    for (const auto& c : cases) {
        const auto lines = examineDatablock(datablockOn(c.dates), c.period);
        EXPECT_EQ(lines.findings, c.found) << c.period << " " << c.dates.back();
        EXPECT_EQ(lines.quotes.size(), c.dates.size());
    }
}

}  // namespace
}  // namespace bvl
