/*
 * Hands out scripted keys and records screens as frames, each taking the beeps counted since the
 * one before.
 */
#include "scripted_device.h"

#include "errors.h"

namespace bvl {

Key ScriptedDevice::waitKey(const Screen& screen) {
    frames_.push_back(Frame{screen, beeps_, true});
    last_ = screen;
    beeps_ = 0;
    // Thrown after recording, so the screen that found no key is still the last frame.
    if (keys_.empty()) throw ScriptEnded{};
    Key key = keys_.front();
    keys_.pop_front();
    return key;
}

void ScriptedDevice::present(const Screen& screen) {
    last_ = screen;
    // Beeps stay counted here and go to the next recorded frame.
    if (!frames_.empty() && frames_.back().screen == screen) return;
    frames_.push_back(Frame{screen, beeps_, false});
    beeps_ = 0;
}

void ScriptedDevice::showResult(const Screen& screen, std::chrono::milliseconds) {
    last_ = screen;
    frames_.push_back(Frame{screen, beeps_, false, true});
    beeps_ = 0;
}

std::vector<Key> typed(std::string_view text) {
    std::vector<Key> keys;
    for (char ch : text) keys.push_back(Key(1, ch));
    return keys;
}

}  // namespace bvl
