/*
 * Asks a terminal what it can show and separates its answers from keys typed meanwhile.
 * probeTerminal sends the query, gathers bytes until a deadline and parses the whole buffer again
 * after each read, so an answer split between two reads is recognised once its rest arrives. The
 * environment check stands apart and sends nothing.
 */
#include "terminal_probe.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

namespace bvl {

namespace {

// Every character that is no digit ends a value, and an empty field counts as 0: "62;4" gives 62
// and 4, and an empty text gives a single 0.
std::vector<int> numbers(std::string_view text) {
    std::vector<int> out;
    int value = 0;
    for (char ch : text) {
        if (ch >= '0' && ch <= '9') {
            // The cap keeps a long row of digits from overflowing int.
            value = std::min(value * 10 + (ch - '0'), 1000000);
        } else {
            out.push_back(value);
            value = 0;
        }
    }
    out.push_back(value);
    return out;
}

}  // namespace

ProbeAnswer parseProbeAnswer(std::string_view bytes) {
    ProbeAnswer answer;
    size_t i = 0;
    while (i < bytes.size()) {
        if (bytes[i] != '\x1b' || i + 1 >= bytes.size() || bytes[i + 1] != '[') {
            answer.other += bytes[i++];
            continue;
        }
        // A control sequence: parameters, then a final character.
        size_t end = i + 2;
        // Bytes 0x20 to 0x3f are the parameter and intermediate bytes of a control sequence; the
        // first byte outside that range is taken as its final character.
        while (end < bytes.size() && static_cast<unsigned char>(bytes[end]) >= 0x20 &&
               static_cast<unsigned char>(bytes[end]) <= 0x3f)
            ++end;
        if (end >= bytes.size()) {  // not all here yet
            answer.other.append(bytes.substr(i));
            break;
        }
        const std::string_view params = bytes.substr(i + 2, end - i - 2);
        const char last = bytes[end];
        if (last == 'c' && !params.empty() && params[0] == '?') {
            const auto values = numbers(params.substr(1));
            // The first value is the terminal's class and not a feature, so the search starts at
            // the second: "?62;4c" means sixel.
            for (size_t k = 1; k < values.size(); ++k)
                answer.sixel = answer.sixel || values[k] == 4;
            answer.complete = true;
        } else if (last == 't' && params.substr(0, 2) == "4;") {
            const auto values = numbers(params.substr(2));
            if (values.size() >= 2) {
                // The height comes first: "4;600;800t" is 800 wide and 600 high.
                answer.heightPx = values[0];
                answer.widthPx = values[1];
            }
        } else {
            // Other sequences, such as an arrow key's, are kept whole, so that the caller can
            // still treat them as input.
            answer.other.append(bytes.substr(i, end + 1 - i));
        }
        i = end + 1;
    }
    return answer;
}

ProbeAnswer probeTerminal(int in, int out, std::chrono::milliseconds timeout) {
    size_t sent = 0;
    while (sent < kProbeQuery.size()) {
        const ssize_t n = ::write(out, kProbeQuery.data() + sent, kProbeQuery.size() - sent);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return {};
        sent += static_cast<size_t>(n);
    }
    // The deadline is fixed once, so typed keys or signals shorten the next poll instead of
    // prolonging the whole wait.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string bytes;
    ProbeAnswer answer;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{in, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || !(p.revents & POLLIN)) break;
        char buffer[256];
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
        answer = parseProbeAnswer(bytes);
        if (answer.complete) return answer;
    }
    answer = parseProbeAnswer(bytes);
    // What came without a DA1 answer goes back as typed input.
    if (!answer.complete) answer.other = bytes;
    return answer;
}

// A substring is enough, so TERM=xterm-kitty counts; an unset variable counts as no match.
bool environmentHasKittyGraphics() {
    auto has = [](const char* name, std::string_view what) {
        const char* value = std::getenv(name);
        return value != nullptr && std::string_view(value).find(what) != std::string_view::npos;
    };
    return has("TERM", "kitty") || has("TERM", "ghostty") || has("TERM_PROGRAM", "kitty") ||
           has("TERM_PROGRAM", "ghostty");
}

}  // namespace bvl
