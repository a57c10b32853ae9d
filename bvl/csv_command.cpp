// bvl csv: every datablock of a database as TICKER_P.csv and the directory
// as directory.csv, read under the database's shared lock so that no change
// is half seen.
#include <set>

#include "bvl_command.h"
#include "command_line.h"
#include "database.h"
#include "database_csv.h"
#include "escaped_text.h"
#include "platform/host_files.h"

namespace bvl::cli {

namespace {

constexpr const char* kCsvHelp =
    "usage: bvl csv [DATABASE-DIR] OUT-DIR\n"
    "\n"
    "Writes every datablock of the database in DATABASE-DIR (by default the one\n"
    "CONFIG.DAT in the working directory names) into OUT-DIR as TICKER_P.csv\n"
    "(P the period: D, W or M), with the header date,high,low,close,volume and\n"
    "one row per quote, oldest first; dates as 1987-07-10, numbers as stored.\n"
    "directory.csv lists every entry: name,ticker,period,count,first_date,\n"
    "last_date (the dates empty for a datablock without quotes). RFC 4180 CSV,\n"
    "UTF-8. OUT-DIR is made when it is not there; files of the same names in it\n"
    "are replaced.\n";

const char* faultText(DatabaseFault fault) {
    switch (fault) {
        case DatabaseFault::InUse:
            return "in use by another program";
        case DatabaseFault::NotFound:
            return "no STOCK.DIR";
        case DatabaseFault::NotReady:
            return "not ready";
        case DatabaseFault::Damaged:
            return "STOCK.DIR does not read";
        case DatabaseFault::Unwritable:
            return "would not read back as written";
        case DatabaseFault::BadName:
            return "an entry names no file of the database";
        case DatabaseFault::ChangedSince:
            return "a file changed since an interrupted change";
        case DatabaseFault::DiskError:
            break;
    }
    return "disk error";
}

}  // namespace

int csvCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const auto split = splitArguments(args, {"--help"}, "csv", err);
    if (!split) return kBadArguments;
    if (split->options.count("--help")) {
        out << kCsvHelp;
        return kDone;
    }
    const auto& operands = split->operands;
    if (operands.empty() || operands.size() > 2) {
        err << "bvl csv: " << (operands.empty() ? "no OUT-DIR given" : "too many arguments")
            << "\nTry 'bvl csv --help'.\n";
        return kBadArguments;
    }
    int status = kDone;
    const auto named =
        operands.size() == 2 ? std::optional<std::string>(operands[0]) : std::nullopt;
    const auto directory = databaseDirectory(named, "csv", err, status);
    if (!directory) return status;
    const std::filesystem::path outDir = host::absolutePath(operands.back());
    if (outDir == *directory) {
        err << "bvl csv: OUT-DIR is the database directory; name another one\n";
        return kBadArguments;
    }

    Files files({{'C', *directory}});
    const auto reading = DatabaseReading::open(files, kDatabasePrefix);
    auto stockDirectory =
        reading ? reading->directory() : Result<StockDirectory, DatabaseFault>(reading.error());
    if (!stockDirectory) {
        err << "bvl csv: " << directory->string() << ": " << faultText(stockDirectory.error());
        if (stockDirectory.error() == DatabaseFault::ChangedSince)
            err << " (" << journalConflict(files, kDatabasePrefix).value_or(kJournalFile)
                << "; see 'bvl journal')";
        err << "\n";
        return kFailed;
    }
    const StockDirectory& dir = *stockDirectory;
    try {
        host::makeDirectories(outDir);
    } catch (const FileError& error) {
        err << "bvl csv: " << error.what() << "\n";
        return kFailed;
    }
    int written = 0;
    std::set<std::string> names;
    for (const auto& entry : dir.entries) {
        const std::string label = dosTextUtf8(entry.ticker) + ", " + dosTextUtf8(entry.period);
        const auto name = csvFileName(entry);
        if (!name || !names.insert(*name).second) {
            err << "bvl csv: " << label
                << (name ? ": stands twice in STOCK.DIR; the first one is written"
                         : ": names no datablock file")
                << "\n";
            status = kFailed;
            continue;
        }
        std::optional<std::string> csv;
        try {
            const std::string file =
                kDatabasePrefix + datablockFileName("", entry.ticker, entry.period).value();
            // A datablock that has never had a quote needs no file.
            if (entry.quoteCount == 0 && !files.exists(file, datablockLookup(dir, entry)))
                csv = quotesCsvHeader();
            else
                csv = datablockCsv(files.readAll(file, datablockLookup(dir, entry)),
                                   entry.quoteCount);
            if (!csv) {
                err << "bvl csv: " << label << ": the datablock does not hold the "
                    << entry.quoteCount << " quotes STOCK.DIR counts\n";
                status = kFailed;
                continue;
            }
            host::replaceFile(outDir / *name, *csv);
            ++written;
        } catch (const FileError& error) {
            err << "bvl csv: " << label << ": " << error.what() << "\n";
            status = kFailed;
        }
    }
    try {
        host::replaceFile(outDir / "directory.csv", directoryCsv(dir));
    } catch (const FileError& error) {
        err << "bvl csv: " << error.what() << "\n";
        return kFailed;
    }
    out << "bvl csv: " << written << " of " << dir.entries.size()
        << " datablocks and directory.csv written to " << outDir.string() << "\n";
    return status;
}

}  // namespace bvl::cli
