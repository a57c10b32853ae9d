// The clock: today's date and the time of day, local time.
#pragma once

#include <string>

namespace bvl {

class Clock {
  public:
    virtual ~Clock() = default;
    virtual std::string date() = 0;  // MM-DD-YYYY
    virtual std::string time() = 0;  // HH:MM:SS
    // Sleeps until the time of day has moved on to the next whole second, and
    // gives the time of day (HH:MM:SS) of the clock reading that saw it so.
    virtual std::string sleepToNextSecond() = 0;
};

class HostClock : public Clock {
  public:
    std::string date() override;
    std::string time() override;
    std::string sleepToNextSecond() override;
};

}  // namespace bvl
