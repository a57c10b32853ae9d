#include "hostile_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "export_keys.h"
#include "stock_database.h"

namespace bvl::hostile {

namespace fs = std::filesystem;
using test::operator+;

namespace {

// Far above kLookedAtWhole, so everyFile() notes a giant by its size (68157440 bytes) and does not
// read it into memory.
constexpr std::uintmax_t kGiant = 65ull << 20;
constexpr std::uintmax_t kLookedAtWhole = 8ull << 20;

// Ten weekdays with closes rising by 0.5 from 20 to 24.5, so that no two days hold the same
// prices. A change to the dates needs the same change in directory().
std::vector<QuoteRecord> dailyQuotes() {
    std::vector<QuoteRecord> quotes;
    const char* dates[] = {"870626", "870629", "870630", "870701", "870702",
                           "870703", "870706", "870707", "870708", "870709"};
    float close = 20;
    for (const char* d : dates) {
        quotes.push_back({d, 1000, close + 1, close - 1, close});
        close += 0.5f;
    }
    return quotes;
}

std::vector<QuoteRecord> weeklyQuotes() {
    std::vector<QuoteRecord> quotes;
    for (const char* d : {"870605", "870612", "870619", "870626", "870703"})
        quotes.push_back({d, 5000, 22, 18, 20});
    return quotes;
}

StockDirectory directory() {
    return {"HOSTILE",
            {{"INTL BUSINESS MACHINES", "IBM", "D", 10, "870626", "870709", 0, ""},
             {"INTL BUSINESS MACHINES", "IBM", "W", 5, "870605", "870703", 0, ""},
             {"EXXON", "XON", "D", 10, "870626", "870709", 0, ""}}};
}

std::string datablockText(const std::vector<QuoteRecord>& quotes) {
    std::string text = headerLine({});
    for (const auto& q : quotes) text += quoteLine(q);
    return text;
}

}  // namespace

std::string standardDirectory() {
    return directoryText(directory());
}
std::string standardDaily() {
    return datablockText(dailyQuotes());
}

void standardMachine(test::TestMachine& m) {
    m.clock.dateText = "07-10-1987";  // Friday
    m.writeConfig();
    m.write(m.driveC, "STOCK.DIR", standardDirectory());
    m.write(m.driveC, "IBMD.DAT", standardDaily());
    m.write(m.driveC, "IBMW.DAT", datablockText(weeklyQuotes()));
    m.write(m.driveC, "XOND.DAT", standardDaily());
    m.write(m.driveC, "QUOTES.PRN", "IBM,0,0,31,29,30,4500\r\nXON,0,0,41,39,40,6500\r\n");
    m.write(
        m.driveB, "STOCKS/STOCK.DIR",
        directoryText({"OTHER", {{"GENERAL MOTORS", "GM", "D", 10, "870626", "870709", 0, ""}}}));
    m.write(m.driveB, "STOCKS/GMD.DAT", standardDaily());
}

// The unsigned arithmetic wraps, which keeps the sequence the same on each run. The shift by 23
// leaves nine bits and the cast keeps the lower eight, because the low bits of such a generator
// repeat after short periods.
std::string binary(size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    unsigned x = seed * 2654435761u + 1;
    for (auto& b : bytes) {
        x = x * 1103515245u + 12345u;
        b = static_cast<char>(x >> 23);
    }
    return bytes;
}

std::string hugeLine(size_t size, char ch) {
    return std::string(size, ch) + "\r\n";
}

// The file has to go first, since create_directories cannot make a folder where a file stands.
// INSIDE keeps the folder from being empty, so a plain remove of the path fails too.
void folderInPlace(const fs::path& path) {
    fs::remove(path);
    fs::create_directories(path / "INSIDE");
}

void sparseGiant(const fs::path& path) {
    // The unnamed stream closes at the end of this statement, so the line is in the file before
    // resize_file extends it. A reader finds one well-formed line and then only NUL bytes.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "IBM,0,0,1,2,3,4\r\n";
    fs::resize_file(path, kGiant);
}

Files everyFile(const test::TestMachine& m) {
    Files files;
    for (const auto& entry : fs::recursive_directory_iterator(m.root)) {
        const std::string path = fs::relative(entry.path(), m.root).string();
        if (entry.is_directory()) {
            // The slash gives a folder another key than a file of that name, so changed() reports
            // both paths when one takes the other's place.
            files[path + "/"] = "folder";
            continue;
        }
        if (!entry.is_regular_file()) {
            files[path] = "special file";
            continue;
        }
        if (entry.file_size() > kLookedAtWhole) {
            files[path] = "giant of " + std::to_string(entry.file_size()) + " bytes";
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        files[path] = bytes.str();
    }
    return files;
}

std::vector<std::string> changed(const Files& before, const Files& after) {
    std::set<std::string> paths;
    for (const auto& [p, b] : before) paths.insert(p);
    for (const auto& [p, b] : after) paths.insert(p);
    std::vector<std::string> out;
    // The set gives each path once and in sorted order. The two end() tests come first because x
    // and y may be dereferenced only when both looks have the path.
    for (const auto& p : paths) {
        const auto x = before.find(p);
        const auto y = after.find(p);
        if (x == before.end() || y == after.end() || x->second != y->second) out.push_back(p);
    }
    return out;
}

std::vector<Key> updateKeys() {
    return {"1", " ", " "};
}

std::vector<Key> exportKeys() {
    return test::countMode(2) + std::vector<Key>{"1", kEsc} + test::toDestination();
}

std::vector<Key> copyKeys() {
    return typed("1IBM\rDBSTOCKS\r") + std::vector<Key>{kEsc, kEsc, kEsc};
}

bool shows(const test::RunResult& run, int row, int col, const std::string& text) {
    // The bound is inclusive on purpose: screenAt(frames.size()) is the last screen, which is
    // searched after those of the key waits.
    for (size_t i = 0; i <= run.frames.size(); ++i)
        if (run.screenAt(i).text(row, col, static_cast<int>(text.size())) == text) return true;
    return false;
}

std::string lastScreen(const test::RunResult& run) {
    std::string out;
    for (int r = 1; r <= kRows; ++r)
        if (!run.last.trimmedRow(r).empty())
            out += std::to_string(r) + ": " + run.last.trimmedRow(r) + "\n";
    return out;
}

}  // namespace bvl::hostile
