// The item reader over any bytes: it always comes to an end, gives nothing
// exactly at the end, and numbers that it writes read back stably.
#include <cmath>
#include <cstring>

#include "fuzz_check.h"
#include "items.h"
#include "numbers.h"

using bvl::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = bvl::fuzz::bytesOf(data, size);

    // Read items of the kind each byte chooses until the end.
    bvl::ItemStream in(bytes);
    size_t reads = 0;
    for (size_t i = 0;; ++i) {
        const bool end = in.atEnd();
        const std::uint8_t choice = size ? data[i % size] : 0;
        bool gotSomething = false;
        switch (choice % 4) {
            case 0:
                gotSomething = in.text().has_value();
                break;
            case 1:
                gotSomething = in.text(true).has_value();
                break;
            case 2: {
                const auto value = in.single();
                if (value) check(std::isfinite(*value), "finite singles");
                gotSomething = value.has_value() || !end;
                break;
            }
            default: {
                const auto value = in.int16();
                if (value) check(*value >= -32768 && *value <= 32767, "16-bit integers");
                gotSomething = value.has_value() || !end;
                break;
            }
        }
        check(gotSomething != end, "nothing exactly at the end");
        if (end) break;
        check(++reads <= size, "every read moves on");
    }

    // Lines and items cover the bytes in order.
    size_t last = 0;
    for (const auto& line : bvl::splitLines(bytes)) {
        check(line.end > last && line.end <= bytes.size(), "lines move on within the file");
        check(line.text.find_first_of("\r\n") == std::string_view::npos, "no line end in a line");
        last = line.end;
        size_t length = 0;
        const auto items = bvl::splitItems(line.text);
        for (const auto& item : items) length += item.size();
        check(length + items.size() - 1 == line.text.size(), "items and commas make the line");
    }

    // The quick check of a number item agrees with reading it.
    check(bvl::readsAsSingle(bytes) == bvl::parseSingle(bytes).has_value(),
          "readsAsSingle as parseSingle");

    // A single made of the first bytes, written and read twice, stays.
    if (size >= 4) {
        float value;
        std::memcpy(&value, data, 4);
        const std::string once = bvl::realItem(value);
        const auto read = bvl::parseSingle(once);
        check(read.has_value(), "a written real reads back");
        check(bvl::realItem(*read) == once, "a written real is stable");
        check(once.size() <= 16, "at most 7 digits and an exponent");
        const std::int16_t whole = static_cast<std::int16_t>(data[0] | (data[1] << 8));
        check(bvl::parseInt16(bvl::integerItem(whole)) == whole, "integers read back");
    }
    return 0;
}
