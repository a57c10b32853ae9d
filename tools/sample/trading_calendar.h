// The exchange's trading days of the sample's time span.
#pragma once

#include <string>
#include <vector>

namespace bvl::sample {

// The weekdays from `first` to `last` (date texts, both included) on which
// the exchange was open: weekends and the exchange holidays of 1986 and 1987
// are left out.
std::vector<std::string> tradingDays(const std::string& first, const std::string& last);

}  // namespace bvl::sample
