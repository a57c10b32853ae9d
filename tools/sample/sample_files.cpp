/*
 * Writes a finished Sample in two independent ways: writeSample puts the configuration,
 * datablocks, directory and transfer file through Files, and writeCsvQuotes writes text files to a
 * host directory. The helpers above them turn records, prices and dates into the bytes each format
 * needs. Both stop at the first failure and return false with a reason, leaving in place what was
 * already written. Only a FileError is caught; other exceptions pass to the caller.
 */
#include "sample_files.h"

#include <cstdio>

#include "items.h"
#include "mbf.h"
#include "platform/host_files.h"

namespace bvl::sample {

namespace {

constexpr int kConfigRecords = 5;
constexpr size_t kRecordSize = 128;

// Records 2-4 and the unused bytes stay zero; record 1 is laid out by
// saveConfig, record 5 holds the serial number.
void writeConfig(Files& files, const ConfigRecord& config) {
    // Lays down all 5 * 128 = 640 bytes first, so that the later steps only fill in single
    // records.
    files.replace(kConfigFile, std::string(kConfigRecords * kRecordSize, '\0'));
    // A false result becomes a FileError, so writeSample reports it through the same catch as the
    // other file errors.
    if (!saveConfig(files, config))
        throw FileError(FileFault::IoError, std::string(kConfigFile) + ": record 1 not written");
    std::string record5(kRecordSize, '\0');
    const MbfBytes serial = doubleToMbf(config.serialNumber);
    for (size_t i = 0; i < serial.size(); ++i) record5[i] = static_cast<char>(serial[i]);
    files.writeRecord(kConfigFile, kConfigRecords, record5);
}

std::string transferText(const std::vector<TransferLine>& lines) {
    ItemWriter out;
    for (const auto& line : lines) {
        out.text(line.ticker).real(line.open).real(line.previousClose);
        out.real(line.high).real(line.low).real(line.close).real(line.volume).endLine();
    }
    return out.bytes();
}

// Dollars as a CSV number: up to three decimals (eighths), no trailing zeros.
std::string csvNumber(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(value));
    // The decimal point stops the loop, so zeros before it survive: "40.500" becomes "40.5", and
    // "400.000" becomes "400." and then "400".
    std::string out = text;
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
    return out;
}

// 870710 as 1987-07-10, or as 19870710 without the dashes.
std::string fullDate(const std::string& yymmdd, bool dashes) {
    // Cuts by position, so the text must hold six digits.
    const std::string year = "19" + yymmdd.substr(0, 2);
    const std::string sep = dashes ? "-" : "";
    return year + sep + yymmdd.substr(2, 2) + sep + yymmdd.substr(4, 2);
}

}  // namespace

bool writeCsvQuotes(const std::filesystem::path& dir, const Sample& sample, std::string& error) {
    try {
        // Rounds down, so with an odd count the extra security goes to the long file: 21 would
        // split into 10 and 11.
        const size_t perFile = sample.csv.size() / 2;
        std::string more = "Symbol,Date,Open,High,Low,Close,Volume\r\n";
        for (size_t i = 0; i < sample.csv.size(); ++i) {
            const CsvSecurity& security = sample.csv[i];
            std::string own = "Date,Open,High,Low,Close,Adj Close,Volume\r\n";
            // The ticker field of these lines holds the date; the symbol comes from the security
            // itself. The adjusted close repeats the close.
            for (const auto& day : security.days) {
                const std::string prices = csvNumber(day.open) + "," + csvNumber(day.high) + "," +
                                           csvNumber(day.low) + "," + csvNumber(day.close);
                const std::string volume = csvNumber(day.volume);
                if (i < perFile)
                    own += fullDate(day.ticker, true) + "," + prices + "," + csvNumber(day.close) +
                           "," + volume + "\r\n";
                else
                    more += security.ticker + "," + fullDate(day.ticker, false) + "," + prices +
                            "," + volume + "\r\n";
            }
            if (i < perFile) host::replaceFile(dir / (security.ticker + ".csv"), own);
        }
        // Written once, after the loop has gathered the rows of the whole second half.
        host::replaceFile(dir / "more_quotes.csv", more);
        return true;
    } catch (const FileError& e) {
        error = e.what();
        return false;
    }
}

bool writeSample(Files& files, const Sample& sample, std::string& error) {
    try {
        writeConfig(files, sample.config);
        const std::string prefix =
            databasePrefix(sample.config.databaseDrive, sample.config.pathName);
        for (const auto& block : sample.datablocks) {
            if (!writeDatablock(files, prefix, block.ticker, block.period, block.datablock)) {
                error = prefix + block.ticker + block.period + ".DAT not written";
                return false;
            }
        }
        // The directory follows the datablocks, so a run that stops at a datablock has not yet
        // written a directory that lists it.
        if (!saveDirectory(files, prefix, sample.directory)) {
            error = prefix + "STOCK.DIR not written";
            return false;
        }
        // The drive is joined without a backslash, giving "C:QUOTES.PRN", so the configured path
        // plays no part here.
        files.replace(sample.config.databaseDrive + "QUOTES.PRN", transferText(sample.transfer));
        return true;
    } catch (const FileError& e) {
        error = e.what();
        return false;
    }
}

}  // namespace bvl::sample
