/*
 * Turns a picture, or a grid of colour indices, into escape sequences that a terminal paints as
 * pixels. For sixel the caller fixes the size first: fitPicture gives one that keeps the shape,
 * scalePicture resamples to it, and encodeSixel writes the grid band by band. The kitty encoders
 * do no resampling: they wrap the full picture as RGB, or a PNG's bytes, in base64 and name the
 * cells to fill. Everything is returned as a string; no state is kept and nothing is written to
 * the terminal here.
 */
#include "terminal_picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

namespace bvl {

PixelGrid scalePicture(const Picture& picture, int width, int height) {
    PixelGrid grid;
    grid.width = std::max(width, 0);
    grid.height = std::max(height, 0);
    grid.pixels.resize(static_cast<size_t>(grid.width) * static_cast<size_t>(grid.height));
    for (int ty = 0; ty < grid.height; ++ty) {
        const int y0 = ty * kPictureHeight / grid.height;
        // At least one source row is taken, which matters when enlarging: at height 400, row 1
        // starts at 200 / 400 = 0 and would also end at 400 / 400 = 1, while row 0 would end at 0
        // and be empty without the max.
        const int y1 = std::max(y0 + 1, (ty + 1) * kPictureHeight / grid.height);
        for (int tx = 0; tx < grid.width; ++tx) {
            const int x0 = tx * kPictureWidth / grid.width;
            const int x1 = std::max(x0 + 1, (tx + 1) * kPictureWidth / grid.width);
            std::array<int, 4> weight{};
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    const int c = picture.pixel(x, y) & 3;
                    weight[c] += c == 0 ? 1 : 3;
                }
            int best = 0;
            // A tie goes to the higher index, so three background pixels and one coloured one (3
            // against 3) come out coloured.
            for (int c = 1; c < 4; ++c)
                if (weight[c] > 0 && weight[c] >= weight[best]) best = c;
            grid.pixels[static_cast<size_t>(ty * grid.width + tx)] =
                static_cast<std::uint8_t>(best);
        }
    }
    return grid;
}

// For 80 x 24 units twice as tall as wide, the height allows floor(24 * 2 * 4 / 3) = 64 columns,
// and 64 columns need 64 * 3 / 8 = 24 rows.
GridSize fitPicture(int width, int height, double unitAspect) {
    if (width <= 0 || height <= 0 || unitAspect <= 0) return {};
    // Shown w units wide, the picture is w * 3/4 physical units tall, that is
    // w * 3 / (4 * unitAspect) units.
    int w = std::min(width, static_cast<int>(std::floor(height * unitAspect * 4.0 / 3.0)));
    w = std::max(w, 1);
    int h = static_cast<int>(std::lround(w * 3.0 / (4.0 * unitAspect)));
    // A width of 1 can round to no rows (3 / 8 for an aspect of 2), and a width raised to 1 can
    // ask for more rows than there are.
    h = std::clamp(h, 1, height);
    return {w, h};
}

namespace {

// The sixel repeat form "!3x" is no shorter than "xxx", so it starts at four. A count of 0 appends
// nothing, which encodeSixel relies on at the first column.
void appendRun(std::string& out, int count, char ch) {
    if (count >= 4) {
        out += '!';
        out += std::to_string(count);
        out += ch;
    } else {
        out.append(static_cast<size_t>(count), ch);
    }
}

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64(const std::string& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // Without the unsigned char step, bytes from 0x80 up could be sign-extended and spill over
        // their neighbours in n.
        const unsigned a = static_cast<unsigned char>(bytes[i]);
        const unsigned b = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        const unsigned c = i + 2 < bytes.size() ? static_cast<unsigned char>(bytes[i + 2]) : 0;
        const unsigned n = (a << 16) | (b << 8) | c;
        out += kBase64[(n >> 18) & 63];
        out += kBase64[(n >> 12) & 63];
        // Missing bytes were read as 0 and show as '=': the single byte "M" (77) becomes "TQ==".
        out += i + 1 < bytes.size() ? kBase64[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kBase64[n & 63] : '=';
    }
    return out;
}

}  // namespace

std::string encodeSixel(const PixelGrid& grid) {
    return encodeSixel(grid, std::vector<Rgb>(std::begin(kPictureRgb), std::end(kPictureRgb)));
}

std::string encodeSixel(const PixelGrid& grid, const std::vector<Rgb>& palette) {
    // An index at or above this count matches no pass below, so its pixels are simply not drawn.
    const int colors = static_cast<int>(std::min<size_t>(palette.size(), 256));
    // Aspect 1:1, zero bits left as they are; raster attributes give the size.
    std::string out =
        "\x1bP0;1;0q\"1;1;" + std::to_string(grid.width) + ";" + std::to_string(grid.height);
    for (int c = 0; c < colors; ++c) {
        const Rgb& rgb = palette[static_cast<size_t>(c)];
        // Sixel colours are percentages, so 0x55 (85) becomes 85 * 100 / 255 = 33.
        out += "#" + std::to_string(c) + ";2;" + std::to_string(rgb.r * 100 / 255) + ";" +
               std::to_string(rgb.g * 100 / 255) + ";" + std::to_string(rgb.b * 100 / 255);
    }
    // One sixel character holds six rows of one column. The last band may have fewer; its absent
    // rows stay zero bits.
    for (int band = 0; band < grid.height; band += 6) {
        bool first = true;
        for (int c = 0; c < colors; ++c) {
            std::string line;
            bool used = false;
            // Data characters run from 63 to 126, so 0 matches none and the first column starts a
            // new run.
            char run = 0;
            int count = 0;
            for (int x = 0; x < grid.width; ++x) {
                int bits = 0;
                for (int i = 0; i < 6 && band + i < grid.height; ++i)
                    if (grid.at(x, band + i) == c) bits |= 1 << i;
                used = used || bits != 0;
                // The lowest bit is the top row: pixels in the first and third rows give 63 + 5 =
                // 68, 'D'.
                const char ch = static_cast<char>(63 + bits);
                if (ch == run) {
                    ++count;
                } else {
                    appendRun(line, count, run);
                    run = ch;
                    count = 1;
                }
            }
            if (!used) continue;
            appendRun(line, count, run);
            // '$' goes back to the left edge of the same band, so each further colour is laid over
            // the ones before; the '-' after the loop moves down to the next band.
            if (!first) out += '$';
            out += "#" + std::to_string(c) + line;
            first = false;
        }
        out += '-';
    }
    out += "\x1b\\";
    return out;
}

std::string encodeKitty(const Picture& picture, int columns, int rows) {
    std::string rgb;
    rgb.reserve(picture.pixels.size() * 3);
    for (std::uint8_t p : picture.pixels) {
        const Rgb& c = kPictureRgb[p & 3];
        rgb += static_cast<char>(c.r);
        rgb += static_cast<char>(c.g);
        rgb += static_cast<char>(c.b);
    }
    const std::string data = base64(rgb);
    // A multiple of four keeps base64 groups whole within a chunk. The picture's 192000 bytes
    // become 256000 characters, sent in 63 chunks, of which only the first carries the image's
    // keys.
    constexpr size_t kChunk = 4096;
    std::string out;
    for (size_t pos = 0; pos < data.size(); pos += kChunk) {
        const bool more = pos + kChunk < data.size();
        out += "\x1b_G";
        if (pos == 0)
            out += "a=T,f=24,s=" + std::to_string(kPictureWidth) +
                   ",v=" + std::to_string(kPictureHeight) + ",c=" + std::to_string(columns) +
                   ",r=" + std::to_string(rows) + ",C=1,q=2,";
        out += more ? "m=1;" : "m=0;";
        out += data.substr(pos, kChunk);
        out += "\x1b\\";
    }
    return out;
}

std::string encodeKittyPng(const std::string& png, int columns, int rows) {
    const std::string data = base64(png);
    constexpr size_t kChunk = 4096;
    std::string out;
    // The test for pos == 0 makes one closing chunk even for an empty PNG.
    for (size_t pos = 0; pos < data.size() || pos == 0; pos += kChunk) {
        const bool more = pos + kChunk < data.size();
        out += "\x1b_G";
        if (pos == 0)
            out +=
                "a=T,f=100,c=" + std::to_string(columns) + ",r=" + std::to_string(rows) + ",q=2,";
        out += more ? "m=1;" : "m=0;";
        out += data.substr(pos, kChunk);
        out += "\x1b\\";
    }
    return out;
}

}  // namespace bvl
