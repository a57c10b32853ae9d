// What shows the console's screen and gives its keys: the terminal, or a test script.
#pragma once

#include <chrono>

#include "keys.h"
#include "picture.h"
#include "screen.h"

namespace bvl {

class Device {
  public:
    virtual ~Device() = default;

    // Show the screen (sending only what changed) and block until a key
    // arrives; no processor time is used while waiting.
    virtual Key waitKey(const Screen& screen) = 0;
    // Show the screen now (before a timed wait, for instance).
    virtual void present(const Screen& screen) = 0;
    // Show a screen that holds a result the user has not yet acknowledged,
    // just before a hand-over, and keep it for at least `atLeast`, or until
    // a key (which is taken), whichever comes first; as long as loading the
    // next program took on DOS.
    virtual void showResult(const Screen& screen, std::chrono::milliseconds atLeast) {
        (void)atLeast;
        present(screen);
    }
    virtual void beep() = 0;
    // Graphics mode with a picture; the next present() or waitKey() returns to text.
    virtual void showPicture(const Picture& picture) = 0;
    // The program hands over to another program: give the terminal back for
    // it, the last screen still shown (the next program draws over it).
    virtual void release(const Screen& screen) = 0;
    // Take the terminal again (after a failed hand-over).
    virtual void reacquire() = 0;
    // The program ends to the shell: give the terminal back for good, with the
    // last screen's message lines left readable.
    virtual void end(const Screen& screen) { release(screen); }
};

}  // namespace bvl
