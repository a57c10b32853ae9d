// bvl csv: every datablock of a database as TICKER_P.csv and the directory
// as directory.csv, read under the database's shared lock so that no change
// is half seen.
#include <set>

#include "bvl_command.h"
#include "command_line.h"
#include "database.h"
#include "database_csv.h"
#include "escaped_text.h"
#include "file_words.h"
#include "state_files.h"

namespace bvl::cli {

namespace {

const CommandSyntax kCsv{
    "csv",
    "Usage: bvl csv [DATABASE-DIR] OUT-DIR\n",
    "Writes every datablock of the database in DATABASE-DIR (by default the one\n"
    "CONFIG.DAT in the working directory names) into OUT-DIR as TICKER_P.csv\n"
    "(P the period: D, W or M), with the header\n"
    "ticker,period,date,high,low,close,volume and one row per quote, oldest\n"
    "first; dates as 1987-07-10, numbers as stored. directory.csv lists every\n"
    "entry: file,name,ticker,period,count,first_date,last_date (file: its\n"
    "TICKER_P.csv; the dates empty for a datablock without quotes). RFC 4180 CSV,\n"
    "UTF-8. OUT-DIR is made when it is not there; files of the same names in it\n"
    "are replaced. OUT-DIR must name a directory: '-' is refused (./- is a\n"
    "directory of that name).\n"
    "\n"
    "Options:\n"
    "  -h, --help  shows this help\n",
    {},
    1,
    2,
    "no OUT-DIR given",
};

// What the command is asked to do.
struct CsvRequest {
    std::filesystem::path directory;  // the database's
    std::filesystem::path outDir;     // where the CSV files go
};

// The arguments and the directories they name; nothing, with `status` set,
// when the command ends here.
std::optional<CsvRequest> parseCsv(const std::vector<std::string>& args, std::ostream& out,
                                   std::ostream& err, int& status) {
    const Parsed parsed = parseArguments(args, kCsv, out, err);
    status = parsed.status;
    if (!parsed.arguments) return std::nullopt;
    const auto& operands = parsed.arguments->operands;
    // The CSV files are many: there is no standard output to write them to.
    if (operands.back() == "-") {
        status = refuseArguments(
            kCsv, "OUT-DIR must be a directory, not '-' (./- names a directory called -)", err);
        return std::nullopt;
    }
    const auto named =
        operands.size() == 2 ? std::optional<std::string>(operands[0]) : std::nullopt;
    const auto directory = databaseDirectory(named, "csv", err, status);
    if (!directory) return std::nullopt;
    const std::filesystem::path outDir = host::absolutePath(operands.back());
    if (outDir == *directory) {
        err << "bvl csv: OUT-DIR is the database directory; name another one\n";
        status = kBadArguments;
        return std::nullopt;
    }
    return CsvRequest{*directory, outDir};
}

// Writes the CSV file of one entry into OUT-DIR; false, with the reason told,
// when it is not written (a name that stands twice or names no file, a
// datablock that does not read). `names` holds the files written so far. A
// file of OUT-DIR that cannot be written throws FileError.
bool writeEntryCsv(Files& files, const StockDirectory& dir, const DirectoryEntry& entry,
                   const std::filesystem::path& outDir, std::set<std::string>& names,
                   std::ostream& err) {
    const std::string label = dosTextUtf8(entry.ticker) + ", " + dosTextUtf8(entry.period);
    const auto name = csvFileName(entry);
    if (!name || !names.insert(*name).second) {
        err << "bvl csv: " << label
            << (name ? ": stands twice in STOCK.DIR; the first one is written"
                     : ": names no datablock file")
            << "\n";
        return false;
    }
    std::optional<std::string> csv;
    try {
        const std::string file = kDatabasePrefix + entryFileName(entry).value();
        // A datablock that has never had a quote needs no file.
        if (entry.quoteCount == 0 && !files.exists(file, datablockLookup(dir, entry)))
            csv = quotesCsvHeader();
        else
            csv = datablockCsv(entry, files.readAll(file, datablockLookup(dir, entry)),
                               entry.quoteCount);
        if (!csv) {
            err << "bvl csv: " << label << ": the datablock does not hold the " << entry.quoteCount
                << " quotes STOCK.DIR counts\n";
            return false;
        }
    } catch (const FileError& error) {
        err << "bvl csv: " << label << ": " << hostFileText(files, error) << "\n";
        return false;
    }
    host::replaceFile(outDir / *name, *csv);
    return true;
}

}  // namespace

int csvCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    int status = kDone;
    const auto request = parseCsv(args, out, err, status);
    if (!request) return status;
    const auto& [directory, outDir] = *request;

    Files files({{'C', directory}});
    const auto reading = DatabaseReading::open(files, kDatabasePrefix);
    auto stockDirectory =
        reading ? reading->directory() : Result<StockDirectory, DatabaseFault>(reading.error());
    if (!stockDirectory) {
        if (const auto cause = faultCauseText(files, stockDirectory.error());
            cause && stockDirectory.error() == DatabaseFault::DiskError) {
            err << "bvl csv: " << *cause << journalLeftNote(files, stockDirectory.error()) << "\n";
            return kFailed;
        }
        err << "bvl csv: " << directory.string() << ": " << faultText(stockDirectory.error());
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
        // A file of OUT-DIR that cannot be written (a read-only directory, a
        // full disk) stops the work at once: the others would fail alike.
        try {
            if (writeEntryCsv(files, dir, entry, outDir, names, err))
                ++written;
            else
                status = kFailed;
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
