// The journal's writer of a change: what goes into STOCK.JNL before each
// touch, and its appends (the invariants in journal.h).
#include <cstdint>

#include "change_state.h"
#include "left_journal.h"

namespace bvl {

namespace {

FileImage imageOf(std::string name, std::optional<std::string> before) {
    FileImage image;
    image.name = std::move(name);
    image.before = std::move(before);
    return image;
}

// What the touch makes of the file, for the observer: its stamp, and whether
// its old bytes are still its first ones (only appended to). Taken whether
// or not an observer is told: the change works the same either way.
void noteAfter(JournaledFile& file, const JournalRecord& touch,
               const std::optional<std::string>* now, bool firstTouch) {
    FileImage& image = file.image;
    const bool wasAppendedOnly = firstTouch || image.appendedOnly;
    image.appendedOnly = false;
    switch (touch.kind) {
        case JournalRecord::Replaced:
            image.after = std::to_string(touch.size) + ":" + touch.payload;
            return;
        case JournalRecord::Appended: {
            if (!now || !*now || (*now)->size() < touch.size ||
                touch.payload.size() < kContentDigestSize) {
                image.after.reset();
                return;
            }
            std::string after = (*now)->substr(0, touch.size);
            after.append(touch.payload, kContentDigestSize);
            image.after = fileStamp(after);
            image.appendedOnly =
                wasAppendedOnly && image.before && touch.size >= image.before->size();
            return;
        }
        default:
            image.after.reset();
            return;
    }
}

}  // namespace

JournaledFile* DatabaseChange::State::keptFile(const std::string& name) {
    for (auto& file : kept)
        if (file.image.name == name) return &file;
    return nullptr;
}

// The record that puts the file back from its bytes (or that it was not there).
JournalRecord::Kind DatabaseChange::State::recordBytesBefore(
    std::string& records, const std::string& name, const std::optional<std::string>& old) {
    const auto kind = old ? JournalRecord::Bytes : JournalRecord::Absent;
    records += journalRecordBytes({kind, name, 0, old ? *old : std::string()});
    return kind;
}

// The first records plan the change: STOCK.DIR's bytes, and for an update
// (which plans every datablock) the size and digest of each datablock file
// (or that it is not there).
void DatabaseChange::State::planRecords(std::string& records) {
    const auto kind = recordBytesBefore(records, kDirectoryFile, directoryBytes);
    kept.push_back({imageOf(kDirectoryFile, directoryBytes), kind, true});
    if (!planEvery) return;
    for (const auto& entry : directory.entries) {
        if (!entryFileName(entry)) continue;
        std::string name;
        SeenFile* old = nullptr;
        try {
            SeenFile& read = seenDatablock(entry, SeenFor::Touching);
            name = read.stored;
            old = &read;
        } catch (const FileError& error) {
            // Something else than a file in its place: left to the touch.
            if (error.fault() != FileFault::NotFound) continue;
            NameLookup lookup = NameLookup::Full;
            name = storedDatablockName(files, prefix, directory, entry, lookup);
        }
        if (keptFile(name)) continue;
        if (old)
            records += journalRecordBytes(
                {JournalRecord::Stamped, name, old->bytes.size(), old->bytesDigest()});
        else
            records += journalRecordBytes({JournalRecord::Absent, name, 0, ""});
        kept.push_back({imageOf(name, std::nullopt),
                        old ? JournalRecord::Stamped : JournalRecord::Absent, false,
                        old ? old->bytes.size() : 0, old ? old->bytesDigest() : ""});
    }
}

// The first touch of a file the plan stamped: nothing more for an append
// after its stamped length, a second name (a hard link) for its old bytes
// otherwise, and its bytes in the journal where neither does (it changed
// since the stamp, or no link could be made). Whether a link was made.
bool DatabaseChange::State::stampedFirstTouch(std::string& records, JournaledFile& file,
                                              const std::string& name,
                                              const std::optional<std::string>* now,
                                              std::optional<std::uint64_t> appendedAfter,
                                              std::string_view nowDigest) {
    file.image.before = now ? *now : bytesIfThere(files, prefix + name);
    const auto& old = file.image.before;
    if (old)
        file.image.beforeDigest =
            now && !nowDigest.empty() ? std::string(nowDigest) : contentDigest(*old);
    const bool asStamped =
        old && old->size() == file.stampedSize && file.image.beforeDigest == file.stampedDigest;
    const bool inPlace = asStamped && appendedAfter && *appendedAfter == old->size();
    const bool linked = asStamped && !inPlace && !appendedAfter &&
                        files.link(prefix + name, prefix + journalLinkName(name));
    if (linked) links.push_back(journalLinkName(name));
    if (!inPlace && !linked) file.before = recordBytesBefore(records, name, old);
    file.image.linked = linked;
    return linked;
}

// What puts the file back, when the journal does not hold it yet. Whether a
// second name was made for its old bytes (to reach the disk before the touch).
bool DatabaseChange::State::recordsBeforeTouch(std::string& records, const std::string& name,
                                               const std::optional<std::string>* now,
                                               std::optional<std::uint64_t> appendedAfter,
                                               std::string_view nowDigest) {
    JournaledFile* file = keptFile(name);
    if (!file) {
        const auto old = now ? *now : bytesIfThere(files, prefix + name);
        kept.push_back({imageOf(name, old), recordBytesBefore(records, name, old), true});
        return false;
    }
    const bool stamped = file->before == JournalRecord::Stamped;
    if (!file->touched) {
        file->touched = true;
        return stamped && stampedFirstTouch(records, *file, name, now, appendedAfter, nowDigest);
    }
    if (!stamped || !file->image.before) return false;
    // Appended to again after another length, or replaced after an append:
    // its old bytes (still its first ones) go in.
    const bool otherLength = appendedAfter && *appendedAfter != file->image.before->size();
    const bool replacedAfterAppend =
        !appendedAfter && !files.exists(prefix + journalLinkName(name));
    if (otherLength || replacedAfterAppend)
        file->before = recordBytesBefore(records, name, file->image.before);
    return false;
}

// The first records take the touches rehearsed along (those of the files
// they name), and a Whole record when every touch rehearsed is among them,
// the commit's save of STOCK.DIR last.
void DatabaseChange::State::rehearsedRecords(std::string& records) {
    const size_t touches = rehearsedTouches.size();
    std::erase_if(rehearsedTouches, [&](const JournalRecord& t) { return !keptFile(t.name); });
    for (const auto& t : rehearsedTouches) records += journalRecordBytes(t);
    rehearsalJournaled = true;
    if (rehearsedTouches.size() == touches && rehearsedTouches.back().name == kDirectoryFile) {
        records += journalRecordBytes({JournalRecord::Whole, kDirectoryFile, 0, ""});
        journalEndsWhole = true;
    }
}

// The touches come in the order rehearsed, each one in the journal already;
// once one comes otherwise, every touch is journaled as it comes.
void DatabaseChange::State::touchRecord(std::string& records, const JournalRecord& touch) {
    if (rehearsalJournaled && nextRehearsed < rehearsedTouches.size() &&
        rehearsedTouches[nextRehearsed] == touch) {
        ++nextRehearsed;
        return;
    }
    nextRehearsed = rehearsedTouches.size();
    records += journalRecordBytes(touch);
}

// Appends the records whole and flushed: the first append makes the journal
// (the replaces rehearsed are written first, so that its flush takes them to
// the disk with it); a later one is cut back to the whole records when it
// fails. A second name made for the touch reaches the disk with the
// directory's flush, after the records. Throws FileError; the phase is then
// Torn when a journal begun here could not be removed again.
void DatabaseChange::State::appendToJournal(std::string records, bool linkMade) {
    const std::string journal = prefix + kJournalFile;
    if (phase == Phase::Open) enter(Phase::Journaled);
    try {
        if (journalSize != 0) {
            journalEndsWhole = false;
            files.truncateAndAppend(journal, journalSize, records, NameLookup::Full, true);
        } else {
            prepareAhead();
            // A journal that a failed removal left empty is started again.
            // The journal goes under its own name: begin() rolled back any
            // other.
            files.remove(journal, true, true);
            records.insert(0, kJournalHeading);
            files.append(journal, records, true);
        }
        if (linkMade) files.flushDirectory(prefix);
    } catch (const FileError&) {
        // truncateAndAppend cuts back to the whole records by itself; a
        // journal begun by this append goes again.
        if (journalSize == 0) {
            try {
                files.remove(journal);
            } catch (const FileError&) {
                enter(Phase::Torn);
            }
        }
        throw;
    }
    journalSize += records.size();
}

// The journal's records for a touch of `name`, appended whole before the
// file is touched. The first append plans the change (planRecords), flushed,
// so that a datablock only appended to needs nothing more, and one replaced
// or removed only a second name for its old bytes (a hard link, made before
// the touch). Where neither does (a file the plan does not name, no link),
// its old bytes go into the journal, flushed. The touches rehearsed go in
// with the first records; a touch that was not rehearsed adds what it makes
// of the file, flushed before the touch (as is a second name, by the
// directory's flush): a power cut never leaves a touch on the disk without
// what puts it back. `now` gives the file's bytes as the caller read them,
// when it did. An append that fails is cut back to the last whole record and
// the fault given back: the file must not be touched.
Result<Done, DatabaseFault> DatabaseChange::State::journalTouch(
    const std::string& name, JournalRecord touch, const std::optional<std::string>* now,
    std::optional<std::uint64_t> appendedAfter, std::string_view nowDigest) {
    if (phase == Phase::Torn) return DatabaseFault::DiskError;
    // Put back as they were when the append fails.
    const size_t keptBefore = kept.size();
    std::optional<std::pair<size_t, JournaledFile>> was;
    if (JournaledFile* file = keptFile(name))
        was.emplace(static_cast<size_t>(file - kept.data()), *file);
    const bool rehearsalJournaledBefore = rehearsalJournaled;
    const size_t nextRehearsedBefore = nextRehearsed;
    try {
        std::string records;
        if (kept.empty()) planRecords(records);
        const bool firstTouch = !keptFile(name) || !keptFile(name)->touched;
        const bool linkMade = recordsBeforeTouch(records, name, now, appendedAfter, nowDigest);
        if (keptBefore == 0 && !rehearsedTouches.empty()) rehearsedRecords(records);
        touchRecord(records, touch);
        if (!records.empty())
            appendToJournal(std::move(records), linkMade);
        else if (linkMade)
            files.flushDirectory(prefix);
        noteAfter(*keptFile(name), touch, now, firstTouch);
        return Done{};
    } catch (const FileError& error) {
        kept.resize(keptBefore, JournaledFile{{}, JournalRecord::Absent, false});
        if (was) kept[was->first] = std::move(was->second);
        rehearsalJournaled = rehearsalJournaledBefore;
        nextRehearsed = nextRehearsedBefore;
        return databaseFaultOf(error);
    }
}

}  // namespace bvl
