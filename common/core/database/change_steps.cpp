// The steps of a change: appends of quotes, datablocks written, STOCK.DIR
// saved, files put; and what the change reads of its datablocks. Each step
// is journaled (journal_writer.cpp) before its touch, or, while rehearsing,
// only worked out.
#include <cstdint>
#include <memory>

#include "change_state.h"
#include "left_journal.h"

namespace bvl {

namespace {

// The bytes with room for what an append adds.
std::string withRoom(const std::string& from, const AppendPlan& plan) {
    std::string copy;
    copy.reserve(from.size() + (plan.rewrite ? 0 : plan.bytes.size()));
    copy.assign(from);
    return copy;
}

// The bytes the touch leaves made of the file's bytes before it.
std::string leftOf(std::string before, const AppendPlan& plan) {
    if (plan.rewrite) return plan.bytes;
    before.resize(plan.keep);
    before += plan.bytes;
    return before;
}

// The journal's record of the append's touch of the file (`digest` of its bytes).
JournalRecord appendTouch(const std::string& stored, const SeenFile& seen, const AppendPlan& plan,
                          const std::string& digest) {
    if (plan.rewrite) return replacedBy(stored, plan.bytes);
    const std::string kept = plan.keep == seen.bytes.size()
                                 ? digest
                                 : contentDigest(std::string_view(seen.bytes).substr(0, plan.keep));
    return {JournalRecord::Appended, stored, plan.keep, kept + plan.bytes};
}

}  // namespace

int DatabaseChange::lastCutBack() const {
    return state_->lastCutBack;
}

// The plan of adding the quotes to the entry's file, worked out once for the
// same bytes, entry and quotes.
Result<std::shared_ptr<const SeenFile::Planned>, DatabaseFault> DatabaseChange::State::planned(
    SeenFile& file, const DirectoryEntry& entry, const std::vector<QuoteRecord>& quotes) {
    const auto& memo = file.planned;
    if (!memo || memo->entry != entry || memo->quotes != quotes) {
        auto worked = planAppend(file.bytes, entry, quotes);
        if (!worked) return worked.error();
        file.planned = std::make_shared<const SeenFile::Planned>(
            SeenFile::Planned{entry, quotes, std::move(*worked)});
    }
    return file.planned;
}

// The append as rehearsed: what it would leave of the file, and its touch.
void DatabaseChange::State::rehearseAppend(const AppendStep& step, const SeenFile& file,
                                           JournalRecord touch) {
    const AppendPlan& plan = step.planned->plan;
    if (plan.rewrite)
        rehearsedReplaces.try_emplace(step.stored, Replace{step.name, step.lookup, plan.bytes});
    std::string left = plan.rewrite ? plan.bytes : leftOf(withRoom(file.bytes, plan), plan);
    holdAtMostOneLarge(rehearsed, left.size());
    rehearsed[step.key] = SeenFile{step.stored, step.lookup, std::move(left), {}, {}, 0};
    rehearsedTouches.push_back(std::move(touch));
}

// The append done: journaled, then written (a rewrite by rename, its
// directory flushed at the commit; an append held open for its flush).
Result<Done, DatabaseFault> DatabaseChange::State::doAppend(DatabaseChange& change,
                                                            const AppendStep& step,
                                                            const SeenFile& file,
                                                            JournalRecord touch,
                                                            const DirectoryEntry& entry) {
    const AppendPlan& plan = step.planned->plan;
    planEvery = true;
    // Its own copy: the journal's writer may read the file again in its place.
    std::optional<std::string> bytes = withRoom(file.bytes, plan);
    const auto appendedAfter =
        plan.rewrite ? std::nullopt : std::optional<std::uint64_t>(plan.keep);
    if (auto journaled =
            journalTouch(step.stored, std::move(touch), &bytes, appendedAfter, step.digest);
        !journaled)
        return journaled;
    if (plan.rewrite) {
        replace(step.stored, step.name, plan.bytes, step.lookup, DirectoryFlush::Later);
        directoryUnflushed = true;
    } else {
        // Appends go to the disk together, before the directory that counts
        // their quotes; those held so far go first when no more files may
        // be held open.
        if (heldOpen() >= mostHeldOpen && change.flushAppends()) return DatabaseFault::DiskError;
        unflushed.emplace_back(
            entry, files.truncateAndAppendUnflushed(step.name, plan.keep, plan.bytes, step.lookup));
    }
    // What the write left, known without reading it again; another touch of
    // it reads it again.
    SeenFile after{step.stored,  step.lookup, leftOf(std::move(*bytes), plan),
                   std::nullopt, step.host,   checks};
    // What the rehearsal worked out from the same bytes holds.
    if (auto r = rehearsed.find(step.key); r != rehearsed.end()) {
        after.takeUpWorked(r->second);
        rehearsed.erase(r);
    }
    seen[step.key] = std::move(after);
    return Done{};
}

Result<Done, DatabaseFault> DatabaseChange::appendQuotes(size_t position,
                                                         const std::vector<QuoteRecord>& quotes) {
    State& s = *state_;
    s.lastCutBack = 0;
    if (position >= s.directory.entries.size()) return DatabaseFault::BadName;
    if (quotes.empty()) return Done{};
    DirectoryEntry& entry = s.directory.entries[position];
    const auto name = entryFileName(entry, s.prefix);
    if (!name) return DatabaseFault::BadName;
    try {
        SeenFile& seen = s.seenDatablock(entry, State::SeenFor::Touching);
        auto planned = s.planned(seen, entry, quotes);
        if (!planned) return planned.error();
        const State::AppendStep step{
            seen.stored, seen.host,
            seen.lookup, seen.bytesDigest(),
            *planned,    seenKey(s.prefix, entry, datablockLookup(s.directory, entry)),
            *name};
        const AppendPlan& plan = step.planned->plan;
        s.lastCutBack = plan.cutBack;
        JournalRecord touch = appendTouch(step.stored, seen, plan, step.digest);
        if (s.rehearsing) {
            s.rehearseAppend(step, seen, std::move(touch));
        } else if (auto done = s.doAppend(*this, step, seen, std::move(touch), entry); !done) {
            return done;
        }
        entry = plan.entry;
        return Done{};
    } catch (const FileError& error) {
        return databaseFaultOf(error);
    }
}

Result<SeenFile*, DatabaseFault> DatabaseChange::State::datablockSeen(size_t position) {
    if (position >= directory.entries.size()) return DatabaseFault::BadName;
    const DirectoryEntry& entry = directory.entries[position];
    if (!entryFileName(entry, prefix)) return DatabaseFault::BadName;
    try {
        return &seenDatablock(entry, SeenFor::Reading);
    } catch (const FileError& error) {
        return databaseFaultOf(error);
    }
}

Result<DatablockHeader, DatabaseFault> DatabaseChange::datablockHeader(size_t position) {
    const auto seen = state_->datablockSeen(position);
    if (!seen) return seen.error();
    SeenFile& file = **seen;
    if (!file.header) {
        const auto block = parseDatablock(file.bytes, 0);
        file.header = std::make_shared<const std::optional<DatablockHeader>>(
            block ? std::optional<DatablockHeader>(block->header) : std::nullopt);
    }
    if (!*file.header) return DatabaseFault::Damaged;
    return **file.header;
}

Result<std::vector<QuoteRecord>, DatabaseFault> DatabaseChange::newestQuotes(size_t position,
                                                                             size_t count) {
    const auto seen = state_->datablockSeen(position);
    if (!seen) return seen.error();
    SeenFile& file = **seen;
    const int quoteCount = state_->directory.entries[position].quoteCount;
    if (!file.newest || file.newest->quoteCount != quoteCount || file.newest->count != count)
        file.newest = std::make_shared<const SeenFile::Newest>(
            SeenFile::Newest{quoteCount, count, newestQuotesOf(file.bytes, quoteCount, count)});
    if (!file.newest->quotes) return DatabaseFault::Damaged;
    return *file.newest->quotes;
}

Result<Done, DatabaseFault> DatabaseChange::writeDatablock(const DirectoryEntry& entry,
                                                           const Datablock& datablock) {
    State& s = *state_;
    const auto fileName = entryFileName(entry);
    if (!fileName) return DatabaseFault::BadName;
    const std::string dosName = s.prefix + *fileName;
    // Its bytes, formatted once for the rehearsal and the work.
    if (!s.formatted || s.formatted->first != datablock) {
        auto bytes = datablockFileBytes(datablock);
        if (!bytes) return bytes.error();
        s.formatted.emplace(datablock, std::move(*bytes));
    }
    const std::string text = s.formatted->second;
    // A file that a line behind the count names is that line's.
    if (uncountedLineNames(s.directory, *fileName)) return DatabaseFault::BadName;
    NameLookup lookup = NameLookup::Full;
    try {
        const std::string stored =
            storedDatablockName(s.files, s.prefix, s.directory, entry, lookup);
        if (s.rehearsing) {
            s.rehearsed[seenKey(s.prefix, entry, datablockLookup(s.directory, entry))] =
                SeenFile{stored, lookup, text, {}, {}, 0};
            s.rehearsedTouches.push_back(replacedBy(stored, text));
            s.rehearsedReplaces.try_emplace(stored, State::Replace{dosName, lookup, text});
            return Done{};
        }
        if (auto kept = s.journalTouch(stored, replacedBy(stored, text), nullptr, std::nullopt);
            !kept)
            return kept;
        s.seen.clear();
        s.directoryUnflushed = true;
        s.replace(stored, dosName, text, lookup, DirectoryFlush::Later);
        return Done{};
    } catch (const FileError& error) {
        return databaseFaultOf(error);
    }
}

Result<Done, DatabaseFault> DatabaseChange::saveDirectory() {
    State& s = *state_;
    const std::string dosName = s.prefix + kDirectoryFile;
    if (s.rehearsing) {
        const std::string text = directoryText(s.directory);
        s.rehearsedTouches.push_back(replacedBy(kDirectoryFile, text));
        s.rehearsedReplaces.try_emplace(kDirectoryFile,
                                        State::Replace{dosName, NameLookup::Full, text});
        return Done{};
    }
    // Formatted once, and checked before the journal names it: a directory
    // that cannot be written is never touched.
    const auto bytes = directoryFileBytes(s.directory);
    if (!bytes) return bytes.error();
    if (auto kept = s.journalTouch(kDirectoryFile, replacedBy(kDirectoryFile, *bytes), nullptr,
                                   std::nullopt);
        !kept)
        return kept;
    // The commit flushes the directory, before the journal goes.
    try {
        s.replace(kDirectoryFile, dosName, *bytes, NameLookup::Full, DirectoryFlush::Later);
    } catch (const FileError& error) {
        return databaseFaultOf(error);
    }
    s.directoryUnflushed = true;
    return Done{};
}

Result<Done, DatabaseFault> DatabaseChange::putFile(const std::string& name,
                                                    const std::optional<std::string>& bytes) {
    State& s = *state_;
    if (name.empty() || name.find_first_of("\\/:") != std::string::npos)
        return DatabaseFault::BadName;
    const JournalRecord touch =
        bytes ? replacedBy(name, *bytes) : JournalRecord{JournalRecord::Removed, name, 0, ""};
    if (s.rehearsing) {
        s.rehearsed.clear();
        s.rehearsedTouches.push_back(touch);
        return Done{};
    }
    if (auto kept = s.journalTouch(name, touch, nullptr, std::nullopt); !kept) return kept;
    s.seen.clear();
    try {
        if (bytes)
            s.files.replace(s.prefix + name, *bytes);
        else
            s.files.remove(s.prefix + name);
    } catch (const FileError& error) {
        return databaseFaultOf(error);
    }
    s.directoryUnflushed = false;  // the replace or removal flushed the directory
    if (name == kDirectoryFile) s.directoryPut = true;
    return Done{};
}

}  // namespace bvl
