// The forms the CSV files of quotes come in, as far as the file itself
// tells them: the separator (from the header line), the column names, the
// date forms and the numbers (a decimal comma where the separator is not a
// comma, values up to what a datablock holds).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "date_argument.h"

namespace bvl::cli {

// A cell without the blanks, tabs and CRs around it.
std::string trimmed(std::string_view text);
// ASCII letters in lower case (a name compared in any case).
std::string lower(std::string text);

// The separator of a file: the one of , ; tab | that its first line holds
// most often outside double quotes; a comma when it holds none.
char separatorOf(std::string_view bytes);
// "','", "';'", "tab", "'|'": as the messages name a separator.
std::string separatorName(char separator);

// A header cell as a column name: trimmed, lower case, angle brackets
// removed (<TICKER> is ticker), and the short names that sources use taken
// for the long ones (vol: volume, per: period, symbol: ticker).
std::string columnName(std::string_view cell);

// The order of the day and the month in a date written with slashes.
enum class SlashOrder { Unknown, MonthFirst, DayFirst };
// "M/D/YYYY" or "D/M/YYYY" as --date-format gives it (any case).
std::optional<SlashOrder> slashOrderNamed(std::string_view text);

// The first two numbers of a date written with slashes (7/10/1987: 7, 10);
// nothing for a text of another form.
std::optional<std::pair<int, int>> slashNumbers(std::string_view text);

// A date cell in any of the forms the files use: 1987-07-10 (a time and a
// zone behind it passed over: 1987-07-10 00:00:00-04:00, 1987-07-10T...),
// 19870710, 870710, 10.07.1987, and 7/10/1987 in the order given.
std::optional<CalendarDate> cellDate(std::string_view text, SlashOrder order);

// A number cell as a quote's number.
struct CellNumber {
    enum class Kind { Number, Empty, NotANumber, TooLarge, Negative } kind;
    float value = 0;
};
// `decimalComma`: a comma is the decimal point, and points group digits.
// Empty for "", "-" and "null" (any case): a row without numbers.
CellNumber cellNumber(std::string_view text, bool decimalComma);

}  // namespace bvl::cli
