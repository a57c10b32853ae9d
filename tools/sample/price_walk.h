// Daily prices and volumes of one security: a seeded random walk around a
// gently rising trend, in eighths of a dollar as the exchange quoted them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "stock_database.h"

namespace bvl::sample {

// splitmix64: small, fast, and the same numbers on every machine.
class Prng {
  public:
    explicit Prng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    int between(int low, int high);  // both included

  private:
    std::uint64_t state_;
};

// A seed from a text (FNV-1a), so that each security keeps its own numbers
// whatever else the sample holds.
std::uint64_t seedOf(const std::string& text);

struct WalkSettings {
    int startPrice = 400;         // eighths of a dollar
    int volumeBase = 5000;        // hundreds of shares a day
    int driftPerTenThousand = 0;  // trend growth a trading day
};

struct DailyBar {
    std::string date;
    int open = 0;  // eighths of a dollar
    int high = 0;
    int low = 0;
    int close = 0;
    int previousClose = 0;
    int volume = 0;  // hundreds of shares
};

std::vector<DailyBar> priceWalk(const std::vector<std::string>& days, const WalkSettings& settings,
                                std::uint64_t seed);

// The bar as a datablock quote: prices in dollars (eighths are exact reals).
QuoteRecord quoteOf(const DailyBar& bar);
float dollars(int eighths);

}  // namespace bvl::sample
