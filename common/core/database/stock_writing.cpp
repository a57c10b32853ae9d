// The writing of the stock files' text, and the checks that what is written
// reads back as it stands.
#include <algorithm>

#include "database_files.h"
#include "items.h"
#include "stock_text.h"

namespace bvl {

namespace {

// Whether a text item reads back as one item: no comma, no line end, no
// end-of-file mark and no NUL in it.
bool oneItem(std::string_view text) {
    return text.find_first_of(std::string_view(",\r\n\x1a\0", 5)) == std::string_view::npos;
}

bool itemsOf(const DirectoryEntry& e) {
    return oneItem(e.name) && oneItem(e.ticker) && oneItem(e.period) && oneItem(e.firstDate) &&
           oneItem(e.lastDate) && oneItem(e.auxText);
}

}  // namespace

namespace stock_text {

bool itemsOf(const QuoteRecord& q) {
    return oneItem(q.date);
}

}  // namespace stock_text

using namespace stock_text;

namespace {

bool itemsOf(const Datablock& d) {
    if (!oneItem(d.header.auxText1) || !oneItem(d.header.auxText2)) return false;
    return std::all_of(d.quotes.begin(), d.quotes.end(),
                       [](const QuoteRecord& q) { return stock_text::itemsOf(q); });
}

std::string datablockText(const Datablock& datablock) {
    std::string bytes = headerLine(datablock.header);
    for (const auto& quote : datablock.quotes) bytes += quoteLine(quote);
    return bytes;
}

}  // namespace

std::string directoryText(const StockDirectory& directory) {
    ItemWriter out;
    out.text(directory.label).integer(static_cast<int>(directory.entries.size())).endLine();
    for (const auto& e : directory.entries) {
        out.text(e.name).text(e.ticker).text(e.period).integer(e.quoteCount);
        out.text(e.firstDate).text(e.lastDate).real(e.auxNumber).text(e.auxText).endLine();
    }
    return out.bytes() + directory.unread;
}

std::string headerLine(const DatablockHeader& h) {
    ItemWriter out;
    out.integer(h.capacity).integer(h.headroom).real(h.auxNumber1).text(h.auxText1);
    out.real(h.auxNumber2).text(h.auxText2).real(h.auxNumber3).real(h.auxNumber4).endLine();
    return out.bytes();
}

std::string quoteLine(const QuoteRecord& q) {
    ItemWriter out;
    out.text(q.date).real(q.volume).real(q.high).real(q.low).real(q.close).endLine();
    return out.bytes();
}

Result<std::string, DatabaseFault> directoryFileBytes(const StockDirectory& directory) {
    if (directory.entries.size() > static_cast<size_t>(kMaxEntries))
        return DatabaseFault::Unwritable;
    // A text that would split into two items would shift every item after
    // it: such a directory is never written over a readable one.
    if (!oneItem(directory.label)) return DatabaseFault::Unwritable;
    for (const auto& e : directory.entries)
        if (!itemsOf(e)) return DatabaseFault::Unwritable;
    return directoryText(directory);
}

Result<std::string, DatabaseFault> datablockFileBytes(const Datablock& datablock) {
    // More quotes than any reader takes would make the datablock unreadable.
    if (datablock.quotes.size() > static_cast<size_t>(kMaxQuotes)) return DatabaseFault::Unwritable;
    if (!itemsOf(datablock)) return DatabaseFault::Unwritable;
    return datablockText(datablock);
}

}  // namespace bvl
