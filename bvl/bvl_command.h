// bvl: the suite's companion command, outside the screen. Subcommands in the
// manner of git: log (the history of changes), undo (a database put back as
// before the last change of a program of the suite), csv (the quotes out as
// CSV), journal (a change cut short that was not rolled back, settled), prn
// (a Market Link file from CSV), update (the conversion's update without a
// screen), chart (a datablock's quotes drawn) and check (what is wrong with
// a database, and a repair of what needs no choice). Status 0 when done, 1
// when the work fails, 2 for bad arguments.
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "change_context.h"
#include "files.h"

namespace bvl::cli {

inline constexpr int kDone = 0;
inline constexpr int kFailed = 1;
inline constexpr int kBadArguments = 2;

// The whole command; `args` are the arguments after "bvl".
int bvlCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

int logCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
// `operations`: what the database's file operations pass through (tests).
// `changes`: the history (and for update and check the undo store) that
// what a command changes goes to.
int undoCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                const ChangeContext& changes, FileOperations* operations = nullptr);
int journalCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const ChangeContext& changes);
int csvCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int prnCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int updateCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  const ChangeContext& changes);
int chartCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int checkCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                 const ChangeContext& changes);

// What bvl update runs with, once its arguments are read.
struct UpdateOptions {
    std::string quotesDate;                             // YYMMDD, checked
    bool yes = false;                                   // answers the gap warning
    std::optional<std::filesystem::path> transferFile;  // unset: QUOTES.PRN of the database
    std::string transferName;                           // as the messages name it
    std::string directoryName;                          // the database directory, for messages
    bool addAgain = false;  // answers the warning that the file was already added
    bool dryRun = false;    // shows the run and writes nothing
};
// The update of the database that `files` has as the root of C:.
int runUpdate(Files& files, const UpdateOptions& options, std::ostream& out, std::ostream& err,
              const ChangeContext& changes = {});
// The undo of the last kept change of the database in `directory`, which
// `files` has as the root of C:.
int runUndo(Files& files, const std::filesystem::path& directory, bool dryRun, std::ostream& out,
            std::ostream& err, const ChangeContext& changes = {});

// bvl check (with `repair`, --repair) of the database that `files` has as
// the root of C:; `directory` names it in the messages.
int runCheck(Files& files, const std::filesystem::path& directory, bool repair, std::ostream& out,
             std::ostream& err, const ChangeContext& changes = {});

}  // namespace bvl::cli
