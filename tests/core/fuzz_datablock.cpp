// A datablock file as any bytes, read with several quote counts; what reads,
// writes back stably, and a new quote appended to it gives exactly the
// counted quotes and the new one, however the old file ended.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "database_files.h"
#include "fuzz_check.h"
#include "items.h"
#include "stock_database.h"

using bvl::fuzz::check;

namespace {

// A drive C: in a temporary folder for the appends, removed at the end.
struct Scratch {
    std::filesystem::path root;
    Scratch() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "bvl-fuzz-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's of its argument, so the path must be a
        // changeable string, and the root is taken from it only after the call.
        check(::mkdtemp(tmpl.data()) != nullptr, "a temporary folder");
        root = tmpl;
    }
    ~Scratch() {
        // The error code takes a failed removal, where the other overload would throw out of a
        // destructor and end the program.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

bool sameHeaderItems(const bvl::DatablockHeader& a, const bvl::DatablockHeader& b) {
    // The numbers are compared as the text they are written as. The first two header numbers are 0
    // and the texts empty on both sides, so only the four auxiliary numbers can make the lines
    // differ.
    return a.auxText1 == b.auxText1 && a.auxText2 == b.auxText2 &&
           bvl::headerLine({0, 0, a.auxNumber1, "", a.auxNumber2, "", a.auxNumber3,
                            a.auxNumber4}) == bvl::headerLine({0, 0, b.auxNumber1, "", b.auxNumber2,
                                                               "", b.auxNumber3, b.auxNumber4});
}

void appendOne(std::string_view bytes, int count, const bvl::Datablock& old) {
    // Static, so one folder serves every input of the process; the file in it is truncated at each
    // call.
    static Scratch scratch;
    {
        // The name is the ticker FUZZ and the period D set below. The block closes the stream, so
        // the bytes are on disk before the append reads them.
        std::ofstream out(scratch.root / "FUZZD.DAT", std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    bvl::Files files(std::map<char, std::filesystem::path>{{'C', scratch.root}});
    bvl::DirectoryEntry entry;
    entry.name = "FUZZ";
    entry.ticker = "FUZZ";
    entry.period = "D";
    entry.quoteCount = count;
    bvl::StockDirectory directory{"L", {entry}};
    const bvl::QuoteRecord added{"999999", 1, 2, 3, 4};
    check(bvl::appendQuotes(files, "C:", directory, 0, {added}).ok(),
          "an append to a readable datablock");
    const bvl::DirectoryEntry& after = directory.entries[0];
    auto all = old.quotes;
    all.push_back(added);
    // An append may keep fewer quotes than there are, so the count is taken from the directory
    // entry and the comparison starts that many from the end: the oldest go first, the new quote
    // stays.
    const int kept = after.quoteCount;
    check(kept >= 1 && kept <= static_cast<int>(all.size()) && kept <= bvl::kMaxQuotes,
          "a count within the datablock");
    const auto read = bvl::readDatablock(files, "C:", after);
    check(read.has_value(), "the appended datablock reads");
    // Compared as written: the quotes read from the fuzz bytes and from this
    // system's own lines are the same values.
    std::string expected;
    for (auto q = all.end() - kept; q != all.end(); ++q) expected += bvl::quoteLine(*q);
    std::string got;
    for (const auto& q : read->quotes) got += bvl::quoteLine(q);
    check(got == expected, "exactly the counted quotes and the new one");
    check(sameHeaderItems(read->header, old.header), "header items carried");
    check(after.lastDate == "999999", "last date of the new quote");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = bvl::fuzz::bytesOf(data, size);
    const int lines = static_cast<int>(std::min<size_t>(bvl::splitLines(bytes).size(), 300));
    const int all = std::max(lines - 1, 0);
    // One line is the header, so 11 lines give the counts 0, 5, 10 and 11, the last being one more
    // than the lines can hold. An empty input gives 0, 0, 0 and 1.
    for (const int count : {0, all / 2, all, all + 1}) {
        const auto datablock = bvl::parseDatablock(bytes, count);
        if (!datablock) continue;
        check(static_cast<int>(datablock->quotes.size()) == count, "exactly the counted quotes");
        std::string written = bvl::headerLine(datablock->header);
        for (const auto& q : datablock->quotes) written += bvl::quoteLine(q);
        // Stability is asked of the written text, not of the input, which may spell the same
        // values differently.
        const auto again = bvl::parseDatablock(written, count);
        check(again.has_value(), "own output reads back");
        std::string rewritten = bvl::headerLine(again->header);
        for (const auto& q : again->quotes) rewritten += bvl::quoteLine(q);
        check(rewritten == written, "own output stable byte for byte");
        if (count == all) appendOne(bytes, count, *datablock);
    }
    return 0;
}
