// The key scripts that lead through BVLXPT's screens: how the quotes are
// chosen, then where the DIF file goes.
#pragma once

#include <string>
#include <vector>

#include "scripted_device.h"

namespace bvl::test {

// Keys: count mode with this number, then the period.
std::vector<Key> countMode(int number, const std::string& period = "D");
// Keys: dates mode from `start` to `end`, then the period.
std::vector<Key> datesMode(const std::string& start, const std::string& end,
                           const std::string& period = "D");
// Keys of the destination: drive letter and folder ("0" for none), then a
// key for the completion screen.
std::vector<Key> toDestination(const std::string& drive = "C", const std::string& folder = "0");

}  // namespace bvl::test
