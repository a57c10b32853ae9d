/*
 * Moves the stock database between its text files and memory, giving failures back as a
 * DatabaseFault where the file layer throws FileError. Reads take a whole file through readText
 * and then parse it; text that does not parse becomes Damaged. Writes have the file's complete
 * bytes ready before Files::replace is called, so content that cannot be formed leaves the old
 * file untouched. appendQuotes joins the two: it plans against the bytes on disk, applies the plan
 * and changes the entry in memory last. No state is kept between calls; the directory belongs to
 * the caller.
 */
#include "stock_database.h"

#include "database_files.h"
#include "stock_text.h"

namespace bvl {

using namespace stock_text;

namespace {

// Catches FileError alone, so the readers below need no try block and can pass the fault on as it
// is.
Result<std::string, DatabaseFault> readText(Files& files, const std::string& name,
                                            NameLookup lookup = NameLookup::Full) {
    try {
        std::string bytes = files.readAll(name, lookup);
        return bytes;
    } catch (const FileError& error) {
        return databaseFaultOf(error);
    }
}

}  // namespace

Result<StockDirectory, DatabaseFault> loadDirectory(Files& files, std::string_view prefix) {
    const auto bytes = readText(files, std::string(prefix) + "STOCK.DIR");
    if (!bytes) return bytes.error();
    auto directory = parseDirectory(*bytes);
    // Besides malformed lines, this covers a count outside 0 to 75, fewer lines than the count
    // promises, and a NUL within the counted part.
    if (!directory) return DatabaseFault::Damaged;
    return std::move(*directory);
}

Result<Done, DatabaseFault> saveDirectory(Files& files, std::string_view prefix,
                                          const StockDirectory& directory) {
    const auto bytes = directoryFileBytes(directory);
    if (!bytes) return bytes.error();
    try {
        files.replace(std::string(prefix) + "STOCK.DIR", *bytes);
        return Done{};
    } catch (const FileError& error) {
        return databaseFaultOf(error);
    }
}

Result<DatablockHeader, DatabaseFault> readDatablockHeader(Files& files, std::string_view prefix,
                                                           std::string_view ticker,
                                                           std::string_view period,
                                                           NameLookup lookup) {
    const auto name = datablockFileName(prefix, ticker, period);
    if (!name) return DatabaseFault::BadName;
    const auto bytes = readText(files, *name, lookup);
    if (!bytes) return bytes.error();
    // With a count of 0 just the first line is split and parsed, so the header still reads when
    // the quote lines behind it are damaged.
    auto parsed = parseDatablockBytes(*bytes, 0);
    if (!parsed) return DatabaseFault::Damaged;
    return parsed->datablock.header;
}

Result<Datablock, DatabaseFault> readDatablock(Files& files, std::string_view prefix,
                                               const DirectoryEntry& entry, NameLookup lookup) {
    const auto name = datablockFileName(prefix, entry.ticker, entry.period);
    if (!name) return DatabaseFault::BadName;
    const auto bytes = readText(files, *name, lookup);
    if (!bytes) return bytes.error();
    auto parsed = parseDatablockBytes(*bytes, entry.quoteCount);
    if (!parsed) return DatabaseFault::Damaged;
    return parsed->datablock;
}

Result<Done, DatabaseFault> writeDatablock(Files& files, std::string_view prefix,
                                           std::string_view ticker, std::string_view period,
                                           const Datablock& datablock, NameLookup lookup,
                                           DirectoryFlush flush) {
    // Tested here as well as in writeDatablockBytes, so that a bad name is reported ahead of any
    // fault in the datablock's content.
    if (!datablockFileName(prefix, ticker, period)) return DatabaseFault::BadName;
    const auto bytes = datablockFileBytes(datablock);
    if (!bytes) return bytes.error();
    return writeDatablockBytes(files, prefix, ticker, period, *bytes, lookup, flush);
}

Result<Done, DatabaseFault> writeDatablockBytes(Files& files, std::string_view prefix,
                                                std::string_view ticker, std::string_view period,
                                                const std::string& bytes, NameLookup lookup,
                                                DirectoryFlush flush) {
    const auto name = datablockFileName(prefix, ticker, period);
    if (!name) return DatabaseFault::BadName;
    try {
        files.replace(*name, bytes, lookup, flush);
        return Done{};
    } catch (const FileError& error) {
        return databaseFaultOf(error);
    }
}

Result<Done, DatabaseFault> appendQuotes(Files& files, std::string_view prefix,
                                         StockDirectory& directory, size_t position,
                                         const std::vector<QuoteRecord>& quotes) {
    if (position >= directory.entries.size()) return DatabaseFault::BadName;
    // Succeeds without opening the file, so a missing or damaged datablock goes unnoticed here.
    if (quotes.empty()) return Done{};
    DirectoryEntry& entry = directory.entries[position];
    const auto name = datablockFileName(prefix, entry.ticker, entry.period);
    if (!name) return DatabaseFault::BadName;
    // Worked out once from the whole directory and used for both the read and the write, so that
    // the plan is applied to the file it was made from.
    const NameLookup lookup = datablockLookup(directory, entry);
    for (const auto& q : quotes)
        if (!itemsOf(q)) return DatabaseFault::Unwritable;
    const auto bytes = readText(files, *name, lookup);
    if (!bytes) return bytes.error();
    auto plan = planAppend(*bytes, entry, quotes);
    if (!plan) return plan.error();
    try {
        applyAppend(files, *name, *plan, lookup);
    } catch (const FileError& error) {
        return databaseFaultOf(error);
    }
    // Reached after the file has taken the quotes; on any earlier return the entry still describes
    // the old file. STOCK.DIR itself is not written here: until the caller saves the directory,
    // the entry on disk keeps its old count and dates.
    entry = plan->entry;
    return Done{};
}

}  // namespace bvl
