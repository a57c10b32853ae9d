#include "transfer_file.h"

#include "items.h"
#include "numbers.h"

namespace bvl {

namespace {

constexpr size_t kItemsPerRecord = 7;

bool hasLetter(std::string_view item) {
    for (char ch : item)
        if ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')) return true;
    return false;
}

// Where the records start. Some exports put a line of column names first; it
// is passed over when it has at least seven items and every one of items 2 to
// 7 is a name (it holds a letter) rather than a number. Only the first line
// can be a heading, so a damaged record anywhere else still fails the file.
size_t recordsStart(std::string_view bytes) {
    const auto lines = splitLines(bytes);
    if (lines.empty()) return 0;
    const auto items = splitItems(lines.front().text);
    if (items.size() < kItemsPerRecord) return 0;
    for (size_t i = 1; i < kItemsPerRecord; ++i)
        if (parseNumber(items[i]) || !hasLetter(items[i])) return 0;
    return lines.front().end;
}

}  // namespace

std::optional<std::vector<TransferRecord>> readTransferFile(std::string_view bytes) {
    ItemStream in(bytes.substr(recordsStart(bytes)));
    // Every record is kept, however many the file holds: none is dropped.
    std::vector<TransferRecord> records;
    while (!in.atEnd()) {
        auto ticker = in.text(true);
        if (!ticker) return std::nullopt;
        float numbers[kItemsPerRecord - 1];
        for (float& number : numbers) {
            const auto value = in.single();
            if (!value) return std::nullopt;
            number = *value;
        }
        records.push_back({std::move(*ticker), numbers[2], numbers[3], numbers[4], numbers[5]});
    }
    return records;
}

}  // namespace bvl
