// File errors in the words of bvl's messages: the host path where the
// database layer names a file by its DOS name, and for a permission refused
// the user it was refused to.
#pragma once

#include <optional>
#include <string>

#include "database_fault.h"
#include "files.h"

namespace bvl::cli {

// The effective user's name (its number when it has none).
std::string userName();

// The error's text with its DOS file name ("C:\ALDD.DAT: Permission
// denied") given as the host path, a permission refused worded as such:
// "/db/ALDD.DAT: permission denied to user nobody".
std::string hostFileText(const Files& files, const FileError& error);

// The text of the file error behind a fault of the database layer, when a
// file error gave it; nothing otherwise.
std::optional<std::string> faultCauseText(const Files& files, const DatabaseFault& fault);

// What is said after an opening that failed by `fault` while a journal is
// left in the database: when the change it holds is rolled back, or (a
// permission refused) by whom. Empty when there is no journal.
std::string journalLeftNote(const Files& files, const DatabaseFault& fault);

}  // namespace bvl::cli
