/*
 * Limits the files a change holds open, guards its phases and writes rehearsed replaces early.
 * prepareAhead moves rehearsed replaces into `ahead`; replace later takes each out by its stored
 * name and completes it, or writes the file afresh when it no longer matches.
 */
#include "change_state.h"

#include <sys/resource.h>

#include <algorithm>
#include <cassert>

namespace bvl {

size_t heldOpenLimit() {
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 4;
    if (limit.rlim_cur == RLIM_INFINITY) return 256;
    const auto half = static_cast<size_t>(limit.rlim_cur / 2);
    // A limit of 1024 gives 512 - 16 = 496, cut to 256; 64 gives 16; 40 gives 4. Testing for more
    // than 20 also keeps the unsigned subtraction from wrapping.
    return half > 20 ? std::min<size_t>(half - 16, 256) : 4;
}

JournalRecord replacedBy(const std::string& name, std::string_view bytes) {
    return {JournalRecord::Replaced, name, bytes.size(), contentDigest(bytes)};
}

void DatabaseChange::State::enter(Phase next) {
    // The arrows of the diagram: Ended from anywhere (a commit or a
    // rollback), the rest only forward.
    [[maybe_unused]] const bool arrow =
        next == Phase::Ended ||
        (phase == Phase::Open && (next == Phase::Journaled || next == Phase::Committing)) ||
        (phase == Phase::Journaled && (next == Phase::Committing || next == Phase::Torn)) ||
        (phase == Phase::Committing && next == Phase::Torn);
    assert(arrow && "a change's phase took an arrow its diagram does not have");
    phase = next;
}

void DatabaseChange::State::prepareAhead() {
    for (auto& [name, replace] : rehearsedReplaces) {
        // Those beyond what may be held open are written at their turn.
        if (heldOpen() >= mostHeldOpen) break;
        Ahead written{std::move(replace), {}, std::nullopt};
        try {
            written.prepared =
                files.prepareReplace(written.made.dosName, written.made.bytes, written.made.lookup);
        } catch (const FileError& error) {
            // The file's own write failed: told at its turn.
            written.failed = error;
        }
        ahead.emplace(name, std::move(written));
    }
    // Replaces left over by the limit are dropped here too: replace finds no entry for them and
    // writes the bytes it is given.
    rehearsedReplaces.clear();
}

void DatabaseChange::State::replace(const std::string& stored, const std::string& dosName,
                                    std::string_view bytes, NameLookup lookup,
                                    DirectoryFlush flush) {
    if (auto it = ahead.find(stored); it != ahead.end()) {
        Ahead written = std::move(it->second);
        // Taken out before use, so an entry serves one replace at most and no longer counts in
        // heldOpen.
        ahead.erase(it);
        const bool same = written.made.bytes == bytes && written.made.dosName == dosName &&
                          written.made.lookup == lookup;
        // An early failure counts only for the same bytes, name and lookup; a different replace
        // gets its own write.
        if (same && written.failed) throw *written.failed;
        if (same && files.completeReplace(written.prepared, dosName, lookup, flush)) return;
    }
    files.replace(dosName, bytes, lookup, flush);
}

}  // namespace bvl
