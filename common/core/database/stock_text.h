// The pieces of the stock files' text that their readers and writers share:
// for the stock database's own files only; stock_database.h and
// database_files.h are its doors.
#pragma once

#include <optional>
#include <string_view>

#include "stock_database.h"

namespace bvl::stock_text {

// Whether the first `upTo` bytes hold a NUL, which no file of the database
// holds in what it counts.
bool hasNul(std::string_view bytes, size_t upTo);

// Whether a quote's text items read back as the items written (no comma, no
// line end, no end-of-file mark and no NUL in them).
bool itemsOf(const QuoteRecord& q);

// The header and the first `count` quotes of a datablock file's bytes, and
// the byte offset just past the last of them.
struct ParsedDatablock {
    Datablock datablock;
    size_t end = 0;
};

std::optional<ParsedDatablock> parseDatablockBytes(std::string_view bytes, int count);

}  // namespace bvl::stock_text
