// The entries of the stock directory, and the file names they stand for.
#include <algorithm>

#include "items.h"
#include "stock_database.h"
#include "text.h"

namespace bvl {

namespace {

// Whether a new entry of this name goes in front of an entry named `existing`.
bool goesBefore(std::string_view newName, std::string_view existing) {
    // An entry without a name sorts behind every named one, so the new entry goes in front of it.
    if (existing.empty()) return true;
    const size_t k = std::min(newName.size(), existing.size());
    for (size_t i = 0; i < k; ++i) {
        const auto a = static_cast<unsigned char>(upperLetter(newName[i]));
        const auto b = static_cast<unsigned char>(upperLetter(existing[i]));
        // Compared as unsigned, so bytes above 127 sort after the ASCII letters; as signed chars
        // they could come out negative and sort first.
        if (a != b) return b > a;
    }
    // A new "IBM" therefore lands behind an existing "IBM CORP", and a new entry with the same
    // name as another goes after it.
    return false;  // equal over the shorter length: passed over
}

// The DOS form of a file name: at most eight characters before the extension.
std::string eightCharacterName(const std::string& name) {
    // The last dot counts, since a ticker may hold dots itself. "ABCDEFGHD.DAT" has a stem of nine
    // characters and becomes "ABCDEFGH.DAT"; "BRK.BD.DAT" has a stem of six and stays whole.
    const size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string ext = dot == std::string::npos ? "" : name.substr(dot);
    return stem.size() <= 8 ? name : stem.substr(0, 8) + ext;
}

}  // namespace

std::string databasePrefix(std::string_view drive, std::string_view path) {
    std::string prefix(drive);
    std::string cleanPath = withoutTrailingBlanks(path);
    // Tested after the blanks are gone, so "0  " counts as no path too. Without a path the drive
    // text stays bare: "A:" gives "A:", not "A:\".
    if (cleanPath == "0") cleanPath.clear();
    if (!cleanPath.empty()) {
        prefix += cleanPath;
        if (prefix.back() != '\\') prefix += '\\';
    }
    return prefix;
}

std::string alternatePrefix(char driveLetter, std::string_view typedPath) {
    std::string prefix = std::string(1, driveLetter) + ":";
    if (typedPath != "0" && !typedPath.empty()) {
        if (typedPath.front() != '\\') prefix += '\\';
        prefix += typedPath;
    }
    // Closes a typed path and also makes the root when there is none: 'B' with "DATA" gives
    // "B:\DATA\", with "0" it gives "B:\", and a path of "\" is not doubled.
    if (prefix.back() != '\\') prefix += '\\';
    return prefix;
}

std::optional<size_t> findEntry(const StockDirectory& directory, std::string_view ticker,
                                std::string_view period) {
    for (size_t i = 0; i < directory.entries.size(); ++i) {
        const auto& e = directory.entries[i];
        if (e.ticker == ticker && e.period == period) return i;
    }
    return std::nullopt;
}

std::optional<size_t> findEntry(const StockDirectory& directory, std::string_view ticker) {
    for (size_t i = 0; i < directory.entries.size(); ++i)
        if (directory.entries[i].ticker == ticker) return i;
    return std::nullopt;
}

std::optional<size_t> insertEntry(StockDirectory& directory, const DirectoryEntry& entry) {
    // Comes before the limit test, so a full directory of 75 can still have an entry replaced. The
    // replacement keeps its position even when its name has changed, so the list is not strictly
    // in name order.
    if (auto same = findEntry(directory, entry.ticker, entry.period)) {
        directory.entries[*same] = entry;
        return same;
    }
    if (directory.entries.size() >= static_cast<size_t>(kMaxEntries)) return std::nullopt;
    // The end is the place for an entry without a name, and for one that goes before no other.
    size_t position = directory.entries.size();
    if (!entry.name.empty()) {
        for (size_t i = 0; i < directory.entries.size(); ++i) {
            if (goesBefore(entry.name, directory.entries[i].name)) {
                position = i;
                break;
            }
        }
    }
    directory.entries.insert(directory.entries.begin() + static_cast<std::ptrdiff_t>(position),
                             entry);
    return position;
}

bool isPeriod(std::string_view period) {
    return period == kDaily || period == kWeekly || period == kMonthly;
}

std::string datablockNameAsTyped(std::string_view prefix, std::string_view ticker,
                                 std::string_view period) {
    return std::string(prefix) + std::string(ticker) + std::string(period) + ".DAT";
}

std::optional<std::string> datablockFileName(std::string_view prefix, std::string_view ticker,
                                             std::string_view period) {
    auto unsafe = [](std::string_view part) {
        // The length 4 is given because the set itself contains a NUL; measured as a C string it
        // would end before it, and a NUL in a ticker would pass.
        return part.find_first_of(std::string_view("\\/:\0", 4)) != std::string_view::npos;
    };
    // The period needs no search for such characters, as isPeriod admits just three one-letter
    // texts. The prefix is taken as given.
    if (ticker.empty() || ticker == "." || ticker == ".." || unsafe(ticker) || !isPeriod(period))
        return std::nullopt;
    return datablockNameAsTyped(prefix, ticker, period);
}

std::optional<std::string> entryFileName(const DirectoryEntry& entry, std::string_view prefix) {
    return datablockFileName(prefix, entry.ticker, entry.period);
}

// For ticker "ABCDEFGH" with periods D and W, both files shorten to "ABCDEFGH.DAT", so each is
// looked up by its full name alone. With just one of them in the directory, the short form is
// accepted too. The answer depends on the other entries and can change when one is added or
// removed. The entry itself need not be in the directory.
NameLookup datablockLookup(const StockDirectory& directory, const DirectoryEntry& entry) {
    const auto own = datablockFileName("", entry.ticker, entry.period);
    if (!own) return NameLookup::Full;
    const std::string shortForm = eightCharacterName(*own);
    if (shortForm == *own) return NameLookup::Full;
    for (const auto& other : directory.entries) {
        // The entry would otherwise collide with itself, and no long name could ever be found by
        // its short form.
        if (other.ticker == entry.ticker && other.period == entry.period) continue;
        const auto name = datablockFileName("", other.ticker, other.period);
        // An entry whose full name already fits in eight characters collides as well:
        // "ABCDEFGD.DAT" is the short form of "ABCDEFGDXW.DAT".
        if (name && sameLetters(eightCharacterName(*name), shortForm)) return NameLookup::Full;
    }
    return NameLookup::AlsoEightCharacter;
}

bool uncountedLineNames(const StockDirectory& directory, const std::string& fileName) {
    const std::string shortForm = eightCharacterName(fileName);
    for (const auto& line : splitLines(directory.unread)) {
        const auto items = splitItems(line.text);
        // Three items are enough to name a file, though a counted entry needs eight, so a cut-off
        // line still claims its datablock. Lines that give no valid name are passed over.
        if (items.size() < 3) continue;
        const auto name = datablockFileName("", textItem(items[1]), textItem(items[2]));
        if (name &&
            (sameLetters(*name, fileName) || sameLetters(eightCharacterName(*name), shortForm)))
            return true;
    }
    return false;
}

}  // namespace bvl
