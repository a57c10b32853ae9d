// The scripted device for tests: keys come from a script, and the screen is
// recorded as frames: one at each key wait, and one each time the program
// shows the screen before other work (only when it changed since the frame
// before, so that every frame shows something new). When the script runs
// dry, the run ends (ScriptEnded).
#pragma once

#include <deque>
#include <string_view>
#include <vector>

#include "device.h"

namespace bvl {

struct Frame {
    Screen screen;
    int beeps = 0;        // beeps since the frame before
    bool keyWait = true;  // false: shown before other work, no key awaited
    bool held = false;    // shown as a result to be read before a hand-over
};

class ScriptedDevice : public Device {
  public:
    explicit ScriptedDevice(std::vector<Key> keys) : keys_(keys.begin(), keys.end()) {}

    Key waitKey(const Screen& screen) override;
    void present(const Screen& screen) override;
    void showResult(const Screen& screen, std::chrono::milliseconds atLeast) override;
    void beep() override { ++beeps_; }
    void showPicture(const Picture& picture) override { pictures_.push_back(picture); }
    // Handing over shows the last screen, as a presentation does.
    void release(const Screen& screen) override { present(screen); }
    void reacquire() override {}

    // Every frame in order, key waits and presentations.
    const std::vector<Frame>& frames() const { return frames_; }
    const std::vector<Picture>& pictures() const { return pictures_; }
    // The screen as last shown (a key wait, present() or the end of the program).
    const Screen& lastScreen() const { return last_; }
    int beepsSinceLastFrame() const { return beeps_; }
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
