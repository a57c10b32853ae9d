/*
 * Hands out the queued keys in order, recording a frame at each wait.
 */
#include "platform/scripted_device.h"

#include "platform/errors.h"

namespace bvl {

Key ScriptedDevice::waitKey(const Screen& screen) {
    frames_.push_back(Frame{screen, beeps_});
    last_ = screen;
    beeps_ = 0;
    // Checked after recording, so the wait that ends the run still leaves its frame.
    if (keys_.empty()) throw ScriptEnded{};
    Key key = keys_.front();
    keys_.pop_front();
    return key;
}

std::vector<Key> typed(std::string_view text) {
    std::vector<Key> keys;
    for (char ch : text) keys.push_back(Key(1, ch));
    return keys;
}

}  // namespace bvl
