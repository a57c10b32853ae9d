// bvl prn: a Market Link file (QUOTES.PRN) for one date from CSV files of
// quotes, ready for the update (BVLQT's choice 1, or bvl update).
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "bvl_command.h"
#include "command_line.h"
#include "csv_quotes.h"
#include "items.h"
#include "state_files.h"

namespace bvl::cli {

namespace {

// Turns CSV quotes for one day into a Market Link file. The arguments are checked first, down to
// whether the output is one of the inputs; then each CSV file is read into a DayQuotes, which
// gathers quotes, notes, problems and the securities left out. Those are reported on standard
// error and give a status, and the writing step passes that status on or replaces it with a
// failure. A bad row or file thus costs only its own quotes, while too many or no quotes stop the
// writing altogether.
constexpr size_t kMostRecords = 120;  // the records the update holds

// The last list holds the options that are followed by a value. The short and long output options
// are separate names there, so prnCommand has to look up both.
const CommandSyntax kPrn{
    "prn",
    "Usage: bvl prn --date DATE [-o FILE] [--ticker NAME] [--suffix TEXT]\n"
    "               [--date-format M/D/YYYY|D/M/YYYY] [--separator CHAR] CSV-FILE...\n",
    "Writes a Market Link file for DATE (1987-07-10, 19870710 or 870710; the\n"
    "years 1985-1999) from CSV files of quotes: one record per security with a\n"
    "row for that date, in the order met, into FILE (replaced whole, keeping\n"
    "its mode; a new one gets 0666 less the umask), or to standard output\n"
    "(without -o, or -o -). The update then adds it with that date as quotes\n"
    "date: bvl update --date DATE, or BVLQT after choice 2 has set it.\n"
    "\n"
    "A file's first row names its columns, in any case, with or without angle\n"
    "brackets (<DATE>): date, high, low, close and volume (or vol) are needed;\n"
    "open, adj close and others are not used; a period (or per) column passes\n"
    "over the rows of another period than daily. A ticker or symbol column\n"
    "gives each row's security; without one the file's name does (IBM.csv, or\n"
    "IBM_D.csv as bvl csv writes it). Tickers are upper-cased and their blanks\n"
    "removed. bvl csv's weekly and monthly files (TICKER_W.csv, TICKER_M.csv)\n"
    "and its directory.csv are passed over.\n"
    "\n"
    "The separator is the one of , ; tab | that the header line holds most;\n"
    "where it is not a comma, a decimal comma is read (47,875). Quoted fields,\n"
    "a byte order mark and CR LF are read. Dates as 1987-07-10 (a time and a\n"
    "zone behind it passed over), 19870710, 870710, 10.07.1987, or 7/10/1987\n"
    "where a day above 12 in the file tells the order. Rows without numbers\n"
    "(null, empty, -) are passed over and counted.\n"
    "\n"
    "A security with no readable row for DATE is left out and named on\n"
    "standard error, as is every row that cannot be read (file:line, the\n"
    "column and its text): a number that is none, too large for a datablock\n"
    "or negative, a high below the low.\n"
    "Status: 0 every security written, 1 some left out or refused (or more\n"
    "than 120, which a Market Link file cannot hold: nothing written; or FILE\n"
    "may not be written), 2 bad arguments (FILE one of the CSV files among\n"
    "them).\n"
    "\n"
    "Options:\n"
    "      --date DATE    the date of the quotes to write\n"
    "  -o, --output FILE  the Market Link file (-: standard output, as without\n"
    "                     it; never one of the CSV files)\n"
    "      --ticker NAME  NAME is the ticker of every row (one CSV-FILE only)\n"
    "      --suffix TEXT  TEXT is removed from the end of every ticker, in any\n"
    "                     case: --suffix .US makes AA.US AA, --suffix _US makes\n"
    "                     aa_us_d.csv AA\n"
    "      --date-format M/D/YYYY|D/M/YYYY  the order of dates with slashes,\n"
    "                     where no day above 12 in the file tells it\n"
    "      --separator CHAR  the separator of every CSV-FILE (one character,\n"
    "                     or tab), where the header line does not show it\n"
    "  -h, --help         shows this help\n",
    {},
    1,
    1000000,
    "no CSV-FILE given",
    {"--date", "-o", "--output", "--ticker", "--suffix", "--date-format", "--separator"}};

// Whether two paths name the same file (device and inode).
bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    // stat follows symbolic links, so a link to a CSV file counts as that file. When either path
    // cannot be looked up the answer is false, which lets an output that does not exist yet
    // through.
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

// Why an existing file may not be replaced by this user: none when it may.
// Root may write any file, but a file that no one may write (0444) was made
// so on purpose, and is kept.
std::optional<std::string> notWritable(const std::string& file) {
    struct stat st {};
    // A file that cannot be looked up, a new one for instance, is not refused here; writing it
    // then shows whether it can be made.
    if (::stat(file.c_str(), &st) != 0) return std::nullopt;
    char mode[8];
    // The mask leaves at most four octal digits, so the text and its end mark fit the 8 bytes: a
    // read-only file gives 0444.
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    // Comes before the access check because that check lets root through whatever the mode bits
    // say.
    if ((st.st_mode & 0222) == 0)
        return std::string("the file may not be written (mode ") + mode + ")";
    // AT_EACCESS asks for the effective user, the same one the message names; without it the real
    // user would be checked.
    if (::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0) {
        const struct passwd* user = ::getpwuid(::geteuid());
        // A user without a passwd entry is given by number, so the message reads "by user of id
        // 1000".
        const std::string name =
            user ? std::string(user->pw_name) : "of id " + std::to_string(::geteuid());
        return "permission denied: the file may not be written by user " + name + " (mode " + mode +
               ")";
    }
    return std::nullopt;
}

// One line per quote, in the order given: ticker, open, 0, high, low, close, volume. The order of
// the calls is the layout of the record, so swapping two of them swaps the fields.
std::string transferText(const std::vector<DayQuotes::Quote>& quotes) {
    ItemWriter out;
    for (const auto& q : quotes) {
        // The two numbers after the ticker are read and not used: the open,
        // and 0.
        out.text(q.ticker).real(q.open).real(0);
        out.real(q.high).real(q.low).real(q.close).real(q.volume).endLine();
    }
    return out.bytes();
}

// How the CSV files are read, from --ticker, --suffix, --date-format and
// --separator; the status after the message where one is refused.
std::optional<int> readingArguments(const Arguments& split, CsvReading& reading,
                                    std::ostream& err) {
    // Options that are not given leave the fields of `reading` at their defaults. After a refusal
    // `reading` may be partly filled, so the caller has to stop there.
    if (const auto ticker = split.value("--ticker")) {
        if (ticker->empty()) return refuseArguments(kPrn, "--ticker: an empty name", err);
        // One name for several files would put the rows of different securities under the same
        // ticker.
        if (split.operands.size() > 1)
            return refuseArguments(kPrn, "--ticker names the security of one CSV-FILE only", err);
        reading.ticker = *ticker;
    }
    if (const auto suffix = split.value("--suffix")) reading.suffix = *suffix;
    if (const auto format = split.value("--date-format")) {
        const auto order = slashOrderNamed(*format);
        if (!order)
            return refuseArguments(
                kPrn, "--date-format: '" + *format + "' is neither M/D/YYYY nor D/M/YYYY", err);
        reading.slashOrder = *order;
    }
    if (const auto separator = split.value("--separator")) {
        // The second text is a backslash and a t, as typed in a quoted shell argument; a real tab
        // character is taken by the one-character case below. Size counts bytes, so an empty text
        // or a character of several bytes is refused, as are the double quote and the newline.
        if (*separator == "tab" || *separator == "\\t")
            reading.separator = '\t';
        else if (separator->size() == 1 && (*separator)[0] != '"' && (*separator)[0] != '\n')
            reading.separator = (*separator)[0];
        else
            return refuseArguments(
                kPrn, "--separator: '" + *separator + "' is not one character (or tab)", err);
    }
    return std::nullopt;
}

// Every CSV file given, read into the day's quotes (bvl csv's files of
// other periods passed over).
void readCsvFiles(const std::vector<std::string>& operands, DayQuotes& day) {
    for (const auto& operand : operands) {
        const std::filesystem::path path = operand;
        const std::string fileName = path.filename().string();
        // Decided by the name alone, before the file is opened, so a weekly file that does not
        // exist is passed over without a problem being noted.
        if (notDailyQuotes(fileName)) continue;
        // The try stands inside the loop so that a file that fails is noted in `day` and the files
        // after it are still read.
        try {
            const auto bytes = host::readFile(path);
            if (!bytes)
                day.unreadable(operand, "no such file");
            else
                day.read(operand, fileName, *bytes);
        } catch (const FileError& error) {
            day.unreadable(operand, error.what());
        }
    }
}

// The notes, the problems and the securities left out, on stderr; the
// status they make.
int reportReading(const DayQuotes& day, const std::string& iso, std::ostream& err) {
    // Notes leave the status at done; one problem or one security left out makes it failed, though
    // the quotes that were read can still be written.
    int status = kDone;
    for (const auto& note : day.notes()) err << "bvl prn: " << note << "\n";
    for (const auto& problem : day.problems()) {
        err << "bvl prn: " << problem << "\n";
        status = kFailed;
    }
    for (const auto& ticker : day.leftOut()) {
        err << "bvl prn: " << ticker << ": no readable row for " << iso << "; left out\n";
        status = kFailed;
    }
    return status;
}

// The Market Link file written to `output` (none or "-": standard output);
// `status` as the reading left it, or the failure.
int writeQuotes(const std::vector<DayQuotes::Quote>& quotes,
                const std::optional<std::string>& output, const std::string& iso, int status,
                std::ostream& out, std::ostream& err) {
    // Checked before anything is built or opened, so an existing output file keeps its contents.
    // With 120 quotes the writing goes on, with 121 it is refused.
    if (quotes.size() > kMostRecords) {
        err << "bvl prn: " << quotes.size() << " securities have quotes for " << iso
            << "; a Market Link file holds at most " << kMostRecords << ": nothing written\n";
        return kFailed;
    }
    // Fails even when the reading found no problem, so an existing file is not replaced by an
    // empty one.
    if (quotes.empty()) {
        err << "bvl prn: no security has a row for " << iso << ": nothing written\n";
        return kFailed;
    }
    const std::string bytes = transferText(quotes);
    // Only the records go out here, without the closing message, which would otherwise end up in
    // the data of whoever reads standard output.
    if (!output || *output == "-") {
        out << bytes;
        return status;
    }
    // Asked before the replacement, so that a file whose mode forbids writing is refused with its
    // mode and user named.
    if (const auto unwritable = notWritable(*output)) {
        err << "bvl prn: " << *output << ": " << *unwritable << "; nothing written\n";
        return kFailed;
    }
    try {
        host::replaceFile(host::absolutePath(*output), bytes);
    } catch (const FileError& error) {
        err << "bvl prn: " << error.what() << "; nothing written\n";
        return kFailed;
    }
    // Reached only when the file has been replaced. The status returned may still be a failure,
    // when some rows or securities were left out.
    out << "bvl prn: " << quotes.size() << " record" << (quotes.size() == 1 ? "" : "s") << " for "
        << iso << " written to " << *output << "\n";
    return status;
}

}  // namespace

// Everything that can be refused from the arguments is refused before a CSV file is read; from
// there on the status comes from the reading and the writing.
int prnCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const Parsed parsed = parseArguments(args, kPrn, out, err);
    if (!parsed.arguments) return parsed.status;
    const Arguments& split = *parsed.arguments;
    const auto dateText = split.value("--date");
    if (!dateText) return refuseArguments(kPrn, "no --date given", err);
    std::string why;
    // Gives the YYMMDD form whichever way the date was typed: 1987-07-10 and 19870710 both become
    // 870710. The later parseDateText calls take this text and are dereferenced unchecked, which
    // relies on it being a date of the calendar.
    const auto date = quotesDateArgument(*dateText, why);
    if (!date) {
        err << "bvl prn: --date: " << why << "\n";
        return kBadArguments;
    }
    auto output = split.value("-o");
    // When both forms are given, the long one wins.
    if (const auto longForm = split.value("--output")) output = longForm;
    if (output && output->empty()) {
        err << "bvl prn: -o: an empty file name\n";
        return kBadArguments;
    }
    CsvReading reading;
    if (const auto refused = readingArguments(split, reading, err)) return *refused;
    // Has to come before the reading and the writing, as replacing the file would destroy the
    // input. Every operand is compared, also those later passed over by name.
    if (output && *output != "-") {
        for (const auto& operand : split.operands)
            if (sameFile(*output, operand)) {
                err << "bvl prn: -o " << *output << " is the CSV file " << operand
                    << ": a Market Link file never replaces its own input; nothing written\n";
                return kBadArguments;
            }
    }
    DayQuotes day(*parseDateText(*date), reading);
    readCsvFiles(split.operands, day);
    // Made from the parsed date, so messages show 1987-07-10 even when 870710 was typed.
    const std::string iso = isoText(*parseDateText(*date));
    const int status = reportReading(day, iso, err);
    return writeQuotes(day.quotes(), output, iso, status, out, err);
}

}  // namespace bvl::cli
