/*
 * Keeps the history of what runs did to a database, and reads it back. HistoryRun::add stamps each
 * event with time, program, run and directory and holds it; write, called at the latest by the
 * destructor, hands the held lines to the log as one block. HistoryFile escapes them into
 * tab-separated lines, appends them under the state directory and holds the descriptor until
 * flush. Failures on this path end in noteProblem instead of reaching the caller. readHistory goes
 * the other way, from the rotated files through parseHistory to single lines.
 */
#include "history.h"

#include <chrono>

#include "dates.h"
#include "escaped_text.h"
#include "items.h"
#include "state_files.h"
#include "state_home.h"

namespace bvl {

std::string historyLineText(const HistoryLine& line) {
    return escapeField(line.time) + '\t' + escapeField(line.program) + '\t' +
           escapeField(line.run) + '\t' + escapeField(line.directory) + '\t' +
           escapeField(line.text) + '\n';
}

std::optional<HistoryLine> parseHistoryLine(std::string_view text) {
    // The split comes before the unescaping, so a tab that was escaped inside a field is not taken
    // for a separator.
    const auto fields = splitItems(text, '\t');
    if (fields.size() != 5) return std::nullopt;
    std::optional<std::string> parts[5];
    for (size_t i = 0; i < 5; ++i) {
        parts[i] = unescapeField(fields[i]);
        if (!parts[i]) return std::nullopt;
    }
    // Time and program must be there; run, directory and text may be empty.
    if (parts[0]->empty() || parts[1]->empty()) return std::nullopt;
    return HistoryLine{*parts[0], *parts[1], *parts[2], *parts[3], *parts[4]};
}

std::vector<HistoryLine> parseHistory(std::string_view bytes) {
    std::vector<HistoryLine> lines;
    size_t at = 0;
    for (;;) {
        const size_t end = bytes.find('\n', at);
        if (end == std::string_view::npos) return lines;
        // A line that does not parse is skipped, and the lines after it are still read.
        if (auto line = parseHistoryLine(bytes.substr(at, end - at))) lines.push_back(*line);
        at = end + 1;
    }
}

std::vector<HistoryLine> readHistory(const std::filesystem::path& stateDirectory) {
    std::vector<HistoryLine> lines;
    const auto file = stateDirectory / kHistoryFile;
    // The highest number is the oldest file, so counting down gives the oldest lines first: with
    // two files kept, n runs 2, 1, 0. A gap in the numbers is passed over.
    for (int n = kHistoryRotation.kept; n >= 0; --n) {
        // Each file on its own: a line cut short at the end of one is not
        // joined to the first line of the next.
        const auto bytes = host::readFile(host::rotatedFile(file, n));
        if (!bytes) continue;
        auto more = parseHistory(*bytes);
        lines.insert(lines.end(), std::make_move_iterator(more.begin()),
                     std::make_move_iterator(more.end()));
    }
    return lines;
}

HistoryFile::HistoryFile(std::optional<std::filesystem::path> stateDirectory,
                         host::Rotation rotation, std::shared_ptr<StateNote> note)
    : state_(std::move(stateDirectory)),
      note_(note ? std::move(note) : std::make_shared<StateNote>()),
      rotation_(rotation) {}

void HistoryFile::noteProblem(const std::string& why) {
    note_->note(why);
}

HistoryFile::~HistoryFile() {
    flush();
}

void HistoryFile::flush() {
    // A held descriptor also means that state_ is set, since append returns before opening
    // anything without it; the dereference below relies on this.
    if (appended_.get() < 0) return;
    try {
        host::flushAppended(appended_, *state_ / kHistoryFile);
    } catch (const std::exception& error) {
        noteProblem(error.what());
    }
    // Let go even when the flush failed, so one failure is noted once and not tried again by the
    // destructor.
    appended_ = Fd();
}

void HistoryFile::append(const std::vector<HistoryLine>& lines) {
    if (lines.empty()) return;
    if (!state_) {
        noteProblem("no home directory (neither XDG_STATE_HOME nor HOME is set)");
        return;
    }
    std::string block;
    // Remembers the directory checked last, so a run of lines on one database resolves its paths
    // once. One line that fails the check drops the whole block, before anything is written.
    const std::string* checked = nullptr;
    for (const auto& line : lines) {
        // Never inside a database directory: what is kept about a database
        // is not one of its files.
        if ((!checked || *checked != line.directory) && pathWithin(*state_, line.directory)) {
            noteProblem(state_->string() + " lies inside the database directory " + line.directory);
            return;
        }
        checked = &line.directory;
        block += historyLineText(line);
    }
    try {
        host::makeDirectories(*state_);
        Fd appended = host::appendLinesUnflushed(*state_ / kHistoryFile, block, rotation_);
        // One descriptor flushes every append to the same file; a file
        // rotated since is flushed before the next one is held.
        if (appended_.get() >= 0 && !host::sameFile(appended_, appended)) flush();
        // Still held here means the same file, and the older descriptor stays. After the flush
        // above it is empty, and the new one takes its place.
        if (appended_.get() < 0) appended_ = std::move(appended);
    } catch (const std::exception& error) {
        noteProblem(error.what());
    }
}

std::string HistoryFile::now() {
    const std::int64_t second = std::chrono::duration_cast<std::chrono::seconds>(
                                    std::chrono::system_clock::now().time_since_epoch())
                                    .count();
    // Starts at -1, so the first call formats the time; afterwards any change of the second does,
    // even when the clock is set back.
    if (second != second_) {
        secondText_ = host::localTimeNow();
        second_ = second;
    }
    return secondText_;
}

std::string HistoryFile::nextRun() {
    // The process and the time tell apart the runs of programs that follow
    // each other in one process by hand-overs (exec keeps the process id).
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    // For example, process 4711 gives "4711.1700000000000.1" for its first run. The count
    // separates runs begun within the same millisecond.
    return std::to_string(host::processId()) + "." + std::to_string(ms) + "." +
           std::to_string(++runs_);
}

void ChangeContext::flushHistory() const {
    if (history) history->flush();
}

std::string historyDirectory(Files& files, std::string_view prefix) {
    try {
        if (auto found = host::canonicalDirectory(files.directoryOf(prefix)))
            return found->string();
    } catch (const FileError&) {
        // The prefix names the database then (see below): only a name is lost.
    }
    return std::string(prefix);
}

bool pathWithin(const std::filesystem::path& inner, const std::filesystem::path& outer) {
    if (outer.empty() || inner.empty()) return false;
    const auto in = host::absolutePath(inner);
    const auto out = host::absolutePath(outer);
    auto i = in.begin();
    // Compares whole path parts, not characters: /data/stock2 does not lie within /data/stock,
    // though its text begins with it. An inner path that ends first is not within the outer one.
    for (auto o = out.begin(); o != out.end(); ++o, ++i) {
        if (o->empty()) continue;  // the empty last part of a path ending in "/"
        if (i == in.end() || *i != *o) return false;
    }
    return true;
}

HistoryRun::HistoryRun(std::shared_ptr<HistoryLog> log, std::string program, Files& files,
                       std::string_view prefix)
    : log_(std::move(log)), program_(std::move(program)) {
    // Leaves before the directory is resolved, so a run without a log costs no look at the drives.
    if (!log_) return;
    run_ = log_->nextRun();
    directory_ = historyDirectory(files, prefix);
}

HistoryRun::HistoryRun(std::shared_ptr<HistoryLog> log, std::string program, std::string directory)
    : log_(std::move(log)), program_(std::move(program)), directory_(std::move(directory)) {
    if (log_) run_ = log_->nextRun();
}

HistoryRun::~HistoryRun() {
    write();
}

void HistoryRun::add(const std::string& text) {
    if (!log_) return;
    // The time is taken when the event is added, not when the block is written.
    lines_.push_back({log_->now(), program_, run_, directory_, text});
}

void HistoryRun::write() {
    if (!log_ || lines_.empty()) return;
    try {
        log_->append(lines_);
    } catch (const std::exception& error) {
        log_->noteProblem(error.what());
    }
    // Cleared after a failure too, so a later write or the destructor does not add the same lines
    // again.
    lines_.clear();
}

std::optional<std::string> isoDate(std::string_view yymmdd) {
    const auto day = calendarDateParts(yymmdd);
    if (!day) return std::nullopt;
    return isoDateText(day->year, day->month, day->day);
}

}  // namespace bvl
