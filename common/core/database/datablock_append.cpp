// The plan of an append to a datablock file, and its file work: the new
// quotes after the counted ones, or, past the capacity, the file rewritten
// with the newest quotes.
#include <algorithm>
#include <vector>

#include "database_files.h"
#include "items.h"
#include "numbers.h"
#include "stock_text.h"

namespace bvl {

using namespace stock_text;

namespace {

// The lines that hold something (not blanks alone, nor the end-of-file mark).
int linesAfter(std::string_view rest) {
    int count = 0;
    for (const auto& line : splitLines(rest))
        if (line.text.find_first_not_of(" \t\x1a") != std::string_view::npos) ++count;
    return count;
}

// The date item of a quote line, as the line holds it.
std::string quoteDateOf(std::string_view line) {
    const auto items = splitItems(line);
    return items.empty() ? std::string() : textItem(items[0]);
}

// What an append reads of the datablock's bytes: line 1 and the `count`
// quotes the entry counts, the offset just past them, and line 1's capacity
// and headroom brought into their bounds.
struct HeldLines {
    std::vector<TextLine> lines;
    int count = 0;
    size_t keepEnd = 0;
    int capacity = 0;
    int headroom = 0;
};

Result<HeldLines, DatabaseFault> heldLinesOf(std::string_view bytes, int count) {
    if (count < 0 || count > kMaxQuotes) return DatabaseFault::Damaged;
    HeldLines held;
    held.count = count;
    held.lines = splitLines(bytes, static_cast<size_t>(count) + 1);
    if (held.lines.size() < static_cast<size_t>(count) + 1) return DatabaseFault::Damaged;
    held.keepEnd = held.lines[static_cast<size_t>(count)].end;
    if (hasNul(bytes, held.keepEnd)) return DatabaseFault::Damaged;
    // Line 1 gives the capacity and the headroom; its other items, and the
    // old quote lines, are kept as they stand, whoever wrote them.
    const auto first = splitItems(held.lines[0].text);
    if (first.size() < 2) return DatabaseFault::Damaged;
    const auto capacityItem = parseInt16(first[0]);
    const auto headroomItem = parseInt16(first[1]);
    if (!capacityItem || !headroomItem) return DatabaseFault::Damaged;
    held.capacity = std::clamp(*capacityItem, 50, kMaxQuotes);
    held.headroom = std::clamp(*headroomItem, 0, 20);
    return held;
}

// Keeps line 1 and the counted quotes byte for byte; cuts off anything after
// them, then adds the new lines.
void planInPlace(AppendPlan& plan, std::string_view bytes, const HeldLines& held,
                 const std::vector<QuoteRecord>& quotes) {
    plan.keep = held.keepEnd;
    if (held.keepEnd > 0 && bytes[held.keepEnd - 1] != '\n' && bytes[held.keepEnd - 1] != '\r')
        plan.bytes = "\r\n";
    for (const auto& quote : quotes) plan.bytes += quoteLine(quote);
    DirectoryEntry& entry = plan.entry;
    // Without quotes before, the first new quote is the oldest one,
    // whatever the entry's dates said.
    if (entry.lastDate == kNoQuotesDate || held.count == 0) entry.firstDate = quotes.front().date;
    entry.quoteCount = held.count + static_cast<int>(quotes.size());
    entry.lastDate = quotes.back().date;
}

// Line 1 with the capacity and headroom in their bounds; the six other items
// follow as they were read.
std::string firstLineRewritten(const HeldLines& held) {
    ItemWriter head;
    head.integer(held.capacity).integer(held.headroom);
    std::string rewritten = head.bytes();
    const std::string_view rest = held.lines[0].text;
    size_t comma = rest.find(',');
    if (comma != std::string_view::npos) comma = rest.find(',', comma + 1);
    if (comma != std::string_view::npos) rewritten += rest.substr(comma);
    rewritten += "\r\n";
    return rewritten;
}

// Rewrites the file with the newest `capacity - headroom` of the old and the
// new quote lines, the old ones as they stand.
void planRewrite(AppendPlan& plan, const HeldLines& held, const std::vector<QuoteRecord>& quotes) {
    const int kept = held.capacity - held.headroom;
    // The new lines without their CR LF.
    std::vector<std::string> added;
    for (const auto& quote : quotes) {
        std::string line = quoteLine(quote);
        line.resize(line.size() - 2);
        added.push_back(std::move(line));
    }
    std::vector<std::string_view> newLines;
    newLines.reserve(static_cast<size_t>(held.count) + quotes.size());
    for (int i = 1; i <= held.count; ++i)
        newLines.push_back(held.lines[static_cast<size_t>(i)].text);
    for (const auto& line : added) newLines.push_back(line);
    newLines.erase(newLines.begin(), newLines.end() - kept);
    std::string rewritten = firstLineRewritten(held);
    size_t size = rewritten.size();
    for (const auto line : newLines) size += line.size() + 2;
    rewritten.reserve(size);
    for (const auto line : newLines) {
        rewritten += line;
        rewritten += "\r\n";
    }
    plan.rewrite = true;
    plan.bytes = std::move(rewritten);
    plan.entry.quoteCount = kept;
    plan.entry.firstDate = quoteDateOf(newLines.front());
    plan.entry.lastDate = quoteDateOf(newLines.back());
}

}  // namespace

Result<AppendPlan, DatabaseFault> planAppend(std::string_view bytes, const DirectoryEntry& held,
                                             const std::vector<QuoteRecord>& quotes) {
    if (quotes.empty()) return DatabaseFault::Unwritable;
    for (const auto& q : quotes)
        if (!itemsOf(q)) return DatabaseFault::Unwritable;
    const auto lines = heldLinesOf(bytes, held.quoteCount);
    if (!lines) return lines.error();
    AppendPlan plan;
    plan.entry = held;
    plan.cutBack = linesAfter(bytes.substr(lines->keepEnd));
    if (held.quoteCount + static_cast<int>(quotes.size()) <= lines->capacity)
        planInPlace(plan, bytes, *lines, quotes);
    else
        planRewrite(plan, *lines, quotes);
    return plan;
}

void applyAppend(Files& files, const std::string& name, const AppendPlan& plan, NameLookup lookup,
                 DirectoryFlush flush) {
    if (plan.rewrite)
        files.replace(name, plan.bytes, lookup, flush);
    else
        files.truncateAndAppend(name, plan.keep, plan.bytes, lookup);
}

}  // namespace bvl
