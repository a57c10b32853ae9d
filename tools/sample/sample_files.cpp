#include "sample_files.h"

#include "database_files.h"
#include "items.h"
#include "mbf.h"

namespace bvl::sample {

namespace {

constexpr int kConfigRecords = 5;
constexpr size_t kRecordSize = 128;

// Records 2-4 and the unused bytes stay zero; record 1 is laid out by
// saveConfig, record 5 holds the serial number.
void writeConfig(Files& files, const ConfigRecord& config) {
    files.replace(kConfigFile, std::string(kConfigRecords * kRecordSize, '\0'));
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

}  // namespace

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
        if (!saveDirectory(files, prefix, sample.directory)) {
            error = prefix + "STOCK.DIR not written";
            return false;
        }
        files.replace(sample.config.databaseDrive + "QUOTES.PRN", transferText(sample.transfer));
        return true;
    } catch (const FileError& e) {
        error = e.what();
        return false;
    }
}

}  // namespace bvl::sample
