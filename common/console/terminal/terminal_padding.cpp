#include "terminal_padding.h"

#include <curses.h>
#include <term.h>

namespace bvl {

namespace {

// tputs hands its output to a plain function, one character at a time.
thread_local std::string* collecting = nullptr;

int collect(int ch) {
    if (collecting != nullptr) collecting->push_back(static_cast<char>(ch));
    return ch;
}

}  // namespace

std::string padded(const char* text) {
    std::string out;
    if (text == nullptr || *text == '\0') return out;
    collecting = &out;
    tputs(text, 1, collect);
    collecting = nullptr;
    return out;
}

}  // namespace bvl
