// The axes of a chart: prices at round numbers (steps of 1, 2, 2.5 or 5
// times a power of ten), dates by month and year.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "date_argument.h"

namespace bvl::chart {

struct PriceAxis {
    double bottom = 0;  // the axis runs from the tick at or below the lowest value
    double top = 1;     // to the tick at or above the highest
    double step = 1;
    std::vector<double> ticks;  // bottom, bottom + step, ..., top
    // A tick's label: as many decimals as the step needs ("42.5", "40");
    // beyond a billion or below a ten-thousandth, three digits ("3e+38").
    std::string label(double value) const;
};

// Round ticks over [low, high], at most `most` steps (at least 1) between
// the bottom and the top. A range of one value is widened around it.
PriceAxis priceAxis(double low, double high, int most);

struct DateTick {
    size_t place;       // in the chart's dates
    std::string month;  // "Oct"
    std::string year;   // "1986" at the first tick and at each new year, else empty
};

// Ticks at the first date of each month, every `months` months counted from
// January (1, 2, 3, 6 or 12; 24 or 60: every second or fifth January). The
// first date is a tick when it lies in the first week of its month; a range
// without a tick has one, at its first date.
std::vector<DateTick> monthTicks(const std::vector<cli::CalendarDate>& dates, int months);

// The ticks of the smallest step of months whose ticks stand at least
// `spacing` apart, the dates spread over `width` units.
std::vector<DateTick> dateTicks(const std::vector<cli::CalendarDate>& dates, double width,
                                double spacing);

// The top of the volume's scale: the round number at or above the most.
double volumeTop(double most);

// A volume as a short label: "8160", "12.5k", "3.1M".
std::string volumeLabel(double volume);

}  // namespace bvl::chart
