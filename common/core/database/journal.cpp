/*
 * Records changes to files in a journal and judges from it how each file stands now.
 * journalRecordBytes frames one record with its lengths and a checksum, and readJournal takes
 * records back up to the first that is cut short or bad. journalFiles then groups them by file:
 * the state before, and the touches made since. standingOf and standsAsLastLeft compare a file's
 * present contents with such a group, by its bytes or by contentDigest. A changed digest, checksum
 * or record layout would therefore no longer fit journals already written.
 */
#include "journal.h"

#include <cstdio>
#include <cstring>

namespace bvl {

namespace {

constexpr size_t kDigestSize = kContentDigestSize;

// Each step can be undone, so two different words never mix to the same value. Zero stays zero,
// which is why contentDigest brings in lengths as well.
std::uint64_t mixed(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ull;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebull;
    x ^= x >> 31;
    return x;
}

// Covers kind, name, size and payload in this order, byte by byte. Writer and reader both call it,
// so a record altered or half written shows as a sum that differs.
std::uint64_t checksum(const JournalRecord& record) {
    std::uint64_t hash = 1469598103934665603ull;
    auto mix = [&](unsigned char ch) {
        hash ^= ch;
        hash *= 1099511628211ull;
    };
    mix(static_cast<unsigned char>(record.kind));
    for (char ch : record.name) mix(static_cast<unsigned char>(ch));
    // The size goes in as eight bytes, lowest first, by shifting, so the sum does not depend on
    // the byte order of the machine.
    for (int shift = 0; shift < 64; shift += 8)
        mix(static_cast<unsigned char>(record.size >> shift));
    for (char ch : record.payload) mix(static_cast<unsigned char>(ch));
    return hash;
}

// A letter outside this list makes readJournal call the journal damaged, so a new kind must be
// added here as well.
bool knownKind(char kind) {
    return std::string_view("PANSRGXC").find(kind) != std::string_view::npos && kind != '\0';
}

// These kinds tell how a file stood before the change. journalFiles takes the others, except
// Whole, as touches.
bool isBefore(JournalRecord::Kind kind) {
    return kind == JournalRecord::Bytes || kind == JournalRecord::Absent ||
           kind == JournalRecord::Length || kind == JournalRecord::Stamped;
}

}  // namespace

std::string contentDigest(std::string_view bytes) {
    std::uint64_t hash = 0x9e3779b97f4a7c15ull ^ bytes.size();
    size_t at = 0;
    // Takes whole words of eight bytes and leaves 0 to 7 bytes for the tail: 19 bytes give two
    // words and a tail of 3. The copy by memcpy needs no alignment of the text.
    for (; at + 8 <= bytes.size(); at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + at, 8);
        hash = (hash ^ mixed(word)) * 0x9fb21c651e98df25ull;
        // Turns the hash left by 29 bits (29 + 35 = 64), so the order of the words counts.
        hash = (hash << 29) | (hash >> 35);
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, bytes.data() + at, bytes.size() - at);
    // The number of tail bytes goes into the top byte, so a tail of zero bytes differs from no
    // tail.
    hash = mixed(hash ^ mixed(tail ^ (static_cast<std::uint64_t>(bytes.size() - at) << 56)));
    // 16 lower-case hexadecimal digits, without the cost of a format.
    std::string hex(16, '0');
    // Filled from the last digit backwards; leading zeros stay, which keeps the length fixed.
    // Payloads are cut apart by that length.
    for (int i = 15; i >= 0; --i, hash >>= 4)
        hex[static_cast<size_t>(i)] = "0123456789abcdef"[hash & 15];
    return hex;
}

// One record: "<kind> <name>\t<size> <payload size> <checksum>\n<payload>\n".
std::string journalRecordBytes(const JournalRecord& record) {
    // The longest tail is a tab, two numbers of 20 digits, 16 hexadecimal digits, two spaces, a
    // line end and the closing NUL, 61 bytes in all.
    char tail[80];
    std::snprintf(tail, sizeof tail, "\t%llu %zu %016llx\n",
                  static_cast<unsigned long long>(record.size), record.payload.size(),
                  static_cast<unsigned long long>(checksum(record)));
    std::string bytes;
    bytes.reserve(record.name.size() + record.payload.size() + 40);
    bytes += static_cast<char>(record.kind);
    bytes += ' ';
    bytes += record.name;
    bytes += tail;
    bytes += record.payload;
    bytes += '\n';
    return bytes;
}

JournalRead readJournal(std::string_view bytes) {
    JournalRead read;
    if (bytes.substr(0, kJournalHeading.size()) != kJournalHeading) {
        // A heading cut short is a journal of no record yet.
        read.damaged = kJournalHeading.substr(0, bytes.size()) != bytes;
        return read;
    }
    size_t at = kJournalHeading.size();
    while (at < bytes.size()) {
        const size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos) break;  // cut short
        const std::string_view line = bytes.substr(at, end - at);
        // The part behind the name holds no tab, so the last tab ends the name even if the name
        // has tabs of its own.
        const size_t tab = line.rfind('\t');
        unsigned long long size = 0, sum = 0;
        size_t length = 0;
        const std::string tail(tab == std::string_view::npos ? "" : line.substr(tab + 1));
        // The length is tested first, so line[0] and line[1] exist when they are read. A tab
        // before position 2 is refused because the name's length below is tab - 2.
        if (line.size() < 3 || line[1] != ' ' || !knownKind(line[0]) ||
            tab == std::string_view::npos || tab < 2 ||
            std::sscanf(tail.c_str(), "%llu %zu %llx", &size, &length, &sum) != 3) {
            read.damaged = true;
            return read;
        }
        const size_t from = end + 1;
        // The payload length comes from the file and may be huge; comparing it alone first keeps
        // the sum after it from overflowing. The extra 1 is the line end behind the payload.
        if (length > bytes.size() || from + length + 1 > bytes.size()) break;  // cut short
        JournalRecord record{static_cast<JournalRecord::Kind>(line[0]),
                             std::string(line.substr(2, tab - 2)), size,
                             std::string(bytes.substr(from, length))};
        // A name must be a plain file name: with a separator or a colon it could point outside the
        // directory.
        const bool whole = bytes[from + length] == '\n' && checksum(record) == sum &&
                           !record.name.empty() &&
                           record.name.find_first_of("\\/:") == std::string::npos;
        const size_t next = from + length + 1;
        if (!whole) {
            // The last record may be one that never reached the disk whole;
            // anything that follows a bad record means the journal is damaged.
            read.damaged = next < bytes.size();
            return read;
        }
        read.records.push_back(std::move(record));
        at = next;
    }
    return read;
}

std::optional<std::vector<JournalFile>> journalFiles(const std::vector<JournalRecord>& records) {
    std::vector<JournalFile> files;
    for (const auto& record : records) {
        if (record.kind == JournalRecord::Whole) continue;
        JournalFile* file = nullptr;
        for (auto& f : files)
            if (f.before.name == record.name) file = &f;
        if (isBefore(record.kind)) {
            // A later before record of a file restates its old contents in
            // a stronger form (its bytes where its length was kept).
            if (file)
                file->before = record;
            else
                files.push_back({record, {}});
            continue;
        }
        // A touch without an earlier before record leaves nothing to judge the file by, and the
        // whole list is refused.
        if (!file) return std::nullopt;
        file->touches.push_back(record);
    }
    return files;
}

namespace {

// No value in `now` means that the file does not exist. Where a digest is kept, the size is
// compared first, which spares the hashing of a file of another length.
bool matches(const JournalRecord& record, const std::optional<std::string>& now) {
    switch (record.kind) {
        case JournalRecord::Bytes:
            return now && *now == record.payload;
        case JournalRecord::Absent:
        case JournalRecord::Removed:
            return !now;
        case JournalRecord::Whole:
            return false;
        case JournalRecord::Length:
        case JournalRecord::Stamped:
        case JournalRecord::Replaced:
            return now && now->size() == record.size && contentDigest(*now) == record.payload;
        case JournalRecord::Appended: {
            // Cut to its length, and any part of the appended bytes after it:
            // a touch cut short is one the change could have left.
            if (!now || record.payload.size() < kDigestSize || now->size() < record.size)
                return false;
            // The payload is the digest of the old contents followed by the appended bytes. With a
            // size of 100 and 20 bytes appended, a file of 100 to 120 bytes matches if its first
            // 100 fit the digest and the rest begins those 20.
            const std::string_view added = std::string_view(record.payload).substr(kDigestSize);
            const std::string_view after = std::string_view(*now).substr(record.size);
            return after.size() <= added.size() && added.substr(0, after.size()) == after &&
                   contentDigest(std::string_view(*now).substr(0, record.size)) ==
                       record.payload.substr(0, kDigestSize);
        }
    }
    return false;
}

}  // namespace

bool standsAsLastLeft(const JournalFile& file, const std::optional<std::string>& now) {
    if (file.touches.empty()) return matches(file.before, now);
    const JournalRecord& last = file.touches.back();
    if (last.kind != JournalRecord::Appended) return matches(last, now);
    // Stricter than matches: the appended bytes must all be there, 120 in the example of 100 and
    // 20. matches comes first because it also makes sure that the file exists before its size is
    // read.
    return matches(last, now) && last.payload.size() >= kDigestSize &&
           now->size() == last.size + (last.payload.size() - kDigestSize);
}

bool endsWhole(const std::vector<JournalRecord>& records) {
    return !records.empty() && records.back().kind == JournalRecord::Whole;
}

Standing standingOf(const JournalFile& file, const std::optional<std::string>& now) {
    // Asked first, so a file that a touch left just as it was counts as AsBefore. After that any
    // touch will do, not just the last, which also recognises a change stopped midway.
    if (matches(file.before, now)) return Standing::AsBefore;
    for (const auto& touch : file.touches)
        if (matches(touch, now)) return Standing::AsTheChangeLeftIt;
    return Standing::ChangedSince;
}

namespace {

// A second name is the file's name between these two.
constexpr std::string_view kLinkBefore = ".";
constexpr std::string_view kLinkAfter = ".bvl-jnl";

}  // namespace

std::string journalLinkName(std::string_view name) {
    // STOCK.DIR becomes .STOCK.DIR.bvl-jnl.
    return std::string(kLinkBefore) + std::string(name) + std::string(kLinkAfter);
}

std::vector<std::string> journalLinksAmong(std::vector<std::string> names) {
    std::erase_if(names, [](const std::string& name) {
        const size_t around = kLinkBefore.size() + kLinkAfter.size();
        // The two parts take 9 characters, so a name needs at least 10 to have something between
        // them.
        if (name.size() <= around || !name.starts_with(kLinkBefore) || !name.ends_with(kLinkAfter))
            return true;
        return journalLinkName(
                   std::string_view(name).substr(kLinkBefore.size(), name.size() - around)) != name;
    });
    return names;
}

}  // namespace bvl
