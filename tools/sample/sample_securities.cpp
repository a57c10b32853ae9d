#include "sample_securities.h"

namespace bvl::sample {

namespace {

// Daily datablocks. The Friday update appends to those with room and
// rewrites those that are full (keeping capacity - headroom quotes).
const BlockPlan kDailyRoom{200, 265, 20};
const BlockPlan kDailyHalf{150, 250, 15};
const BlockPlan kDailyLastPlace{199, 200, 20};  // the next quote fills it exactly
const BlockPlan kDailyFull{265, 265, 20};
const BlockPlan kDailySmallFull{120, 120, 10};
// Weekly datablocks: the whole history fits, or they are full.
const BlockPlan kWeeklyAll{-1, 100, 10};
const BlockPlan kWeeklyFull{52, 52, 4};
const BlockPlan kWeeklySmallFull{60, 60, 10};
const BlockPlan kMonthlyAll{-1, 60, 5};
const BlockPlan kMonthlySmall{-1, 50, 5};
// Monthly datablocks are kept by the suite's other programs; this one was
// last brought up to date at the end of May, so an export of all monthly
// datablocks meets the rule that they end on the same date.
const BlockPlan kMonthlyBehind{-1, 50, 5, "000000", 1};
// Datablocks that have never received a quote.
const BlockPlan kEmpty{0, 265, 20, "000000"};
const BlockPlan kEmptyWeekly{0, 100, 10, "111111"};
const BlockPlan kEmptyMonthly{0, 60, 5, "111111"};

// Names in capitals as most managers typed them; two in mixed case, which
// the directory orders without regard to case.
const std::vector<SecurityPlan> kSecurities = {
    {"ALUMINUM CO OF AMERICA", "AA", 40, 6000, 6, true, kDailyRoom, kWeeklyAll, kMonthlyAll},
    {"ALLIED SIGNAL", "ALD", 42, 8000, 5, true, kDailyHalf, kWeeklyFull, {}},
    {"AMERICAN EXPRESS", "AXP", 55, 9000, 7, true, kDailyFull, kWeeklyAll, {}},
    {"BOEING CO", "BA", 50, 9000, 4, true, kDailySmallFull, kWeeklySmallFull, {}},
    {"CBS INC", "CBS", 130, 2000, 5, false, {}, {}, {}},
    {"COLGATE PALMOLIVE", "CL", 34, 5000, 8, true, kDailyRoom, kWeeklyAll, {}},
    {"DU PONT", "DD", 66, 7000, 9, true, kDailyFull, kWeeklyFull, kMonthlyAll},
    {"EASTMAN KODAK", "EK", 50, 9000, 10, true, kDailyRoom, kWeeklyAll, {}},
    {"GENERAL ELECTRIC", "GE", 72, 12000, 8, true, kDailyLastPlace, kWeeklyAll, kMonthlyBehind},
    {"GENERAL MOTORS", "GM", 70, 12000, 3, true, kDailyRoom, kWeeklyFull, kMonthlyAll},
    {"HEWLETT PACKARD", "HWP", 40, 12000, 6, false, {}, {}, {}},
    {"INTL BUSINESS MACHINES", "IBM", 155, 16000, 1, true, kDailyFull, kWeeklyAll, kMonthlyAll},
    {"Coca Cola Co", "KO", 39, 10000, 7, true, kDailyHalf, kWeeklyAll, {}},
    {"McDonalds Corp", "MCD", 60, 6000, 6, true, kDailySmallFull, kWeeklyAll, {}},
    {"MINNESOTA MINING & MFG", "MMM", 84, 4000, 7, true, kDailyRoom, kWeeklyAll, kEmptyMonthly},
    {"PHILIP MORRIS", "MO", 70, 9000, 9, true, kDailyRoom, kWeeklySmallFull, {}},
    {"MERCK & CO", "MRK", 120, 5000, 12, true, kDailyFull, kWeeklyAll, kMonthlyAll},
    {"PROCTER & GAMBLE", "PG", 66, 5000, 6, true, kDailyHalf, kWeeklyAll, {}},
    {"SEARS ROEBUCK", "S", 38, 10000, 4, true, kDailyRoom, {0, 100, 10, "000000"}, {}},
    {"AMERICAN TEL & TEL", "T", 24, 25000, 2, true, kDailyRoom, kWeeklyAll, kMonthlyAll},
    {"UNION CARBIDE", "UK", 22, 8000, 5, true, kEmpty, kEmptyWeekly, {}},
    {"USX CORP", "X", 22, 14000, 3, true, kDailySmallFull, kWeeklyAll, {}},
    {"EXXON CORP", "XON", 52, 15000, 9, true, kDailyFull, kWeeklyFull, kMonthlyAll},
    {"XEROX CORP", "XRX", 55, 6000, 5, false, {}, {}, {}},
};

// Market Link's list: every security of the database, so that the Friday
// update brings all daily datablocks that hold quotes to the same day; CBS
// first, HWP and XRX, which the database does not hold; IBM with blanks
// inside; the empty datablocks of UK met only after AA has set the one-day
// gap, so that they are passed over.
const std::vector<std::string> kTransferTickers = {
    "CBS", "AA",  "ALD", "AXP", "BA",  "CL", "DD", "EK", "GE", "GM", "HWP", "I B M",
    "KO",  "MCD", "MMM", "MO",  "MRK", "PG", "S",  "T",  "UK", "X",  "XON", "XRX",
};

}  // namespace

const std::vector<SecurityPlan>& securities() {
    return kSecurities;
}

const SecurityPlan* findSecurity(const std::string& ticker) {
    for (const auto& security : kSecurities)
        if (security.ticker == ticker) return &security;
    return nullptr;
}

const std::vector<std::string>& transferTickers() {
    return kTransferTickers;
}

}  // namespace bvl::sample
