// The check of a whole database, as the files of the check share it: the
// checker that gathers the findings as it goes, and the words they share.
// STOCK.DIR's lines are read in directory_findings.cpp, each entry against
// its datablock in entry_findings.cpp, the rest in database_findings.cpp.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "database_findings.h"
#include "datablock_findings.h"
#include "items.h"

namespace bvl::findings {

// A file error in a finding's words (the DOS name it carries means nothing
// to the user here).
std::string faultWords(const FileError& error);

std::string entryName(const DirectoryEntry& entry);

// One line of STOCK.DIR after line 1.
struct EntryLine {
    int line = 0;
    std::optional<DirectoryEntry> entry;  // none: it does not read as an entry
    bool counted = false;
    bool duplicate = false;  // another line names the same ticker and period
};

// The datablock file of a counted entry, read.
struct EntryFile {
    std::string own;     // its DOS name without the prefix
    std::string stored;  // as stored in the directory
    std::string bytes;
};

// What the check gathers as it goes.
class Checker {
  public:
    Checker(Files& files, std::string_view prefix) : files_(files), prefix_(prefix) {}
    DatabaseFindings run();

  private:
    // Adds the finding, unless its file has had kFindingsPerFile of its own
    // lines already (`capped`); whether it was added.
    bool add(Finding finding, bool capped = true) {
        if (!capped) {
            check_.findings.push_back(std::move(finding));
            return true;
        }
        const size_t listed = ++ofFile_[finding.file];
        if (listed < kFindingsPerFile) {
            check_.findings.push_back(std::move(finding));
            return true;
        }
        if (listed == kFindingsPerFile) {
            finding.line = 0;
            finding.text = "more findings of the same file are not listed";
            finding.remedy = "";
            finding.repairable = finding.settledOnOpen = false;
            check_.findings.push_back(std::move(finding));
        }
        return false;
    }
    bool addAt(const std::string& file, int line, std::string text, std::string remedy = {},
               bool capped = true) {
        Finding finding;
        finding.file = file;
        finding.line = line;
        finding.text = std::move(text);
        finding.remedy = std::move(remedy);
        return add(std::move(finding), capped);
    }
    // A finding of an entry of STOCK.DIR (at most a few for each of its 75).
    void addOfEntry(int line, std::string text, std::string remedy = {}) {
        addAt(kDirectoryFile, line, std::move(text), std::move(remedy), false);
    }
    // Something left that opening the database for a change settles.
    void addSettled(const std::string& file, std::string text, std::string remedy,
                    std::string settled) {
        Finding finding;
        finding.file = file;
        finding.text = std::move(text);
        finding.remedy = std::move(remedy);
        finding.settledOnOpen = true;
        finding.settled = std::move(settled);
        add(std::move(finding));
    }
    // A file read through a symbolic link, which no program writes through:
    // a change of it fails.
    void noteLink(const std::string& dosName, NameLookup lookup, const std::string& stored);
    void journal();
    bool readDirectory();
    void directoryLines(std::string_view bytes);
    int entryCount(const std::vector<TextLine>& lines);
    void directoryLine(std::string_view text, size_t index, int count,
                       std::map<std::pair<std::string, std::string>, int>& seen);
    void entry(EntryLine& line, size_t position);
    std::optional<EntryFile> entryFile(const EntryLine& line);
    void capacityFindings(const std::string& stored, const DatablockLines& found);
    void countFinding(const EntryLine& line, const EntryFile& file, const DatablockLines& found,
                      std::vector<size_t>& mended);
    void dateFindings(const EntryLine& line, const EntryFile& file, const DatablockLines& found,
                      std::vector<size_t>& mended);
    void settleRepair(const EntryLine& line, size_t position, const EntryFile& file,
                      const DatablockLines& found, const std::vector<size_t>& mended);
    void periods();
    void unnamedFiles();
    void temporaries();

    // Of a counted entry whose datablock the programs read whole.
    struct ReadQuotes {
        std::string stored;
        std::vector<QuoteRecord> quotes;
    };

    Files& files_;
    std::string prefix_;
    DatabaseFindings check_;
    std::map<std::string, size_t> ofFile_;  // the findings of each file so far
    std::vector<EntryLine> lines_;
    StockDirectory counted_;  // the counted entries that read
    std::set<std::string> named_;
    std::map<size_t, ReadQuotes> read_;
    std::vector<std::string> names_;  // of the directory
};

}  // namespace bvl::findings
