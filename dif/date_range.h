// The date range of the export: a first and a last date, or a number of the
// newest quotes through the last update.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console.h"
#include "xpt_state.h"

namespace bvl {

// The date-range screen; nothing when the user presses Esc anywhere in it.
std::optional<DateRange> chooseDateRange(Console& console);

// A typed date is six digits whose year (the first two) is greater, as
// text, than its day (the last two); so 870105 passes and 010587, typed month
// first, does not. Months and days are not examined further.
bool isDifDate(std::string_view text);

// Reads up to `maxDigits` digits at the cursor; Enter ends the entry (or,
// with `refuseEmpty`, beeps while nothing is typed). Nothing on Esc.
std::optional<std::string> readDigits(Console& console, size_t maxDigits, bool refuseEmpty);

}  // namespace bvl
