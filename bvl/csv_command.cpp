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

const CommandSpec kCsv{
    "csv",
    "usage: bvl csv [DATABASE-DIR] OUT-DIR\n",
    "Writes every datablock of the database in DATABASE-DIR (by default the one\n"
    "CONFIG.DAT in the working directory names) into OUT-DIR as TICKER_P.csv\n"
    "(P the period: D, W or M), with the header\n"
    "ticker,period,date,high,low,close,volume and one row per quote, oldest\n"
    "first; dates as 1987-07-10, numbers as stored. directory.csv lists every\n"
    "entry: file,name,ticker,period,count,first_date,last_date (file: its\n"
    "TICKER_P.csv; the dates empty for a datablock without quotes). RFC 4180 CSV,\n"
    "UTF-8. OUT-DIR is made when it is not there; files of the same names in it\n"
    "are replaced.\n",
    {},
    1,
    2,
    "no OUT-DIR given",
};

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
    const Parsed parsed = parseArguments(args, kCsv, out, err);
    if (!parsed.arguments) return parsed.status;
    const auto& operands = parsed.arguments->operands;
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
                csv = datablockCsv(entry, files.readAll(file, datablockLookup(dir, entry)),
                                   entry.quoteCount);
            if (!csv) {
                err << "bvl csv: " << label << ": the datablock does not hold the "
                    << entry.quoteCount << " quotes STOCK.DIR counts\n";
                status = kFailed;
                continue;
            }
        } catch (const FileError& error) {
            err << "bvl csv: " << label << ": " << error.what() << "\n";
            status = kFailed;
            continue;
        }
        // A file of OUT-DIR that cannot be written (a read-only directory, a
        // full disk) stops the work at once: the others would fail alike.
        try {
            host::replaceFile(outDir / *name, *csv);
            ++written;
        } catch (const FileError& error) {
            err << "bvl csv: " << error.what() << "; stopped: " << written << " of "
                << dir.entries.size() << " datablocks written\n";
            return kFailed;
        }
    }
    try {
        host::replaceFile(outDir / "directory.csv", directoryCsv(dir));
    } catch (const FileError& error) {
        err << "bvl csv: " << error.what() << "; " << written << " of " << dir.entries.size()
            << " datablocks written, directory.csv not\n";
        return kFailed;
    }
    out << "bvl csv: " << written << " of " << dir.entries.size()
        << " datablocks and directory.csv written to " << outDir.string() << "\n";
    return status;
}

}  // namespace bvl::cli
