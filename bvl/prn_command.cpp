// bvl prn: a Market Link file (QUOTES.PRN) for one date from CSV files of
// quotes, ready for the update (BVLQT's choice 1, or bvl update).
#include <filesystem>

#include "bvl_command.h"
#include "command_line.h"
#include "csv_quotes.h"
#include "items.h"
#include "state_files.h"

namespace bvl::cli {

namespace {

constexpr size_t kMostRecords = 120;  // the records the update holds

const CommandSyntax kPrn{
    "prn",
    "Usage: bvl prn --date DATE [-o FILE] CSV-FILE...\n",
    "Writes a Market Link file for DATE (1987-07-10, 19870710 or 870710; the\n"
    "years 1985-1999) from CSV files of quotes: one record per security with a\n"
    "row for that date, in the order met, into FILE (replaced whole), or to\n"
    "standard output (without -o, or -o -). The update then adds it with\n"
    "that date as quotes date: bvl update --date DATE, or BVLQT after choice\n"
    "2 has set it.\n"
    "\n"
    "A file's first row names its columns, in any case: date, high, low,\n"
    "close and volume are needed; open, adj close and others are not used.\n"
    "A ticker or symbol column gives each row's security; without one the\n"
    "file's name does (IBM.csv, or IBM_D.csv as bvl csv writes it). Tickers\n"
    "are upper-cased and their blanks removed. bvl csv's weekly and monthly\n"
    "files (TICKER_W.csv, TICKER_M.csv) and its directory.csv are passed over.\n"
    "\n"
    "A security with no readable row for DATE is left out and named on\n"
    "standard error, as is every row that cannot be read (file:line).\n"
    "Status: 0 every security written, 1 some left out or refused (or more\n"
    "than 120, which a Market Link file cannot hold: nothing written),\n"
    "2 bad arguments.\n"
    "\n"
    "Options:\n"
    "      --date DATE    the date of the quotes to write\n"
    "  -o, --output FILE  the file to write (-: standard output, as without it)\n"
    "  -h, --help         shows this help\n",
    {},
    1,
    1000000,
    "no CSV-FILE given",
    {"--date", "-o", "--output"}};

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

}  // namespace

int prnCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const Parsed parsed = parseArguments(args, kPrn, out, err);
    if (!parsed.arguments) return parsed.status;
    const Arguments* split = &*parsed.arguments;
    auto value = [&](const char* name) -> std::optional<std::string> {
        const auto found = split->values.find(name);
        if (found == split->values.end()) return std::nullopt;
        return found->second;
    };
    const auto dateText = value("--date");
    if (!dateText) return refuseArguments(kPrn, "no --date given", err);
    std::string why;
    const auto date = quotesDateArgument(*dateText, why);
    if (!date) {
        err << "bvl prn: --date: " << why << "\n";
        return kBadArguments;
    }
    auto output = value("-o");
    if (const auto longForm = value("--output")) output = longForm;
    if (output && output->empty()) {
        err << "bvl prn: -o: an empty file name\n";
        return kBadArguments;
    }

    DayQuotes day(*parseDateText(*date));
    for (const auto& operand : split->operands) {
        const std::filesystem::path path = operand;
        const std::string fileName = path.filename().string();
        if (notDailyQuotes(fileName)) continue;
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

    int status = kDone;
    for (const auto& problem : day.problems()) {
        err << "bvl prn: " << problem << "\n";
        status = kFailed;
    }
    const std::string iso = isoText(*parseDateText(*date));
    for (const auto& ticker : day.leftOut()) {
        err << "bvl prn: " << ticker << ": no readable row for " << iso << "; left out\n";
        status = kFailed;
    }
    const auto quotes = day.quotes();
    if (quotes.size() > kMostRecords) {
        err << "bvl prn: " << quotes.size() << " securities have quotes for " << iso
            << "; a Market Link file holds at most " << kMostRecords << ": nothing written\n";
        return kFailed;
    }
    if (quotes.empty()) {
        err << "bvl prn: no security has a row for " << iso << ": nothing written\n";
        return kFailed;
    }
    const std::string bytes = transferText(quotes);
    if (!output || *output == "-") {
        out << bytes;
        return status;
    }
    try {
        host::replaceFile(host::absolutePath(*output), bytes);
    } catch (const FileError& error) {
        err << "bvl prn: " << error.what() << "; nothing written\n";
        return kFailed;
    }
    out << "bvl prn: " << quotes.size() << " record" << (quotes.size() == 1 ? "" : "s") << " for "
        << iso << " written to " << *output << "\n";
    return status;
}

}  // namespace bvl::cli
