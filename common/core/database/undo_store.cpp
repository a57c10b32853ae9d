/*
 * Turns a committed change into a record that can restore the old bytes, and keeps such records in
 * one folder per database. keptChangeOf builds the record in memory; UndoStore::add numbers it,
 * links or copies the old bytes, and writes the text that keptChangeBytes makes. changes reads the
 * records back through parseKeptChange, and before then rebuilds one file's old bytes from the
 * kind its entry gives. Comparisons go by stamps, a size and a content digest joined by a colon,
 * where no stamp stands for no file. The files must still be as the change left them when before
 * is called, since a Prefix entry is cut from the current file.
 */
#include "undo_store.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "descriptors.h"
#include "escaped_text.h"
#include "journal.h"
#include "sha256.h"
#include "state_files.h"

namespace bvl {

namespace {

// Part of what the closing digest covers; parseKeptChange refuses a record that starts with
// anything else.
constexpr std::string_view kHeading = "BVL UNDO 2\n";
constexpr std::string_view kSuffix = ".undo";

// Reads a kept change line by line, the bytes of a file as counted.
class Reader {
  public:
    // Only a view is held, so the bytes must outlive the reader.
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    size_t at() const { return at_; }
    // Gives the fields between tabs, unescaped one by one; an empty line gives one empty field. A
    // last line without its line end gives nothing, which is how a text cut short shows. The
    // position moves on before the fields are checked.
    std::optional<std::vector<std::string>> line() {
        const size_t end = bytes_.find('\n', at_);
        if (end == std::string_view::npos) return std::nullopt;
        std::vector<std::string> fields;
        std::string_view text = bytes_.substr(at_, end - at_);
        at_ = end + 1;
        for (;;) {
            const size_t tab = text.find('\t');
            auto field = unescapeField(text.substr(0, tab));
            if (!field) return std::nullopt;
            fields.push_back(*field);
            if (tab == std::string_view::npos) return fields;
            text.remove_prefix(tab + 1);
        }
    }
    // Takes raw bytes by count, since they may hold tabs and line ends of their own. The
    // comparison leaves room for the line end that must follow: with 5 bytes left, at most 4 can
    // be taken.
    std::optional<std::string> bytes(size_t size) {
        if (size >= bytes_.size() - at_) return std::nullopt;
        if (bytes_[at_ + size] != '\n') return std::nullopt;
        std::string out(bytes_.substr(at_, size));
        at_ += size + 1;
        return out;
    }

  private:
    std::string_view bytes_;
    size_t at_ = 0;
};

std::optional<std::string> field(Reader& reader, const char* name) {
    auto fields = reader.line();
    if (!fields || fields->size() != 2 || (*fields)[0] != name) return std::nullopt;
    return (*fields)[1];
}

// Digits only, so no sign or space gets through. The limit of 12 digits keeps the sum from
// overflowing a 64-bit size_t. On failure the size may be left partly built.
bool parseSize(const std::string& text, size_t& size) {
    if (text.empty() || text.size() > 12) return false;
    size = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return false;
        size = size * 10 + static_cast<size_t>(ch - '0');
    }
    return true;
}

// A stamp as the file line gives it: "-" for none.
std::string stampText(const std::optional<std::string>& stamp) {
    return stamp ? *stamp : std::string("-");
}

// For "-" the stamp is left as it was, so the caller must pass in an empty one. Otherwise a size,
// a colon and exactly kContentDigestSize characters are needed; the digest's characters are not
// looked at here.
bool stampField(const std::string& text, std::optional<std::string>& stamp) {
    if (text == "-") return true;
    const size_t colon = text.find(':');
    size_t size = 0;
    if (colon == std::string::npos || !parseSize(text.substr(0, colon), size) ||
        text.size() - colon - 1 != kContentDigestSize)
        return false;
    stamp = text;
    return true;
}

// The conversion stops at the colon: a stamp that starts "120:" gives 120.
size_t stampSize(const std::string& stamp) {
    return std::strtoull(stamp.c_str(), nullptr, 10);
}

// The links beside a record do not pass: 0000000003.undo.STOCK.DIR does not end in the suffix.
bool isKeptName(const std::string& name) {
    return name.size() > kSuffix.size() && name.substr(name.size() - kSuffix.size()) == kSuffix;
}

}  // namespace

// The digest in the END line is taken over everything before that line, heading included, so that
// line must come last.
std::string keptChangeBytes(const KeptChange& change) {
    std::string bytes(kHeading);
    bytes += "directory\t" + escapeField(change.directory) + "\n";
    bytes += "program\t" + escapeField(change.program) + "\n";
    bytes += "time\t" + escapeField(change.time) + "\n";
    for (const auto& file : change.files) {
        bytes += "FILE\t" + escapeField(file.name) + "\t";
        bytes += static_cast<char>(file.kind);
        bytes += "\t" + stampText(file.before) + "\t" + stampText(file.after) + "\n";
        // No length is written for the copy: the reader takes it from the size in the before
        // stamp, which must therefore match these bytes.
        if (file.kind == KeptFile::Copy) bytes += file.bytes + "\n";
    }
    bytes += "END\t" + contentDigest(bytes) + "\n";
    return bytes;
}

std::optional<KeptChange> parseKeptChange(std::string_view bytes) {
    if (bytes.substr(0, kHeading.size()) != kHeading) return std::nullopt;
    Reader reader(bytes.substr(kHeading.size()));
    KeptChange change;
    auto directory = field(reader, "directory");
    auto program = field(reader, "program");
    auto time = field(reader, "time");
    if (!directory || !program || !time) return std::nullopt;
    change.directory = *directory;
    change.program = *program;
    change.time = *time;
    for (;;) {
        // The offset of the coming line in the whole text, heading counted. If it turns out to be
        // the END line, the digest is checked over the bytes before this offset, just as
        // keptChangeBytes took it.
        const size_t start = kHeading.size() + reader.at();
        auto fields = reader.line();
        if (!fields || fields->empty()) return std::nullopt;
        if ((*fields)[0] == "END") {
            if (fields->size() != 2 || (*fields)[1] != contentDigest(bytes.substr(0, start)))
                return std::nullopt;
            // Bytes after the END line are outside the digest, so a record with any is refused.
            if (kHeading.size() + reader.at() != bytes.size()) return std::nullopt;
            return change;
        }
        if ((*fields)[0] != "FILE" || fields->size() != 5 || (*fields)[1].empty() ||
            (*fields)[2].size() != 1)
            return std::nullopt;
        KeptFile file;
        file.name = (*fields)[1];
        if (!stampField((*fields)[3], file.before) || !stampField((*fields)[4], file.after))
            return std::nullopt;
        // The letter is checked here before it is cast to a kind. A before stamp must be missing
        // for Absent and present for the others, which the reading of the copy below and
        // UndoStore::before rely on.
        switch ((*fields)[2][0]) {
            case KeptFile::Absent:
                if (file.before) return std::nullopt;
                file.kind = KeptFile::Absent;
                break;
            case KeptFile::Copy:
            case KeptFile::Prefix:
            case KeptFile::Linked:
                if (!file.before) return std::nullopt;
                file.kind = static_cast<KeptFile::Before>((*fields)[2][0]);
                break;
            default:
                return std::nullopt;
        }
        if (file.kind == KeptFile::Copy) {
            auto copy = reader.bytes(stampSize(*file.before));
            if (!copy) return std::nullopt;
            file.bytes = std::move(*copy);
        }
        change.files.push_back(std::move(file));
    }
}

std::optional<std::string> stampOf(const std::optional<std::string>& bytes) {
    if (!bytes) return std::nullopt;
    return fileStamp(*bytes);
}

KeptChange keptChangeOf(Files&, const CommittedChange& done, std::string time) {
    KeptChange change;
    // folderOf goes by the text of the path, so links are resolved first; otherwise two paths to
    // one directory would have separate folders. A path that cannot be resolved is kept as given.
    const auto resolved = host::canonicalDirectory(done.directory);
    change.directory = (resolved ? *resolved : done.directory).string();
    change.program = done.program;
    change.time = std::move(time);
    for (const auto& image : done.files) {
        KeptFile file;
        file.name = image.name;
        // A digest the change already has is joined to the size, which saves hashing the old bytes
        // again. The text must have the form fileStamp gives, as the two are compared later.
        file.before = image.before && !image.beforeDigest.empty()
                          ? std::to_string(image.before->size()) + ":" + image.beforeDigest
                          : stampOf(image.before);
        file.after = image.after;
        if (!image.before) {
            file.kind = KeptFile::Absent;
        } else if (image.appendedOnly) {
            // No bytes are needed: the size in the before stamp tells where to cut the grown file.
            file.kind = KeptFile::Prefix;
        } else {
            file.kind = image.linked ? KeptFile::Linked : KeptFile::Copy;
            // Filled for a linked file too, so that add can fall back to a copy when the link
            // cannot be made.
            file.bytes = *image.before;
            if (image.linked) file.source = done.directory / journalLinkName(image.name);
        }
        change.files.push_back(std::move(file));
    }
    return change;
}

std::optional<std::string> firstFileChanged(Files& files, std::string_view prefix,
                                            const KeptChange& change) {
    // A file the change removed has no after stamp, so it matches as long as it is still missing.
    // A file that cannot be read counts as changed.
    for (const auto& file : change.files) {
        try {
            if (stampOf(bytesIfThere(files, std::string(prefix) + file.name)) != file.after)
                return file.name;
        } catch (const FileError&) {
            return file.name;
        }
    }
    return std::nullopt;
}

bool standsAsBefore(Files& files, std::string_view prefix, const KeptChange& change) {
    // A file the change created has no before stamp and so must be gone again. A read failure
    // counts as not restored.
    for (const auto& file : change.files) {
        try {
            if (stampOf(bytesIfThere(files, std::string(prefix) + file.name)) != file.before)
                return false;
        } catch (const FileError&) {
            return false;
        }
    }
    return true;
}

UndoStore::UndoStore(std::filesystem::path stateDirectory) : state_(std::move(stateDirectory)) {}

std::filesystem::path UndoStore::folderOf(const std::string& directory) const {
    // Half of the hex digest names the folder. The record holds the full directory as well, and
    // changes compares it.
    return state_ / "undo" / sha256Hex(directory).substr(0, 32);
}

void UndoStore::add(const KeptChange& change) {
    const auto folder = folderOf(change.directory);
    host::makeDirectories(folder);
    unsigned long next = 1;
    std::vector<std::string> kept;
    // The names alone: the folder holds the links of every change kept.
    std::vector<std::string> names = entryNames(folder);
    // One look at the folder: the temporaries that a crash left go too.
    removeLeftTemporaries(folder, names);
    std::sort(names.begin(), names.end());
    for (const auto& name : names) {
        if (!isKeptName(name)) continue;
        kept.push_back(name);
        // One above the highest number present, not a count: records 3, 4 and 7 give 8, and an
        // empty folder gives 1.
        next = std::max(next, std::strtoul(name.c_str(), nullptr, 10) + 1);
    }
    char name[32];
    // Padding with zeros to ten digits makes the order of the names the order of the numbers:
    // without it, 10 would sort before 9.
    std::snprintf(name, sizeof name, "%010lu%s", next, kSuffix.data());
    // The old bytes of a replaced file by a link to it, a copy where none can
    // be made (another file system).
    KeptChange keeping = change;
    // This must come before the record is written, since a link that fails changes the kind the
    // record gives. The bytes for the copy are already in the entry.
    for (auto& file : keeping.files)
        if (file.kind == KeptFile::Linked &&
            (file.source.empty() ||
             !host::linkFile(file.source, folder / (std::string(name) + "." + file.name))))
            file.kind = KeptFile::Copy;
    // Not flushed: the change itself is on the disk already, and a record
    // that a power cut leaves cut short does not read whole, so `bvl undo`
    // says so and puts nothing back; what is lost then is only the chance to
    // undo that change.
    host::replaceFileInSweptDirectory(folder / name, keptChangeBytes(keeping), false);
    // The new record counts towards kKept. With 12 names the loop below takes indexes 0 and 1, as
    // 1 + 10 < 12 but 2 + 10 is not; with 10 or fewer it takes none.
    kept.push_back(name);
    // The names sort as their sequence numbers: the oldest first. A removal
    // that a crash loses only keeps an old change a while longer: not flushed.
    // Letting go of the oldest is done as far as it can be: one that cannot be
    // removed (something else under its name) stays.
    for (size_t i = 0; i + kKept < kept.size(); ++i) try {
            removeKept(folder, kept[i], false, names);
        } catch (const FileError&) {
            // Nothing is lost: the oldest change stays kept a while longer.
        }
}

void UndoStore::removeKept(const std::filesystem::path& folder, const std::string& id, bool flush,
                           const std::vector<std::string>& names) const {
    // The record goes before its links, so a removal cut short does not leave a record whose links
    // are gone. If this throws, the links stay too.
    host::removeFile(folder / id, flush);
    const std::string links = id + ".";
    for (const auto& name : names)
        if (name.compare(0, links.size(), links) == 0) host::removeFile(folder / name, false);
}

bool UndoStore::before(Files& files, std::string_view prefix, const KeptChange& change,
                       const KeptFile& file, std::optional<std::string>& bytes) const {
    // No bytes together with true means the file was not there. After false, whatever is in bytes
    // must not be used.
    bytes.reset();
    try {
        switch (file.kind) {
            case KeptFile::Absent:
                return true;
            case KeptFile::Copy:
                bytes = file.bytes;
                break;
            case KeptFile::Prefix: {
                auto now = bytesIfThere(files, std::string(prefix) + file.name);
                // The size is checked first because resize would fill a shorter file up with
                // zeros. With 100 bytes before and 130 now, the first 100 are kept.
                if (!now || !file.before || now->size() < stampSize(*file.before)) return false;
                now->resize(stampSize(*file.before));
                bytes = std::move(now);
                break;
            }
            case KeptFile::Linked:
                // Needs the id that changes fills in; a change straight from keptChangeOf has
                // none.
                bytes = host::readFile(folderOf(change.directory) / (change.id + "." + file.name));
                break;
        }
    } catch (const FileError&) {
        return false;
    }
    // The stamp is computed anew for all three kinds, so a file whose first bytes were altered, or
    // a link whose content was, gives false.
    return bytes && stampOf(bytes) == file.before;
}

// The directory must be spelled as keptChangeOf recorded it, links resolved, or another folder is
// looked in.
std::vector<KeptChange> UndoStore::changes(const std::string& directory) const {
    std::vector<KeptChange> found;
    const auto folder = folderOf(directory);
    for (const auto& name : host::fileNames(folder)) {
        if (!isKeptName(name)) continue;
        std::optional<std::string> bytes;
        try {
            bytes = host::readFile(folder / name);
        } catch (const FileError&) {
            // A file that does not read is passed over, as one that does not read whole.
        }
        if (!bytes) continue;
        auto change = parseKeptChange(*bytes);
        if (!change || change->directory != directory) continue;
        change->id = name;
        found.push_back(std::move(*change));
    }
    return found;
}

// Goes by names alone, so a damaged newest record is still reported here although changes passes
// over it.
std::optional<std::string> UndoStore::newestName(const std::string& directory) const {
    std::optional<std::string> newest;
    for (const auto& name : host::fileNames(folderOf(directory)))
        if (isKeptName(name)) newest = name;  // the names sort as their sequence numbers
    return newest;
}

void UndoStore::drop(const KeptChange& change) {
    if (change.id.empty()) return;
    const auto folder = folderOf(change.directory);
    // Unlike in add, a flush is asked for: a record that came back after a crash would offer a
    // change already undone.
    removeKept(folder, change.id, true, entryNames(folder));
}

}  // namespace bvl
