/*
 * Decides whether a datablock may take part, and later fills the quote table from the chosen
 * files. Qualification looks at the directory entry alone. Collection opens the database anew,
 * looks up each chosen ticker again and reads its file through a callback that stops once the
 * range is satisfied. Table rows are handed out one after the other, and the counts are set at the
 * end.
 */
#include "quote_collection.h"

#include "common_screens.h"
#include "database.h"
#include "menu_choice.h"
#include "quote_reader.h"
#include "start_up.h"

namespace bvl {

namespace {

enum class AfterError { Skip, Abort };

AfterError quotesFileError(Console& console, const std::string& fileName) {
    console.beep();
    console.printLine("ERROR IN ACCESSING QUOTES FILE " + fileName);
    console.printLine("PRESS ENTER TO SKIP TO NEXT STOCK OR Esc TO ABORT DIF FILE CREATION ");
    // Enter is the one choice offered, so an answer without a value stands for Esc and becomes
    // Abort.
    const auto skip =
        menuChoice(console, {.choices = "\r", .beepOnRefusal = false, .echo = ChoiceEcho::None});
    return skip ? AfterError::Skip : AfterError::Abort;
}

// The quotes of one datablock that the range takes, read from its file as
// far as the range needs: in dates mode up to the first record after the
// end date, in count mode up to the last counted record; at most 100.
// Nothing when the file cannot be read that far.
std::optional<std::vector<QuoteRecord>> takeQuotes(Files& files, const std::string& fileName,
                                                   int quoteCount, const DateRange& range,
                                                   NameLookup lookup) {
    std::vector<QuoteRecord> taken;
    // The position of the record in the file, from 1; it also counts the records that are passed
    // over.
    int j = 0;
    const bool read = readQuotes(
        files, fileName, quoteCount,
        [&](const QuoteRecord& quote) {
            ++j;
            if (range.mode == RangeMode::Dates) {
                // Answering true passes over the record and reads on. The first record after the
                // end date stops the reading, which relies on the file being in date order.
                if (quote.date < range.startDate) return true;
                if (quote.date > range.endDate) return false;
            } else if (j < quoteCount - range.quoteNumber + 1) {
                // With 250 quotes and 100 asked for, records below 151 are passed over and 151 to
                // 250 are taken.
                return true;
            }
            // Dates mode has no other limit: a 101st matching record ends the reading, and the
            // earliest 100 stay.
            if (taken.size() == static_cast<size_t>(kMaxDifDates)) return false;
            taken.push_back(quote);
            return true;
        },
        lookup);
    // A stop asked for by the callback also counts as a successful read, so nothing is returned
    // only when the file failed or ended too early.
    if (!read) return std::nullopt;
    return taken;
}

}  // namespace

// There is no failure case: a period that is neither weekly nor monthly counts as daily.
std::string periodWord(const std::string& period) {
    if (period == kWeekly) return "WEEKLY";
    if (period == kMonthly) return "MONTHLY";
    return "DAILY";
}

Qualification qualifyDatablock(Console& console, const DirectoryEntry& entry,
                               const DateRange& range, const std::string& referenceDate,
                               const std::string& period) {
    if (range.mode == RangeMode::Dates) {
        // Both ends must fit: the range 870105 to 870330 is refused for a datablock that begins on
        // 870106.
        if (range.startDate >= entry.firstDate && range.endDate <= entry.lastDate)
            return Qualification::Accept;
        console.printLine("QUOTES FOR " + entry.ticker + " NOT WITHIN SELECTED RANGE");
        return Qualification::Skip;
    }
    // Count mode counts back from the last quote, and the date labels come from the first stock
    // alone. Different last dates would put closes under the wrong label, so one datablock out of
    // step ends the export instead of being skipped.
    if (entry.lastDate != referenceDate) {
        console.clear();
        console.beep();
        console.locate(10, 1);
        console.printLine("ALL " + periodWord(period) +
                          " DATABLOCKS MUST BE UPDATED THROUGH SAME DATE");
        console.promptAt(11, 1, "ABORTING DIF FILE CREATION - PRESS ANY KEY TO CONTINUE ");
        waitAnyKey(console);
        return Qualification::Abort;
    }
    // In count mode the table gets quoteNumber dates for each stock, and a shorter datablock could
    // not fill its row.
    if (entry.quoteCount < range.quoteNumber) {
        console.printLine("SKIPPING " + entry.ticker + " - INSUFFICIENT QUOTES");
        return Qualification::Skip;
    }
    return Qualification::Accept;
}

Collection collectQuotes(Console& console, Files& files, const SelectionList& selection,
                         const DateRange& range, const std::string& period,
                         const std::string& prefix, QuoteTable& table) {
    // Nothing selected ends here, before the screen is cleared or the database is opened.
    if (selection.entries.empty()) return Collection::NoFile;
    console.clear();
    console.writeAt(25, 19, "COLLECTING DATA FOR DIF FILE - PLEASE WAIT");
    console.locate(1, 1, true);

    // The quotes are taken under the database's shared lock, each datablock
    // with its entry as STOCK.DIR holds it now: another program may have
    // updated the database since the directory was shown.
    const auto reading = DatabaseReading::open(files, prefix);
    // The error of a failed open is carried into the same result as a failed directory read, so
    // one check covers both.
    const auto directory =
        reading ? reading->directory() : Result<StockDirectory, DatabaseFault>(reading.error());
    if (!directory) {
        if (directory.error() == DatabaseFault::InUse) {
            console.printLine("DATABASE IN USE BY ANOTHER PROGRAM");
        } else if (directory.error() == DatabaseFault::ChangedSince) {
            const auto [first, second] = changedSinceLines(files, prefix);
            console.printLine(first);
            console.printLine(second);
        } else
            console.printLine("CANNOT ACCESS DATABASE ON DRIVE " + prefix);
        console.print("ABORTING DIF FILE CREATION - PRESS ANY KEY TO CONTINUE ");
        waitAnyKey(console);
        return Collection::NoFile;
    }

    table = QuoteTable{};
    size_t row = 0;  // the next free stock row
    int lastTaken = 0;
    // Taken by value, as the quote count is brought up to date below without changing the
    // selection.
    for (SelectedDatablock chosen : selection.entries) {
        if (row == static_cast<size_t>(kMaxDifStocks)) break;
        const auto at = findEntry(*directory, chosen.ticker, period);
        // Count mode works out its first record from this number, so it has to match the file as
        // it stands now, not as it was when the ticker was chosen.
        if (at) chosen.quoteCount = directory->entries[*at].quoteCount;
        const auto named = datablockFileName(prefix, chosen.ticker, period);
        const NameLookup lookup =
            at ? datablockLookup(*directory, directory->entries[*at]) : NameLookup::Full;
        // A ticker that gives no file name or has left the directory is handled like a file that
        // cannot be read.
        const auto quotes = named && at
                                ? takeQuotes(files, *named, chosen.quoteCount, range, lookup)
                                : std::nullopt;
        if (!quotes) {
            const std::string fileName = datablockNameAsTyped(prefix, chosen.ticker, period);
            if (quotesFileError(console, fileName) == AfterError::Abort) return Collection::NoFile;
            continue;
        }
        table.tickers[row] = chosen.ticker;
        // The row is not advanced, so the next datablock overwrites this ticker. If none follows,
        // it lies beyond stockCount and is not written out.
        if (chosen.quoteCount == 0) continue;
        // takeQuotes holds at most kMaxDifDates records, which keeps k within the table.
        for (size_t k = 0; k < quotes->size(); ++k) {
            table.closes[k][row] = (*quotes)[k].close;
            if (row == 0) table.dates[k] = (*quotes)[k].date;
        }
        lastTaken = static_cast<int>(quotes->size());
        ++row;
    }
    table.stockCount = static_cast<int>(row);
    table.dateCount = range.mode == RangeMode::Count ? range.quoteNumber : lastTaken;
    // If each chosen datablock was left out or empty, there is no row and the run ends without a
    // file.
    return table.stockCount >= 1 ? Collection::Done : Collection::NoFile;
}

}  // namespace bvl
