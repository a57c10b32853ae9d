/*
 * Chooses round scales for prices, volumes and dates, and writes their labels. priceAxis tries
 * growing steps until few enough cover the range, and volumeTop reuses it from 0. dateTicks does
 * the same with months, calling monthTicks for ever wider steps until the labels have room.
 */
#include "chart_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace bvl::chart {

namespace {

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The decimals a step needs to be written exactly (up to six).
int decimalsOf(double step) {
    for (int d = 0; d < 6; ++d) {
        const double scaled = step * std::pow(10.0, d);
        // The tolerance absorbs the error of binary fractions. A step of 2.5 fails at 0 decimals
        // and passes at 1, where it becomes 25.
        if (std::fabs(scaled - std::round(scaled)) < 1e-6 * std::max(1.0, scaled)) return d;
    }
    return 6;
}

}  // namespace

// For 38.2 to 51.7 and at most 5 steps, raw is 2.7 and power 1. Steps of 1, 2 and 2.5 need 14, 7
// and 6 intervals; 5 needs four, from 35 to 55, and is taken.
PriceAxis priceAxis(double low, double high, int most) {
    most = std::max(most, 1);
    if (!(high > low)) {
        const double widen = std::max(std::fabs(low) * 0.05, 0.5);
        low -= widen;
        high += widen;
    }
    const double raw = (high - low) / most;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    PriceAxis axis;
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0, 20.0}) {
        axis.step = m * power;
        // The 1e-9 keeps a value that lies on a tick from costing an extra step through rounding:
        // 0.3 / 0.1 comes out just under 3.
        axis.bottom = std::floor(low / axis.step + 1e-9) * axis.step;
        axis.top = std::ceil(high / axis.step - 1e-9) * axis.step;
        if ((axis.top - axis.bottom) / axis.step <= most + 1e-9) break;
    }
    const int steps = static_cast<int>(std::lround((axis.top - axis.bottom) / axis.step));
    // Multiplied from the bottom rather than summed up, so rounding errors do not pile up along
    // the axis.
    for (int i = 0; i <= steps; ++i) axis.ticks.push_back(axis.bottom + i * axis.step);
    return axis;
}

std::string PriceAxis::label(double value) const {
    char text[64];
    // A tick meant to be zero may be a tiny remainder or negative zero, which would print as "-0".
    const double shown = std::fabs(value) < step * 1e-6 ? 0.0 : value;
    // Numbers no stock reaches (a damaged file's) in the short form, so that
    // the labels leave room for the chart.
    if (std::max(std::fabs(bottom), std::fabs(top)) >= 1e9 || step < 1e-4)
        std::snprintf(text, sizeof text, "%.3g", shown);
    else
        std::snprintf(text, sizeof text, "%.*f", decimalsOf(step), shown);
    return text;
}

std::vector<DateTick> monthTicks(const std::vector<cli::CalendarDate>& dates, int months) {
    std::vector<DateTick> ticks;
    months = std::max(months, 1);
    int lastYear = 0;
    for (size_t i = 0; i < dates.size(); ++i) {
        const auto& d = dates[i];
        // The first date begins its month when it lies in the month's first week.
        const bool begins =
            i == 0 ? d.day <= 7 : d.year != dates[i - 1].year || d.month != dates[i - 1].month;
        if (!begins) continue;
        // With 3 this keeps January, April, July and October; with 60, the Januaries of years
        // divisible by 5.
        const bool counted = months <= 12 ? (d.month - 1) % months == 0
                                          : d.month == 1 && d.year % (months / 12) == 0;
        if (!counted) continue;
        ticks.push_back(
            {i, kMonths[d.month - 1], d.year != lastYear ? std::to_string(d.year) : ""});
        lastYear = d.year;
    }
    if (ticks.empty() && !dates.empty())
        ticks.push_back({0, kMonths[dates[0].month - 1], std::to_string(dates[0].year)});
    return ticks;
}

std::vector<DateTick> dateTicks(const std::vector<cli::CalendarDate>& dates, double width,
                                double spacing) {
    const double unit = dates.empty() ? 0 : width / static_cast<double>(dates.size());
    std::vector<DateTick> ticks;
    // If even 60 months are too crowded, those ticks are returned anyway, so callers may still
    // have to drop labels.
    for (int months : {1, 2, 3, 6, 12, 24, 60}) {
        ticks = monthTicks(dates, months);
        bool roomy = true;
        for (size_t k = 1; k < ticks.size(); ++k)
            roomy = roomy && (ticks[k].place - ticks[k - 1].place) * unit >= spacing;
        if (roomy) break;
    }
    return ticks;
}

double volumeTop(double most) {
    // 8160 gives 10000, in four steps of 2500. Without volume the top is 1, so it can always be
    // divided by.
    return most > 0 ? priceAxis(0, most, 4).top : 1;
}

std::string volumeLabel(double volume) {
    char text[32];
    if (volume >= 1e6)
        std::snprintf(text, sizeof text, "%.3gM", volume / 1e6);
    else if (volume >= 1e4)
        std::snprintf(text, sizeof text, "%.3gk", volume / 1e3);
    else
        std::snprintf(text, sizeof text, "%.0f", volume);
    return text;
}

}  // namespace bvl::chart
