// The history of changes: what every run of the suite's programs did to a
// database, kept outside the DOS drives in history.log of the state
// directory (see state_home.h).
//
// Plain text, one line per event, fields separated by tabs:
//
//   TIME  PROGRAM  RUN  DIRECTORY  WHAT HAPPENED
//
// TIME is local ISO 8601 with its offset, RUN tells the lines of one run
// apart (process, time and count), DIRECTORY is the database's host
// directory (its DOS prefix when it has none). A field's control characters
// and "%" are written as %XX (escaped_text.h). The lines of a run are added
// in one write when the run ends, so they stand together; a crash leaves no
// part of a line (see host::appendLines). They are flushed once for the
// whole program, when it ends or hands over (ChangeContext::flushHistory): the change they
// tell of is on the disk already, and a power cut before then loses at
// most the lines of the program's last runs. Keeping the history never stops a
// program. Once history.log holds 1 MiB it is moved aside as history.log.1
// (the one before as history.log.2; older ones go) and a new one is begun;
// readHistory reads across them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "change_context.h"
#include "files.h"
#include "state_files.h"

namespace bvl {

inline constexpr const char* kHistoryFile = "history.log";
inline constexpr host::Rotation kHistoryRotation{1u << 20, 2};

struct HistoryLine {
    std::string time;
    std::string program;
    std::string run;
    std::string directory;
    std::string text;
    bool operator==(const HistoryLine&) const = default;
};

// The line with its line end.
std::string historyLineText(const HistoryLine& line);
// A line without its line end; nothing when it is not a line of the history.
std::optional<HistoryLine> parseHistoryLine(std::string_view text);
// The whole lines of a history file's bytes, in order (a last line without
// its line end, cut short, is not taken).
std::vector<HistoryLine> parseHistory(std::string_view bytes);
// Every line of the history in the state directory, oldest first, across
// its rotated files; none when nothing was kept. Throws FileError for a file
// that is there but cannot be read.
std::vector<HistoryLine> readHistory(const std::filesystem::path& stateDirectory);

// Where a run's lines go.
class HistoryLog {
  public:
    virtual ~HistoryLog() = default;
    // The lines in one block; a failure is noted (noteProblem), never thrown.
    virtual void append(const std::vector<HistoryLine>& lines) = 0;
    // The lines appended so far reach the disk; a failure is noted, never thrown.
    virtual void flush() {}
    virtual std::string now() = 0;
    // Tells the runs of this process apart.
    virtual std::string nextRun() = 0;
    // Notes why the history could not be kept; a log with no note drops it.
    virtual void noteProblem(const std::string&) {}
};

// history.log in the state directory (none: nothing can be kept, which is
// noted when there is something to keep). Its failures go to `note` (a
// note of its own when none is given).
class HistoryFile : public HistoryLog {
  public:
    explicit HistoryFile(std::optional<std::filesystem::path> stateDirectory,
                         host::Rotation rotation = kHistoryRotation,
                         std::shared_ptr<StateNote> note = {});
    ~HistoryFile() override;
    HistoryFile(const HistoryFile&) = delete;
    HistoryFile& operator=(const HistoryFile&) = delete;
    // Written at once, its write-back begun; flushed by flush().
    void append(const std::vector<HistoryLine>& lines) override;
    void flush() override;
    std::string now() override;
    std::string nextRun() override;
    void noteProblem(const std::string& why) override;
    const std::shared_ptr<StateNote>& note() const { return note_; }

  private:
    std::optional<std::filesystem::path> state_;
    std::shared_ptr<StateNote> note_;
    host::Rotation rotation_;
    int runs_ = 0;
    // The file appended to and not yet flushed.
    Fd appended_;
    // The time of the lines formatted once a second, not for every line.
    std::int64_t second_ = -1;
    std::string secondText_;
};

// The host directory of a database prefix as the history names it: the
// directory with its links resolved, or the prefix itself when it names
// none (a drive that is not ready, a path not found).
std::string historyDirectory(Files& files, std::string_view prefix);

// Whether `inner` is `outer` or lies below it (both resolved as far as they exist).
bool pathWithin(const std::filesystem::path& inner, const std::filesystem::path& outer);

// The lines of one run of work on one database, added to `log` in one
// block by write() or at the end of the run. Without a history (none),
// nothing is kept and nothing is looked at.
class HistoryRun {
  public:
    HistoryRun(std::shared_ptr<HistoryLog> log, std::string program, Files& files,
               std::string_view prefix);
    HistoryRun(std::shared_ptr<HistoryLog> log, std::string program, std::string directory);
    // A run that adds nothing to the history (a rehearsal's).
    struct Unkept {};
    explicit HistoryRun(Unkept) {}
    ~HistoryRun();
    HistoryRun(const HistoryRun&) = delete;
    HistoryRun& operator=(const HistoryRun&) = delete;

    bool kept() const { return log_ != nullptr; }
    void add(const std::string& text);
    // Adds the lines so far to the history; later lines go in a block of their own.
    void write();

  private:
    std::shared_ptr<HistoryLog> log_;
    std::string program_;
    std::string run_;
    std::string directory_;
    std::vector<HistoryLine> lines_;
};

// A date text YYMMDD as ISO 8601, 19YY-MM-DD (the suite's years are those
// of the 1900s); nothing when it is not six digits of a month and a day.
std::optional<std::string> isoDate(std::string_view yymmdd);

}  // namespace bvl
