// A datablock file as any bytes, examined line by line as bvl check does,
// as a daily and as a weekly datablock, and its quotes held against
// themselves as the daily quotes of a weekly and a monthly datablock: no
// crash, and what the examination says agrees with itself.
#include <algorithm>

#include "datablock_findings.h"
#include "fuzz_check.h"
#include "items.h"

using bvl::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = bvl::fuzz::bytesOf(data, size);
    const size_t lines = bvl::splitLines(bytes).size();
    for (const char* period : {"D", "W"}) {
        const bvl::DatablockLines found = bvl::examineDatablock(bytes, period);
        check(found.quotes.size() <= found.quoteLines, "no more quotes than quote lines");
        check(found.quoteLines + 1 <= std::max<size_t>(lines, 1), "quote lines within the file");
        for (const auto& f : found.findings)
            check(f.line >= 1 && static_cast<size_t>(f.line) <= std::max<size_t>(lines, 1) &&
                      !f.text.empty(),
                  "each finding on a line of the file, with words");
        if (found.inOrder) {
            check(found.allRead && found.header, "in order only when every line reads");
            check(found.quotes.size() == found.quoteLines, "every quote line read");
            for (size_t i = 1; i < found.quotes.size(); ++i)
                check(found.quotes[i - 1].date < found.quotes[i].date, "dates rising");
        }
        if (found.allRead && found.header) {
            for (const auto& q : found.quotes)
                check(bvl::isCalendarDate(q.date), "every date read is a day of the calendar");
        }
        std::vector<int> numbers;
        for (size_t i = 0; i < found.quotes.size(); ++i) numbers.push_back(static_cast<int>(i) + 2);
        for (const char* of : {"W", "M"})
            for (const auto& f :
                 bvl::periodDisagreements(of, found.quotes, numbers, found.quotes, "FUZZD.DAT"))
                check(f.line >= 2 && static_cast<size_t>(f.line) <= found.quotes.size() + 1,
                      "a disagreement on a quote's line");
    }
    return 0;
}
