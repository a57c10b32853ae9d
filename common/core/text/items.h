// Comma-separated items of the suite's text files.
//
// Files are bytes (CP437). Lines end in CR LF; LF alone and CR alone are taken
// too. A byte 26 (Ctrl-Z, the DOS end-of-file mark) ends the file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bvl {

// One line of a file with the byte offset just past its line end.
struct TextLine {
    std::string_view text;
    size_t end = 0;
};

// The lines of a file's bytes. A last line without a line end counts; an
// empty remainder after the last line end does not. At most `most` lines.
std::vector<TextLine> splitLines(std::string_view bytes, size_t most = SIZE_MAX);

// The items of one line, split at every comma, or at every `separator` (a
// line without one is one item; an empty line is one empty item).
std::vector<std::string_view> splitItems(std::string_view line, char separator = ',');

// A text item as read: blanks before its first character skipped, the rest
// kept as it stands (blanks at its end included).
std::string textItem(std::string_view item);

// Reads items one after the other across lines, as a sequential file is read:
// an item ends at a comma or at a line end, and leading blanks and empty lines
// before an item are skipped.
class ItemStream {
  public:
    explicit ItemStream(std::string_view bytes);

    // True when nothing but blanks and line ends is left.
    bool atEnd() const;
    // The next item as text. With `quoted`, an item that starts with a double
    // quote runs to the closing quote (which is dropped), and anything between
    // it and the next separator is ignored. Nothing at the end of the file.
    std::optional<std::string> text(bool quoted = false);
    // The next item as a single-precision real; nothing at the end of the
    // file or when the item is not a number.
    std::optional<float> single();
    std::optional<int> int16();

  private:
    std::string rawItem();
    std::string_view bytes_;
    size_t pos_ = 0;
};

// Writes a file's bytes: items joined by commas, lines ended by CR LF.
class ItemWriter {
  public:
    ItemWriter& text(std::string_view item);  // written exactly as held
    ItemWriter& real(float value);            // " 1.5 " / "-2 "
    ItemWriter& integer(int value);           // " 12 "
    ItemWriter& endLine();
    const std::string& bytes() const { return bytes_; }

  private:
    void separate();
    std::string bytes_;
    bool lineStarted_ = false;
};

}  // namespace bvl
