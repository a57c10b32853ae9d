// The exchange's trading days of the sample's time span.
#pragma once

#include <string>
#include <vector>

namespace bvl::sample {

// Date text YYMMDD of a day of the 1900s.
std::string dateText(int year, int month, int day);

// The weekdays from `first` to `last` (date texts, both included) on which
// the exchange was open: weekends and the exchange holidays of 1986 and 1987
// are left out.
std::vector<std::string> tradingDays(const std::string& first, const std::string& last);

}  // namespace bvl::sample
