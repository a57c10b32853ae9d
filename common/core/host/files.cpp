// Files by their DOS names: the drive map, and the lookup of a DOS name in
// the host directories without regard to case.
#include "files.h"

#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

#include "descriptors.h"
#include "text.h"

namespace bvl {

namespace fs = std::filesystem;

namespace {

// Turns DOS names into host paths over a map from drive letters to host directories. The methods
// that look a name up first have locate split it into a root and a list of parts, then
// findExisting matches those parts against the disk one directory at a time. The callers differ in
// what a miss means: an exception, false, or a path for a file still to be created. C: alone has a
// current directory, shared state that both locate and whereIs start relative names from. whereIs
// parses the name itself and only describes the place, without requiring that it exists.
bool sameName(std::string_view a, std::string_view b) {
    return sameLetters(a, b);
}

// The DOS 8.3 form of a long name: its first eight characters before the
// extension. Nothing when the name is not longer than that.
std::optional<std::string> eightCharacterForm(const std::string& name) {
    // The last dot splits the name, so LONGNAMES.DAT has a stem of nine letters and becomes
    // LONGNAME.DAT, while IBMD.DAT gives nothing. The extension keeps its full length.
    const size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string ext = dot == std::string::npos ? "" : name.substr(dot);
    if (stem.size() <= 8) return std::nullopt;
    return stem.substr(0, 8) + ext;
}

// The entry of `dir` named `name` without regard to case: the exact name
// first, then a case-blind match.
std::optional<fs::path> findInDirectory(const fs::path& dir, const std::string& name) {
    fs::path exact = dir / name;
    struct stat st {};
    // When several entries differ only in case, the exact spelling wins here; otherwise the loop
    // below takes whichever the directory lists first.
    if (::stat(exact.c_str(), &st) == 0) return exact;
    // The names as the directory gives them, without a path made for each: a
    // directory that cannot be read holds no such name.
    for (const auto& entryName : entryNames(dir))
        if (sameName(entryName, name)) return dir / entryName;
    return std::nullopt;
}

}  // namespace

Files Files::fromEnvironment() {
    std::map<char, fs::path> drives;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const std::string var = std::string("BVL_DRIVE_") + letter;
        if (const char* value = std::getenv(var.c_str()); value && *value) drives[letter] = value;
    }
    // Read before the map is moved away, and before the constructor adds a C entry of its own,
    // after which the count could no longer tell a mapped C: from the default.
    const bool cMapped = drives.count('C') > 0;
    Files files(std::move(drives));
    if (cMapped) {
        std::error_code ec;
        const fs::path root = fs::canonical(files.drives_['C'], ec);
        const fs::path cwd = fs::canonical(fs::current_path(), ec);
        // With root /srv/c, a working directory of /srv/c/STOCKS gives STOCKS, the root itself
        // gives "." and a place outside begins with "..". The second canonical call resets ec, so
        // a root that could not be resolved shows up only as an empty result here.
        const fs::path relative = cwd.lexically_relative(root);
        if (!ec && !relative.empty() && *relative.begin() != "..") {
            std::vector<std::string> parts;
            for (const auto& part : relative)
                if (part != ".") parts.push_back(part.string());
            files.setCurrentDirectoryOfC(std::move(parts));
        }
    }
    return files;
}

Files::Files(std::map<char, fs::path> drives) : drives_(std::move(drives)) {
    // The flag records that C: came from the default, which whereIs needs to word its explanation.
    if (!drives_.count('C')) {
        drives_['C'] = fs::current_path();
        cIsWorkingDirectory_ = true;
    }
}

std::string Files::whereIs(std::string_view dosName) const {
    char drive = 'C';
    std::string_view rest = dosName;
    if (rest.size() >= 2 && rest[1] == ':') {
        drive = upperLetter(rest[0]);
        rest.remove_prefix(2);
    }
    const std::string variable = std::string("BVL_DRIVE_") + drive;
    const auto root = drives_.find(drive);
    if (root == drives_.end())
        return std::string("drive ") + drive + ": (not ready: " + variable + " is unset)";
    // The directory part of the name, from the drive's current directory or its root.
    const bool relative = rest.empty() || rest.front() != '\\';
    // Only a relative name on C: starts from the current directory. With STOCKS current,
    // C:..\DATA\X.DAT drops STOCKS and ends in DATA; the file name after the last backslash is not
    // used.
    std::vector<std::string> parts =
        drive == 'C' && relative ? currentOfC_ : std::vector<std::string>{};
    size_t start = 0;
    const size_t last = rest.rfind('\\');
    const std::string_view dirPart =
        last == std::string_view::npos ? std::string_view() : rest.substr(0, last);
    while (start < dirPart.size()) {
        size_t sep = dirPart.find('\\', start);
        if (sep == std::string_view::npos) sep = dirPart.size();
        const std::string part(dirPart.substr(start, sep - start));
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = sep + 1;
    }
    std::error_code ec;
    fs::path dir = fs::absolute(root->second, ec);
    if (ec) dir = root->second;
    for (const auto& part : parts) dir /= part;
    dir = dir.lexically_normal();
    std::string text = dir.string();
    // A mapping written with a trailing slash keeps it through normalisation; it is cut for
    // display, except where the path is just "/".
    if (text.size() > 1 && text.back() == '/') text.pop_back();
    const bool fromWorkingDirectory = drive == 'C' && cIsWorkingDirectory_;
    const std::string mapping = fromWorkingDirectory ? std::string("BVL_DRIVE_C unset")
                                                     : variable + "=" + root->second.string();
    const fs::path cwd = fs::current_path(ec);
    std::string why;
    // The ec tested here is still that of current_path; fs::equivalent then reuses it, and yields
    // false instead of throwing when the directory is missing.
    if (drive == 'C' && relative &&
        (!currentOfC_.empty() || cIsWorkingDirectory_ || (!ec && fs::equivalent(cwd, dir, ec))))
        why = "the current directory, " + mapping;
    else if (relative)
        why = std::string("the root of drive ") + drive + ":, " + mapping;
    else
        why = (dirPart.empty() ? std::string("\\") : std::string(dirPart)) + " on drive " + drive +
              ":, " +
              (fromWorkingDirectory ? std::string("the working directory as BVL_DRIVE_C is unset")
                                    : mapping);
    return text + " (" + why + ")";
}

Files::Location Files::locate(std::string_view dosName) const {
    // Runs before the name is checked, so even a bad name or a plain existence test triggers the
    // hook.
    if (beforeWork_) beforeWork_();
    // A slash would let one DOS part span several host directories, and a NUL would end the path
    // early in C calls such as stat.
    if (dosName.empty() || dosName.find('\0') != std::string_view::npos ||
        dosName.find('/') != std::string_view::npos)
        throw FileError(FileFault::BadName, "bad file name");
    char drive = 'C';
    if (dosName.size() >= 2 && dosName[1] == ':') {
        drive = upperLetter(dosName[0]);
        dosName.remove_prefix(2);
    }
    if (drive < 'A' || drive > 'Z' || dosName.find(':') != std::string_view::npos)
        throw FileError(FileFault::BadName, "bad file name");
    auto root = drives_.find(drive);
    if (root == drives_.end())
        throw FileError(FileFault::NotReady, std::string("drive ") + drive + ": not ready");
    Location loc{root->second, {}};
    // A name without a leading backslash starts in the drive's current
    // directory. ".." never climbs above the root.
    if (drive == 'C' && (dosName.empty() || dosName.front() != '\\')) loc.parts = currentOfC_;
    size_t start = 0;
    // The bound includes size() so that an empty rest still passes through once; after the last
    // part, start becomes size() + 1 and the loop ends. \STOCKS\..\IBMD.DAT pushes STOCKS, pops it
    // and leaves only IBMD.DAT.
    while (start <= dosName.size()) {
        size_t sep = dosName.find('\\', start);
        if (sep == std::string_view::npos) sep = dosName.size();
        const std::string part(dosName.substr(start, sep - start));
        if (part == "..") {
            if (!loc.parts.empty()) loc.parts.pop_back();
        } else if (!part.empty() && part != ".") {
            loc.parts.push_back(part);
        }
        start = sep + 1;
    }
    // Names that come down to the root itself, such as "\", are refused, so callers may take
    // parts.back() unchecked. A bare C: passes when a current directory is set, and then stands
    // for that directory.
    if (loc.parts.empty()) throw FileError(FileFault::BadName, "bad file name");
    return loc;
}

std::optional<fs::path> Files::findExisting(const Location& loc, NameLookup lookup) const {
    fs::path at = loc.root;
    for (size_t i = 0; i < loc.parts.size(); ++i) {
        auto found = findInDirectory(at, loc.parts[i]);
        // The short form is tried for the last part only, and only after the full name fails;
        // directories must match by their full names.
        if (!found && i + 1 == loc.parts.size() && lookup == NameLookup::AlsoEightCharacter) {
            if (auto shortName = eightCharacterForm(loc.parts[i]))
                found = findInDirectory(at, *shortName);
        }
        if (!found) return std::nullopt;
        // Carries on from the spelling found on disk, so the next part is searched in the real
        // directory.
        at = *found;
    }
    return at;
}

fs::path Files::resolveExisting(std::string_view dosName, NameLookup lookup) const {
    auto found = findExisting(locate(dosName), lookup);
    if (!found) throw FileError(FileFault::NotFound, std::string(dosName) + ": file not found");
    return *found;
}

// A malformed name and a drive that is not ready also count as absent. Directories count as
// existing.
bool Files::exists(std::string_view dosName, NameLookup lookup) const {
    try {
        return findExisting(locate(dosName), lookup).has_value();
    } catch (const FileError&) {
        return false;
    }
}

std::string Files::storedName(std::string_view dosName, NameLookup lookup) const {
    return resolveExisting(dosName, lookup).filename().string();
}

fs::path Files::directoryOf(std::string_view prefix) const {
    // The added file name gives locate a last part to accept, and is dropped again at once. The
    // prefix must therefore end in a colon or backslash: C:\STOCKS would merge with it into one
    // part and name the root.
    Location loc = locate(std::string(prefix) + "STOCK.DIR");
    loc.parts.pop_back();
    if (loc.parts.empty()) return loc.root;
    auto found = findExisting(loc, NameLookup::Full);
    if (!found) throw FileError(FileFault::NotFound, std::string(prefix) + ": path not found");
    return *found;
}

fs::path Files::pathForWriting(std::string_view dosName, NameLookup lookup) const {
    Location loc = locate(dosName);
    // An existing file keeps its name on disk, whatever case or length the caller used; only a new
    // one takes the given spelling. Missing directories are not created.
    if (auto found = findExisting(loc, lookup)) return *found;
    const std::string name = loc.parts.back();
    loc.parts.pop_back();
    fs::path dir = loc.root;
    if (!loc.parts.empty()) {
        auto found = findExisting(loc, NameLookup::Full);
        if (!found) throw FileError(FileFault::NotFound, std::string(dosName) + ": path not found");
        dir = *found;
    }
    return dir / name;
}

// The directories are matched without regard to case, but the last part is appended untested, so
// the path may name no file yet. Needs at least one part in loc, as locate ensures.
std::optional<fs::path> Files::inDirectoryAsGiven(const Location& loc) const {
    Location dir = loc;
    const std::string name = dir.parts.back();
    dir.parts.pop_back();
    const auto at =
        dir.parts.empty() ? std::optional<fs::path>(dir.root) : findExisting(dir, NameLookup::Full);
    if (!at) return std::nullopt;
    return *at / name;
}

fs::path Files::pathAsGiven(std::string_view dosName) const {
    auto path = inDirectoryAsGiven(locate(dosName));
    // This reports a missing directory; a missing file in an existing directory is no error here.
    if (!path) throw FileError(FileFault::NotFound, std::string(dosName) + ": path not found");
    return *path;
}

}  // namespace bvl
