/*
 * Builds a repeatable history of daily bars from a seed, with prices held as whole eighths until
 * quoteOf turns them into dollars. Each day opens near the previous close, moves at random with a
 * pull towards a straight trend, and passes its close on to the next day. All draws come from one
 * generator in a fixed order, so adding or moving a draw changes the bars that follow.
 */
#include "price_walk.h"

#include <algorithm>

namespace bvl::sample {

// A SplitMix64 step: the state only advances by a constant, and the mixing is done on a copy.
std::uint64_t Prng::next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int Prng::between(int low, int high) {
    // Both ends can be drawn, so between(-3, 3) has a span of 7. low must not exceed high: high =
    // low - 1 would divide by zero.
    const auto span = static_cast<std::uint64_t>(high - low + 1);
    return low + static_cast<int>(next() % span);
}

// 64-bit FNV-1a, so a text gives the same seed on every run and platform, which std::hash does not
// promise.
std::uint64_t seedOf(const std::string& text) {
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (unsigned char ch : text) {
        hash ^= ch;
        hash *= 0x100000001B3ull;
    }
    return hash;
}

std::vector<DailyBar> priceWalk(const std::vector<std::string>& days, const WalkSettings& settings,
                                std::uint64_t seed) {
    Prng prng(seed);
    std::vector<DailyBar> bars;
    int previous = settings.startPrice;
    for (size_t t = 0; t < days.size(); ++t) {
        // About 1.2% a day, never less than a quarter point.
        const int spread = std::max(2, previous * 12 / 1000);
        // With a start of 400, a drift of 5 and t = 250 the trend is 400 + 50 = 450. A previous
        // close of 400 is then pulled up by 50 / 25 = 2; gaps below 25 pull by nothing.
        const long trend = settings.startPrice + static_cast<long>(settings.startPrice) *
                                                     settings.driftPerTenThousand *
                                                     static_cast<long>(t) / 10000;
        // Drawn back towards the trend, so prices stay plausible over the years.
        const int pull = static_cast<int>((trend - previous) / 25);
        DailyBar bar;
        bar.date = days[t];
        bar.previousClose = previous;
        bar.open = std::max(24, previous + prng.between(-spread / 4, spread / 4));
        const int move = prng.between(-spread, spread) + prng.between(-spread, spread) +
                         prng.between(-spread, spread) + pull;
        bar.close = std::max(24, bar.open + move);
        // The draws here are never negative and the floor of low is under that of open and close,
        // so low <= open, close <= high holds.
        bar.high = std::max(bar.open, bar.close) + prng.between(0, spread / 2);
        bar.low = std::max(8, std::min(bar.open, bar.close) - prng.between(0, spread / 2));
        // Busier on the days that move more.
        const int excitement = std::min(100, 25 * std::abs(move) / spread);
        // The percentage runs from 60 to 240: a move of 30 at a spread of 12 adds 750 / 12 = 62.
        bar.volume = settings.volumeBase * (prng.between(60, 140) + excitement) / 100;
        bars.push_back(bar);
        previous = bar.close;
    }
    return bars;
}

float dollars(int eighths) {
    return static_cast<float>(eighths) / 8.0f;
}

QuoteRecord quoteOf(const DailyBar& bar) {
    return QuoteRecord{bar.date, static_cast<float>(bar.volume), dollars(bar.high),
                       dollars(bar.low), dollars(bar.close)};
}

}  // namespace bvl::sample
