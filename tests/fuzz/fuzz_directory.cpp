// STOCK.DIR as any bytes: the reader never fails other than by giving
// nothing, and what it reads, this system writes back stably.
#include "fuzz_check.h"
#include "stock_database.h"

using bvl::fuzz::check;

// Parses the input, writes the result out as text and parses that text again, then compares the
// two directories field by field and the two texts byte for byte.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto directory = bvl::parseDirectory(bvl::fuzz::bytesOf(data, size));
    if (!directory) return 0;
    check(directory->entries.size() <= static_cast<size_t>(bvl::kMaxEntries), "at most 75 entries");
    // The input need not equal this text; only from the first writing on must nothing change any
    // more.
    const std::string written = bvl::directoryText(*directory);
    const auto again = bvl::parseDirectory(written);
    check(again.has_value(), "own output reads back");
    // Must hold before the loop below, which uses the first directory's count to index both lists
    // of entries.
    check(again->entries.size() == directory->entries.size(), "same number of entries");
    check(again->label == directory->label, "label carried");
    check(again->unread == directory->unread, "what follows the entries carried");
    for (size_t i = 0; i < directory->entries.size(); ++i) {
        const auto& a = directory->entries[i];
        const auto& b = again->entries[i];
        check(a.name == b.name && a.ticker == b.ticker && a.period == b.period &&
                  a.quoteCount == b.quoteCount && a.firstDate == b.firstDate &&
                  a.lastDate == b.lastDate && a.auxText == b.auxText,
              "texts and counts carried");
    }
    check(bvl::directoryText(*again) == written, "own output stable byte for byte");
    return 0;
}
