/*
 * Puts the outcome of a DIF export into the history as one line, under a run named BVLXPT for the
 * database at the given prefix. A failed write gives its reason and ends there; a successful one
 * gives the file's place, the table's size, its span of dates and its tickers.
 */
#include "export_history.h"

#include "escaped_text.h"
#include "history.h"

namespace bvl {

void recordDifExport(const ChangeContext& changes, Files& files, const std::string& databasePrefix,
                     const std::string& fileName, const QuoteTable& table,
                     const Result<Done, FileError>& written) {
    HistoryRun run(changes.history, "BVLXPT", files, databasePrefix);
    if (!run.kept()) return;
    if (!written) {
        run.add("DIF export to " + dosTextUtf8(fileName) + " failed: " + written.error().what() +
                "; no file written");
        return;
    }
    std::string where = dosTextUtf8(fileName);
    try {
        where += " (" + files.resolveExisting(fileName).string() + ")";
    } catch (const FileError&) {
        // The DOS name alone then names the file in the history.
    }
    std::string tickers;
    for (int i = 0; i < table.stockCount; ++i)
        tickers += (i ? " " : "") + dosTextUtf8(table.tickers[static_cast<size_t>(i)]);
    std::string dates;
    // With no dates, dateCount - 1 would be -1 and index far outside the array, so the span is
    // left out.
    if (table.dateCount > 0)
        dates = ", " + dosTextUtf8(table.dates[0]) + " to " +
                dosTextUtf8(table.dates[static_cast<size_t>(table.dateCount - 1)]);
    run.add("DIF export written to " + where + ": " + std::to_string(table.stockCount) +
            " stocks and " + std::to_string(table.dateCount) + " dates per stock" + dates +
            (tickers.empty() ? "" : "; " + tickers));
}

}  // namespace bvl
