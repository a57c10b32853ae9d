// QUOTES.PRN, the transfer file that Market Link leaves: records of seven
// comma-separated items, a ticker and six numbers (two unused, then high,
// low, close and volume), read one item after the other.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bvl {

inline constexpr const char* kTransferFile = "QUOTES.PRN";

struct TransferRecord {
    std::string ticker;  // as read; blanks are removed by the update
    float high = 0;
    float low = 0;
    float close = 0;
    float volume = 0;
    bool operator==(const TransferRecord&) const = default;
};

// Every record of the file's bytes, in file order, or nothing when a record
// breaks off before its seventh item or a number item is not a number: then
// no record of the file is used. A ticker may stand in double quotes. A first
// line that is a heading (see the reader) is passed over.
std::optional<std::vector<TransferRecord>> readTransferFile(std::string_view bytes);

}  // namespace bvl
