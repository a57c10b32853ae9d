// QUOTES.PRN as any bytes: the reader never fails in another way than by
// giving nothing, gives finite numbers only, and records written out as
// Market Link writes them read back to the same records, as written (a real
// of seven significant digits is the form's own precision).
#include <cmath>
#include <string>

#include "fuzz_check.h"
#include "numbers.h"
#include "transfer_file.h"

using bvl::fuzz::check;

namespace {

// A ticker that a written record carries unchanged: printable, no blank,
// no comma and no double quote.
bool plain(const std::string& ticker) {
    if (ticker.empty()) return false;
    for (const char ch : ticker)
        if (ch <= ' ' || ch > '~' || ch == ',' || ch == '"') return false;
    return true;
}

std::string written(const std::vector<bvl::TransferRecord>& records) {
    std::string bytes;
    for (const auto& r : records)
        bytes += r.ticker + ",0,0," + bvl::realItem(r.high) + "," + bvl::realItem(r.low) + "," +
                 bvl::realItem(r.close) + "," + bvl::realItem(r.volume) + "\r\n";
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto records = bvl::readTransferFile(bvl::fuzz::bytesOf(data, size));
    if (!records) return 0;
    bool allPlain = true;
    for (const auto& r : *records) {
        check(std::isfinite(r.high) && std::isfinite(r.low) && std::isfinite(r.close) &&
                  std::isfinite(r.volume),
              "finite numbers");
        allPlain = allPlain && plain(r.ticker);
    }
    if (!allPlain) return 0;
    const auto again = bvl::readTransferFile(written(*records));
    check(again.has_value(), "written records read back");
    check(again->size() == records->size(), "as many records");
    for (size_t i = 0; i < again->size(); ++i)
        check((*again)[i].ticker == (*records)[i].ticker, "the same tickers");
    check(written(*again) == written(*records), "the same numbers as written");
    return 0;
}
