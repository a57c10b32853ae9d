/*
 * Cuts comma-separated text into lines and items, and builds such text. splitLines, splitItems and
 * ItemStream work on views of the caller's bytes, which must outlive them, while ItemWriter owns
 * what it builds. In ItemStream each read moves one shared position forward: text skips blanks and
 * takes the item through rawItem, and the number readers parse what text returns.
 */
#include "items.h"

#include <algorithm>

#include "numbers.h"

namespace bvl {

namespace {

std::string_view untilEndOfFile(std::string_view bytes) {
    const size_t ctrlZ = bytes.find('\x1a');
    return ctrlZ == std::string_view::npos ? bytes : bytes.substr(0, ctrlZ);
}

bool isBlankOrLineEnd(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
}

}  // namespace

std::vector<TextLine> splitLines(std::string_view bytes, size_t most) {
    bytes = untilEndOfFile(bytes);
    std::vector<TextLine> lines;
    // Sixteen bytes a line is only a guess; `most` caps it, so asking for a few lines of a large
    // file reserves little.
    lines.reserve(std::min(most, bytes.size() / 16 + 1));
    // The next CR and the next LF at or after `start`, each looked for again
    // only once passed, so that the bytes are searched once whatever their
    // line ends.
    size_t nextCr = 0, nextLf = 0;
    bool crLooked = false, lfLooked = false;
    auto next = [&](char ch, size_t& at, bool& looked, size_t from) {
        // A position not yet passed still holds, and bytes.size() stands for "none left", so a
        // file with LF alone is searched for CR just once.
        if (!looked || (at < from && at != bytes.size())) {
            at = bytes.find(ch, from);
            if (at == std::string_view::npos) at = bytes.size();
            looked = true;
        }
        return at;
    };
    size_t start = 0;
    while (start < bytes.size() && lines.size() < most) {
        const size_t i =
            std::min(next('\r', nextCr, crLooked, start), next('\n', nextLf, lfLooked, start));
        TextLine line{bytes.substr(start, i - start), i};
        size_t end = i;
        if (end < bytes.size()) {
            // CR LF is one line end: in "A\r\nB" the first line's end is 3 and the second's is 4.
            if (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') ++end;
            ++end;
        }
        line.end = end;
        lines.push_back(line);
        start = end;
    }
    return lines;
}

std::vector<std::string_view> splitItems(std::string_view line, char separator) {
    std::vector<std::string_view> items;
    size_t start = 0;
    for (;;) {
        const size_t at = line.find(separator, start);
        if (at == std::string_view::npos) {
            items.push_back(line.substr(start));
            return items;
        }
        items.push_back(line.substr(start, at - start));
        // After a separator at the very end, start equals the size and substr gives an empty last
        // item: "a," is "a" and "".
        start = at + 1;
    }
}

std::string textItem(std::string_view item) {
    size_t i = 0;
    while (i < item.size() && item[i] == ' ') ++i;
    return std::string(item.substr(i));
}

ItemStream::ItemStream(std::string_view bytes) : bytes_(untilEndOfFile(bytes)) {}

bool ItemStream::atEnd() const {
    for (size_t i = pos_; i < bytes_.size(); ++i)
        if (!isBlankOrLineEnd(bytes_[i])) return false;
    return true;
}

// Takes the separator too, but only one, so "a,,b" keeps its empty middle item.
std::string ItemStream::rawItem() {
    const size_t start = pos_;
    while (pos_ < bytes_.size() && bytes_[pos_] != ',' && bytes_[pos_] != '\r' &&
           bytes_[pos_] != '\n')
        ++pos_;
    std::string item(bytes_.substr(start, pos_ - start));
    if (pos_ < bytes_.size()) {
        if (bytes_[pos_] == '\r' && pos_ + 1 < bytes_.size() && bytes_[pos_ + 1] == '\n') ++pos_;
        ++pos_;
    }
    return item;
}

std::optional<std::string> ItemStream::text(bool quoted) {
    while (pos_ < bytes_.size() && isBlankOrLineEnd(bytes_[pos_])) ++pos_;
    if (pos_ >= bytes_.size()) return std::nullopt;
    if (quoted && bytes_[pos_] == '"') {
        const size_t close = bytes_.find('"', pos_ + 1);
        // Without a closing quote the item runs to the end of the bytes. With one, commas and line
        // ends inside belong to the item: "A,B" in quotes is read whole.
        const size_t stop = close == std::string_view::npos ? bytes_.size() : close;
        std::string item(bytes_.substr(pos_ + 1, stop - pos_ - 1));
        pos_ = close == std::string_view::npos ? bytes_.size() : close + 1;
        rawItem();  // the rest up to the separator
        return item;
    }
    return rawItem();
}

// An item that is no number is used up all the same; the next call reads the one after it.
std::optional<float> ItemStream::single() {
    auto item = text();
    if (!item) return std::nullopt;
    return parseSingle(*item);
}

std::optional<int> ItemStream::int16() {
    auto item = text();
    if (!item) return std::nullopt;
    return parseInt16(*item);
}

// A flag, not a look at the bytes, tells whether a comma is due, so an empty first item still gets
// one after it.
void ItemWriter::separate() {
    if (lineStarted_) bytes_ += ',';
    lineStarted_ = true;
}

ItemWriter& ItemWriter::text(std::string_view item) {
    separate();
    bytes_ += item;
    return *this;
}

ItemWriter& ItemWriter::real(float value) {
    separate();
    bytes_ += realItem(value);
    return *this;
}

ItemWriter& ItemWriter::integer(int value) {
    separate();
    bytes_ += integerItem(value);
    return *this;
}

ItemWriter& ItemWriter::endLine() {
    bytes_ += "\r\n";
    lineStarted_ = false;
    return *this;
}

}  // namespace bvl
