// The trace of a rewrite at capacity that STOCK.DIR missed, and files that
// come close to it but must not be taken for it.
#include "reconcile_entry.h"

#include <gtest/gtest.h>

#include "fault_support.h"

namespace bvl::faults {
namespace {

// The entry of a datablock whose 60 quotes end on 870709, capacity 60,
// headroom 10, and the bytes its file holds after one more quote for 870710.
struct Rewrite {
    // STOCK.DIR's outdated view: it knows nothing of the quote that caused the rewrite.
    DirectoryEntry entry;
    std::vector<QuoteRecord> kept;  // the newest 50 of the 61
    DatablockHeader header{60, 10, 1.5f, "AUX", -2, "", 0, 0};

    // At 60 and 10 there are 61 dates. The entry covers the first 60, through 870709, and the file
    // keeps the last 50, through 870710, so the 11 oldest are gone.
    explicit Rewrite(int capacity = 60, int headroom = 10) {
        header.capacity = capacity;
        header.headroom = headroom;
        auto all = quotesOn(datesEndingOn("870710", capacity + 1));
        // The last quote but one gives the entry its last date, because the newest is in the file
        // alone.
        entry = {"AAA CORP", "AAA", "D", capacity, all.front().date, all[all.size() - 2].date,
                 0,          ""};
        kept.assign(all.end() - (capacity - headroom), all.end());
    }
    // Built anew from the header and kept quotes on each call, so a case that changes either must
    // call it again to change the file's bytes.
    std::string bytes() const {
        std::string text = headerLine(header);
        for (const auto& q : kept) text += quoteLine(q);
        return text;
    }
};

TEST(ReconcileEntry, TheExactTraceOfARewriteRebuildsTheEntryFromTheFile) {
    // With 50 and 0 the count stays at 50 and only the dates move. With 265 and 20 it falls to
    // 245.
    for (const auto& [capacity, headroom] : {std::pair{60, 10}, {50, 0}, {265, 20}}) {
        const Rewrite r(capacity, headroom);
        const auto rebuilt = entryAfterRewrite(r.entry, r.bytes());
        ASSERT_TRUE(rebuilt) << capacity << "/" << headroom;
        DirectoryEntry expected = r.entry;
        expected.quoteCount = capacity - headroom;
        expected.firstDate = r.kept.front().date;
        expected.lastDate = "870710";
        EXPECT_EQ(*rebuilt, expected) << capacity << "/" << headroom;
    }
}

TEST(ReconcileEntry, AFileThatIsNotExactlySuchATraceIsNeverTaken) {
    struct Case {
        const char* what;
        void (*change)(Rewrite&, std::string& bytes);
    };
    // Each case starts from a valid trace and spoils one thing. The replaced quote text keeps its
    // length of six characters, and "870708X" matches no date yet sorts before 870709, so the file
    // still holds newer quotes.
    const Case cases[] = {
        {"a line after the kept quotes",
         [](Rewrite&, std::string& b) { b += "870713, 1 , 2 , 1 , 2 \r\n"; }},
        {"a quote not written by this system",
         [](Rewrite&, std::string& b) { b.replace(b.find(" 1011 "), 6, "1011.0"); }},
        {"LF line ends",
         [](Rewrite&, std::string& b) {
             for (size_t at; (at = b.find('\r')) != std::string::npos;) b.erase(at, 1);
         }},
        {"one quote fewer than capacity less headroom",
         [](Rewrite& r, std::string& b) {
             // Leaves 49 quotes under a header that still calls for 60 - 10 = 50.
             r.kept.erase(r.kept.begin());
             b = r.bytes();
         }},
        {"a capacity above 265, which a rewrite never writes",
         [](Rewrite& r, std::string& b) {
             // 300 - 250 is still 50, the number of quotes kept, so the capacity alone is out of
             // line.
             r.header.capacity = 300;
             r.header.headroom = 250;
             b = r.bytes();
         }},
        {"dates out of order",
         [](Rewrite& r, std::string& b) {
             // Swapping two inner dates leaves the count and the first and last dates right, so
             // only a check of the order throughout can notice.
             std::swap(r.kept[3].date, r.kept[4].date);
             b = r.bytes();
         }},
        {"the entry's last date not in the file",
         [](Rewrite& r, std::string&) { r.entry.lastDate = "870708X"; }},
        {"nothing newer than the entry's last date",
         [](Rewrite& r, std::string&) { r.entry.lastDate = "870710"; }},
        {"too few quotes counted for a rewrite",
         [](Rewrite& r, std::string&) { r.entry.quoteCount = 10; }},
        {"the entry's first date after the file's first",
         [](Rewrite& r, std::string&) { r.entry.firstDate = "870601"; }},
        {"an entry without quotes",
         [](Rewrite& r, std::string&) {
             r.entry.lastDate = kNoQuotesDate;
             r.entry.quoteCount = 0;
         }},
        {"an entry that reads its file as it stands",
         [](Rewrite& r, std::string&) {
             // Count, first date and last date now all agree with the file, so there is nothing to
             // rebuild.
             r.entry.quoteCount = 50;
             r.entry.firstDate = r.kept.front().date;
             r.entry.lastDate = "870710";
         }},
    };
    for (const auto& c : cases) {
        Rewrite r;
        // Taken before the change, so cases that touch only the entry are tried against the bytes
        // of a true trace.
        std::string bytes = r.bytes();
        c.change(r, bytes);
        EXPECT_FALSE(entryAfterRewrite(r.entry, bytes)) << c.what;
    }
}

TEST(ReconcileEntry, ReadsTheFileOnceAndGivesItsHeader) {
    test::TestMachine m;
    const Rewrite r;
    m.write(m.driveC, "AAAD.DAT", r.bytes());
    DirectoryEntry entry = r.entry;
    m.files.failOperation(0);
    const auto read = reconcileEntry(m.files, "C:", entry);
    // Finding the trace and returning the header must cost a single read, so a rebuild adds no
    // file operation.
    EXPECT_EQ(m.files.operationCount(), kRead);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->header, r.header);
    EXPECT_TRUE(read->rebuilt);
    // The entry passed in is changed in place, and the result keeps its earlier state in saved.
    EXPECT_EQ(read->saved, r.entry);
    EXPECT_EQ(entry.quoteCount, 50);

    // An empty file, a header line cut short and three NUL bytes. The last needs its length given,
    // as a string built from the literal alone would end at the first NUL.
    for (const std::string& bytes :
         {std::string(), std::string(" 60 , 10 \r\n"), std::string("\0\0\0", 3)}) {
        m.write(m.driveC, "AAAD.DAT", bytes);
        DirectoryEntry same = r.entry;
        EXPECT_FALSE(reconcileEntry(m.files, "C:", same)) << bytes.size();
        // A failed read of the header must leave the caller's entry as it was.
        EXPECT_EQ(same, r.entry);
    }
    DirectoryEntry missing = r.entry;
    // No datablock was written for this ticker, so the read itself fails.
    missing.ticker = "NONE";
    EXPECT_FALSE(reconcileEntry(m.files, "C:", missing));
}

}  // namespace
}  // namespace bvl::faults
