// The scripted device for tests: keys come from a script, and each key wait
// records a frame of the screen with the beeps since the previous wait. When
// the script runs dry, the run ends (ScriptEnded).
#pragma once

#include <deque>
#include <string_view>
#include <vector>

#include "platform/device.h"

namespace bvl {

struct Frame {
    Screen screen;
    int beeps = 0;  // beeps since the previous key wait
};

class ScriptedDevice : public Device {
  public:
    explicit ScriptedDevice(std::vector<Key> keys) : keys_(keys.begin(), keys.end()) {}

    Key waitKey(const Screen& screen) override;
    void present(const Screen& screen) override { last_ = screen; }
    void beep() override { ++beeps_; }
    void showPicture(const Picture& picture) override { pictures_.push_back(picture); }
    void release(const Screen& screen) override { last_ = screen; }
    void reacquire() override {}

    const std::vector<Frame>& frames() const { return frames_; }
    const std::vector<Picture>& pictures() const { return pictures_; }
    // The screen as last shown (a key wait, present() or the end of the program).
    const Screen& lastScreen() const { return last_; }
    int beepsSinceLastKey() const { return beeps_; }
    size_t keysLeft() const { return keys_.size(); }

  private:
    std::deque<Key> keys_;
    std::vector<Frame> frames_;
    std::vector<Picture> pictures_;
    Screen last_;
    int beeps_ = 0;
};

// A script of plain keys, one per character ("12\r" is 1, 2, Enter).
std::vector<Key> typed(std::string_view text);

}  // namespace bvl
