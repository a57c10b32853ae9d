/*
 * Runs the check of a whole database and gathers what it finds into one DatabaseFindings. The run
 * lists the directory's names, looks at a left journal, reads STOCK.DIR, then takes its lines one
 * by one; the later steps feed on what these leave behind. The comparison of periods needs the
 * quotes in read_, and the search for unnamed files needs named_ complete. A file error in one
 * step becomes a finding or is passed over, so that the other steps still run.
 */
#include "database_findings.h"

#include <algorithm>
#include <filesystem>

#include "database.h"
#include "database_checker.h"
#include "descriptors.h"
#include "journal.h"

namespace bvl {

namespace findings {

std::string faultWords(const FileError& error) {
    switch (error.fault()) {
        case FileFault::NotFound:
            return "it is not there";
        case FileFault::NotRegular:
            return "it is not a plain file (a link, a folder or a device)";
        case FileFault::TooLarge:
            return "it is larger than any file of the database (64 MiB)";
        case FileFault::InUse:
            return "it is in use by another program";
        default:
            break;
    }
    const std::string what = error.what();
    // Only the reason after the last ": " is kept: "X.DAT: disk full" becomes "it cannot be read
    // (disk full)". A text without one is shown whole.
    const size_t colon = what.rfind(": ");
    return "it cannot be read (" + (colon == std::string::npos ? what : what.substr(colon + 2)) +
           ")";
}

std::string entryName(const DirectoryEntry& entry) {
    return shownItem(entry.ticker) + "," + shownItem(entry.period);
}

namespace {

// Changes the ASCII letters only, whatever the locale; other bytes of a stored name stay as they
// are.
std::string upper(std::string text) {
    for (char& ch : text)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return text;
}

}  // namespace

void Checker::noteLink(const std::string& dosName, NameLookup lookup, const std::string& stored) {
    try {
        std::error_code ec;
        // With the error code given, a status that cannot be read counts as no link instead of
        // throwing a filesystem error.
        if (std::filesystem::is_symlink(files_.resolveExisting(dosName, lookup), ec))
            addAt(stored, 0, "a symbolic link: the programs never write through one",
                  "put the file itself in its place");
    } catch (const FileError&) {
        // Not there or not reachable: the file's own finding tells it.
    }
}

void Checker::journal() {
    std::optional<LeftJournal> left;
    try {
        left = leftJournal(files_, prefix_);
    } catch (const FileError& error) {
        addAt(kJournalFile, 0,
              "the journal of a change cut short is there, but " + faultWords(error));
        return;
    }
    if (!left) return;
    if (left->damaged) {
        addAt(kJournalFile, 0, "the journal of a change cut short does not read whole",
              "nothing can be rolled back; 'bvl journal' shows it and lets it go");
        return;
    }
    std::string changedSince, names;
    // All files of the change are listed, but only the first that has changed since is singled
    // out: one is enough to keep the whole change from being rolled back.
    for (const auto& file : left->files) {
        names += (names.empty() ? "" : ", ") + shownItem(file.name);
        if (file.standing == Standing::ChangedSince && changedSince.empty())
            changedSince = shownItem(file.name);
    }
    // The order of the cases matters: a journal without files is called empty only when it is not
    // marked done, and a done change is let go of even when a file has changed since.
    if (left->files.empty() && !left->done) {
        addSettled(kJournalFile, "a journal was left that names no file",
                   "the next program that opens the database removes it", "removed");
    } else if (left->done) {
        addSettled(kJournalFile, "a change was done, only its journal was left",
                   "the next program that opens the database lets it go", "let go of");
    } else if (!changedSince.empty()) {
        addAt(kJournalFile, 0,
              "a change cut short (" + names + ") is not rolled back: " + changedSince +
                  " has changed since",
              "'bvl journal' shows each file and settles it");
    } else {
        addSettled(kJournalFile, "a change was cut short (" + names + ")",
                   "the next program that opens the database rolls it back", "rolled back");
    }
}

// Compares each weekly or monthly datablock with the daily one of the same ticker. The keys of
// read_ are positions in counted_.entries; a pair is skipped when the daily entry is missing or
// its quotes were not read.
void Checker::periods() {
    for (const auto& [position, quotes] : read_) {
        const DirectoryEntry& e = counted_.entries[position];
        if (e.period != kWeekly && e.period != kMonthly) continue;
        const auto daily = findEntry(counted_, e.ticker, kDaily);
        if (!daily) continue;
        const auto days = read_.find(*daily);
        if (days == read_.end()) continue;
        // Daily quotes out of order tell nothing of their periods.
        const auto& d = days->second.quotes;
        bool rising = true;
        // Strictly rising: two quotes of the same date also rule the daily file out.
        for (size_t i = 1; i < d.size(); ++i) rising = rising && d[i - 1].date < d[i].date;
        if (!rising) continue;
        std::vector<int> lines;
        for (size_t i = 0; i < quotes.quotes.size(); ++i) lines.push_back(static_cast<int>(i) + 2);
        for (auto& f : periodDisagreements(e.period, quotes.quotes, lines, d, days->second.stored))
            addAt(quotes.stored, f.line, std::move(f.text));
    }
}

void Checker::unnamedFiles() {
    for (const auto& name : names_) {
        if (named_.count(name)) continue;
        const std::string up = upper(name);
        // Six is the shortest possible name: one letter of ticker, one of period and ".DAT", as in
        // AD.DAT.
        if (up.size() < 6 || up.substr(up.size() - 4) != ".DAT") continue;
        const std::string stem = up.substr(0, up.size() - 4);
        const char period = stem.back();
        // A shorter stem must end in a period letter: IBMD.DAT goes on, NOTES.DAT does not. A stem
        // of eight goes on whatever its last letter, and its first line decides.
        if (stem.size() != 8 && period != 'D' && period != 'W' && period != 'M') continue;
        if (stem.front() == '.') continue;
        std::string bytes;
        try {
            // A file that its own name, looked up as a DOS name, does not lead back to is passed
            // over.
            if (files_.storedName(prefix_ + name) != name) continue;
            bytes = files_.readAll(prefix_ + name);
        } catch (const FileError&) {
            continue;
        }
        const auto lines = splitLines(bytes, 1);
        if (lines.empty() || lines[0].text.find('\0') != std::string_view::npos ||
            !parseDatablock(bytes.substr(0, lines[0].end), 0))
            continue;
        addAt(name, 0, "a datablock file that no line of STOCK.DIR names: no program reads it",
              "give it an entry in STOCK.DIR, or move it out of the database directory");
    }
}

void Checker::temporaries() {
    try {
        for (const auto& name : leftTemporaryNames(files_.directoryOf(prefix_), names_))
            addSettled(name, "a temporary file that a write cut short left",
                       "the next change of the database removes it", "removed");
    } catch (const FileError&) {
        // No directory to list: the directory's own finding tells it.
    }
}

DatabaseFindings Checker::run() {
    try {
        names_ = entryNames(files_.directoryOf(prefix_));
    } catch (const FileError&) {
        // No names: each file is then looked for by itself, and its finding tells why.
    }
    // Sorted so that the findings on unnamed files come in the same order however the system lists
    // the directory.
    std::sort(names_.begin(), names_.end());
    journal();
    if (readDirectory()) {
        size_t position = 0;
        for (auto& line : lines_) {
            if (!line.entry) continue;
            if (line.counted) {
                // The position advances only for counted lines that read, which keeps it in step
                // with counted_.entries: when the second of three counted lines does not read, the
                // third has position 1.
                entry(line, position++);
                continue;
            }
            // A line behind the count still names its file.
            if (const auto name = entryFileName(*line.entry, prefix_)) {
                // The lookup is worked out from a directory that holds the entry, so it is added
                // to a copy; counted_ itself must keep to the counted entries, since positions
                // index it.
                StockDirectory all = counted_;
                all.entries.push_back(*line.entry);
                try {
                    named_.insert(files_.storedName(*name, datablockLookup(all, *line.entry)));
                } catch (const FileError&) {
                    // A file not there takes no name: the line's own finding tells it.
                }
            }
        }
        // Comes after the loop, when every counted entry has been gone through: a weekly entry may
        // stand before its daily one.
        periods();
        // Which files the lines name is known only when they read.
        named_.insert(kDirectoryFile);
        if (check_.directoryReads) unnamedFiles();
    }
    // Looked for even when STOCK.DIR could not be read, as it needs only the directory's names.
    temporaries();
    // The findings are moved out, so a Checker serves for one run; examineDatabase makes a new one
    // for each call.
    return std::move(check_);
}

}  // namespace findings

DatabaseFindings examineDatabase(Files& files, std::string_view prefix) {
    return findings::Checker(files, prefix).run();
}

}  // namespace bvl
