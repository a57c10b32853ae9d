// What the hostile-input tests share: a small database on a test machine,
// damaged files made in the test (binary, huge lines, sparse giants, a
// folder in a file's place), the keys that lead each program to the file it
// reads, and a look at every file of the machine before and after.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "test_machine.h"

namespace bvl::hostile {

// C: holds CONFIG.DAT (C:, no path), STOCK.DIR with IBM D (10 quotes),
// IBM W (5 weekly quotes) and XON D (10 quotes), their files, and QUOTES.PRN
// with IBM and XON for Friday 870710, the clock's day. B:\STOCKS\ holds a
// database with GM D.
void standardMachine(test::TestMachine& m);
// The bytes of STOCK.DIR and of IBMD.DAT as standardMachine writes them.
std::string standardDirectory();
std::string standardDaily();

// `size` bytes of every value, NUL included, the same for the same seed.
std::string binary(size_t size, unsigned seed = 1);
// A line of `size` characters `ch` with CR LF.
std::string hugeLine(size_t size, char ch = 'A');
// Puts a folder where the file is (removing the file).
void folderInPlace(const std::filesystem::path& path);
// A file of 65 MiB that takes no disk space (beyond what any reader takes).
void sparseGiant(const std::filesystem::path& path);

// Every file below the machine's root: its bytes, or its size for giants.
using Files = std::map<std::string, std::string>;
Files everyFile(const test::TestMachine& m);
// The paths that differ between two looks, or that only one has.
std::vector<std::string> changed(const Files& before, const Files& after);

// Keys: BVLQT's update and its completion; BVLXPT's newest two daily closes
// of every daily datablock to C: (a datablock that fails answered with Esc);
// BVLXFER's copy of IBM D to B:\STOCKS\ (a message that waits and the main
// screen answered with Esc).
std::vector<Key> updateKeys();
std::vector<Key> exportKeys();
std::vector<Key> copyKeys();

// Whether some key wait (or the last screen) shows `text` at (row, col).
bool shows(const test::RunResult& run, int row, int col, const std::string& text);
std::string lastScreen(const test::RunResult& run);

}  // namespace bvl::hostile
