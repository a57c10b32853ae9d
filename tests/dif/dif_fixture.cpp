#include "dif_fixture.h"

#include <cstdio>

namespace bvl::test {

// Quote 40 is 870213: 40 / 28 = 1 gives month 2, and the remainder 12 gives day 13. Months stay
// within the year up to quote 335, which is 871228.
std::string quoteDate(int i) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "87%02d%02d", i / 28 + 1, i % 28 + 1);
    return buf;
}

std::vector<QuoteRecord> makeQuotes(int n, float base, int first) {
    std::vector<QuoteRecord> quotes;
    for (int i = 0; i < n; ++i) {
        // Steps of a quarter are exact in a float, so tests can compare printed closes as texts.
        const float close = base + 0.25f * static_cast<float>(i);
        quotes.push_back({quoteDate(first + i), 1000, close + 1, close - 1, close});
    }
    return quotes;
}

DifDatabase& DifDatabase::add(const std::string& ticker, const std::string& period,
                              const std::vector<QuoteRecord>& quotes, bool withFile) {
    DirectoryEntry entry;
    entry.name = "STOCK " + ticker;
    entry.ticker = ticker;
    entry.period = period;
    // The count follows the quotes even without a file, which lets a test pair an entry with a
    // missing or different file.
    entry.quoteCount = static_cast<int>(quotes.size());
    entry.firstDate = quotes.empty() ? kNoQuotesDate : quotes.front().date;
    entry.lastDate = quotes.empty() ? kNoQuotesDate : quotes.back().date;
    directory.entries.push_back(entry);
    if (withFile) {
        std::string bytes = headerLine(DatablockHeader{});
        for (const auto& q : quotes) bytes += quoteLine(q);
        files_.emplace_back(ticker + period + ".DAT", bytes);
    }
    return *this;
}

DifDatabase& DifDatabase::addEmpty(const std::string& ticker, const std::string& period) {
    return add(ticker, period, {});
}

DifDatabase& DifDatabase::addDaily(int n, int quotes) {
    for (int i = 1; i <= n; ++i) {
        char ticker[24];
        std::snprintf(ticker, sizeof ticker, "T%02d", i);
        add(ticker, "D", makeQuotes(quotes, static_cast<float>(i)));
    }
    return *this;
}

void DifDatabase::install(TestMachine& m) const {
    m.writeConfig("C:", "0");
    m.write(m.driveC, "STOCK.DIR", directoryText(directory));
    for (const auto& [name, bytes] : files_) m.write(m.driveC, name, bytes);
}

std::vector<std::string> fileLines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find("\r\n", start);
        // A last line without CR LF is kept, while a final CR LF adds no empty line.
        if (end == std::string::npos) end = bytes.size();
        lines.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

int frameWith(const RunResult& run, int row, int col, const std::string& text) {
    // The index may reach frames.size(), one past the stored frames, so a result is not always
    // usable on run.frames.
    for (size_t i = 0; i <= run.frames.size(); ++i) {
        if (run.screenAt(i).text(row, col, static_cast<int>(text.size())) == text)
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace bvl::test
