// Small builders for the stock database tests: quotes with increasing dates,
// entries, datablock files as bytes, and a look at a drive's files.
#pragma once

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "stock_database.h"
#include "test_machine.h"

namespace bvl::test {

// The date of quote i: 28 days a month, twelve months a year, from 860101.
inline std::string dateOf(int i) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d%02d%02d", 86 + i / 336, (i / 28) % 12 + 1, i % 28 + 1);
    return text;
}

inline QuoteRecord quoteOf(int i) {
    const float close = 10.0f + static_cast<float>(i) * 0.125f;
    return {dateOf(i), 1000.0f + static_cast<float>(i), close + 1, close - 1, close};
}

// Quotes first .. first + count - 1.
inline std::vector<QuoteRecord> quotesOf(int first, int count) {
    std::vector<QuoteRecord> quotes;
    for (int i = first; i < first + count; ++i) quotes.push_back(quoteOf(i));
    return quotes;
}

inline DatablockHeader headerOf(int capacity, int headroom) {
    return {capacity, headroom, 1.5f, "AUX ONE", -2.25f, "AUX TWO", 3, 0.125f};
}

// The bytes of a datablock file as this system writes it.
inline std::string datablockBytes(const DatablockHeader& header,
                                  const std::vector<QuoteRecord>& quotes) {
    std::string bytes = headerLine(header);
    for (const auto& q : quotes) bytes += quoteLine(q);
    return bytes;
}

// An entry that describes quotes first .. first + count - 1.
inline DirectoryEntry entryOf(const std::string& name, const std::string& ticker,
                              const std::string& period, int first, int count) {
    DirectoryEntry e;
    e.name = name;
    e.ticker = ticker;
    e.period = period;
    e.quoteCount = count;
    e.firstDate = count > 0 ? dateOf(first) : "000000";
    e.lastDate = count > 0 ? dateOf(first + count - 1) : kNoQuotesDate;
    e.auxNumber = 2.5f;
    e.auxText = "AUX " + ticker;
    return e;
}

// The names of the files in a host directory (temporary files included).
inline std::vector<std::string> fileNames(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace bvl::test
