// Placeholder until the ncurses device lands: draws nothing, reads stdin bytes.
#include "platform/terminal_device.h"

#include <unistd.h>

namespace bvl {

namespace {

class PlainDevice : public Device {
public:
    Key waitKey(const Screen&) override {
        char ch = 0;
        if (::read(0, &ch, 1) != 1) return kEsc;
        return Key(1, ch);
    }
    void present(const Screen&) override {}
    void beep() override {}
    void showPicture(const Picture&) override {}
    void release(const Screen&) override {}
    void reacquire() override {}
};

}  // namespace

std::unique_ptr<Device> makeTerminalDevice() { return std::make_unique<PlainDevice>(); }

}  // namespace bvl
