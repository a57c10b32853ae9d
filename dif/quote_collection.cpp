#include "quote_collection.h"

#include "common_screens.h"

namespace bvl {

namespace {

enum class AfterError { Skip, Abort };

AfterError quotesFileError(Console& console, const std::string& fileName) {
    console.beep();
    console.printLine("ERROR IN ACCESSING QUOTES FILE " + fileName);
    console.printLine("PRESS ENTER TO SKIP TO NEXT STOCK OR Esc TO ABORT DIF FILE CREATION ");
    for (;;) {
        const Key key = waitAnyKey(console);
        if (key == kEnter) return AfterError::Skip;
        if (key == kEsc) return AfterError::Abort;
    }
}

// Puts the quotes of one datablock that the range takes into `row`, the date
// labels too when it is the first row; gives the number taken.
int takeQuotes(const Datablock& block, const DateRange& range, size_t row, QuoteTable& table) {
    const int count = static_cast<int>(block.quotes.size());
    int taken = 0;
    for (int j = 1; j <= count; ++j) {
        const QuoteRecord& quote = block.quotes[static_cast<size_t>(j - 1)];
        if (range.mode == RangeMode::Dates) {
            if (quote.date < range.startDate) continue;
            if (quote.date > range.endDate) break;
        } else if (j < count - range.quoteNumber + 1) {
            continue;
        }
        if (taken == kMaxDifDates) break;
        const auto column = static_cast<size_t>(taken++);
        table.closes[column][row] = quote.close;
        if (row == 0) table.dates[column] = quote.date;
    }
    return taken;
}

}  // namespace

std::string periodWord(const std::string& period) {
    if (period == "W") return "WEEKLY";
    if (period == "M") return "MONTHLY";
    return "DAILY";
}

Qualification qualifyDatablock(Console& console, const DirectoryEntry& entry,
                               const DateRange& range, const std::string& referenceDate,
                               const std::string& period) {
    if (range.mode == RangeMode::Dates) {
        if (range.startDate >= entry.firstDate && range.endDate <= entry.lastDate)
            return Qualification::Accept;
        console.printLine("QUOTES FOR " + entry.ticker + " NOT WITHIN SELECTED RANGE");
        return Qualification::Skip;
    }
    if (entry.lastDate != referenceDate) {
        console.clear();
        console.beep();
        console.locate(10, 1);
        console.printLine("ALL " + periodWord(period) +
                          " DATABLOCKS MUST BE UPDATED THROUGH SAME DATE");
        console.locate(11, 1, true);
        console.print("ABORTING DIF FILE CREATION - PRESS ANY KEY TO CONTINUE ");
        waitAnyKey(console);
        return Qualification::Abort;
    }
    if (entry.quoteCount < range.quoteNumber) {
        console.printLine("SKIPPING " + entry.ticker + " - INSUFFICIENT QUOTES");
        return Qualification::Skip;
    }
    return Qualification::Accept;
}

Collection collectQuotes(Console& console, Files& files, const SelectionList& selection,
                         const DateRange& range, const std::string& period,
                         const std::string& prefix, QuoteTable& table) {
    if (selection.entries.empty()) return Collection::NoFile;
    console.clear();
    console.writeAt(25, 19, "COLLECTING DATA FOR DIF FILE - PLEASE WAIT");
    console.locate(1, 1, true);

    table = QuoteTable{};
    size_t row = 0;  // the next free stock row
    int lastTaken = 0;
    for (const SelectedDatablock& chosen : selection.entries) {
        if (row == static_cast<size_t>(kMaxDifStocks)) break;
        DirectoryEntry entry;
        entry.ticker = chosen.ticker;
        entry.period = period;
        entry.quoteCount = chosen.quoteCount;
        // The whole datablock is read before any of it goes into the table,
        // so one that fails part-way leaves nothing behind in its row.
        const auto block = readDatablock(files, prefix, entry);
        if (!block) {
            const std::string fileName = prefix + chosen.ticker + period + ".DAT";
            if (quotesFileError(console, fileName) == AfterError::Abort) return Collection::NoFile;
            continue;
        }
        table.tickers[row] = chosen.ticker;
        if (chosen.quoteCount == 0) continue;
        lastTaken = takeQuotes(*block, range, row, table);
        ++row;
    }
    table.stockCount = static_cast<int>(row);
    table.dateCount = range.mode == RangeMode::Count ? range.quoteNumber : lastTaken;
    return table.stockCount >= 1 ? Collection::Done : Collection::NoFile;
}

}  // namespace bvl
