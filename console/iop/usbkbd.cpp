// The USB keyboard driver of the HID module: server 0x1F10. The low byte of a function number
// is the keyboard; the next byte chooses update (0), open (1), flush (2) or lights (3), and a
// lights request carries the lights in bits 16 and up.
#include <cstring>

#include "console/iop/modules.h"

namespace console::iop {

namespace {

class HidModule : public Module {
 public:
  explicit HidModule(UsbDevices& devices) : devices_(devices) {}

  int start(Iop& iop, const std::vector<std::string>&) override {
    if (!iop.registerServer(kKeyboardServer, [this](const CallPtr& c) { serveKeyboard(devices_, c); }))
      return -1;
    if (!iop.registerServer(kMouseServer, [this](const CallPtr& c) { serveMouse(devices_, c); }))
      return -1;
    return 0;
  }

 private:
  UsbDevices& devices_;
};

}  // namespace

std::unique_ptr<Module> makeHidModule(UsbDevices& devices) {
  return std::make_unique<HidModule>(devices);
}

void serveKeyboard(UsbDevices& devices, const CallPtr& call) {
  auto& d = call->data();
  u32 f = call->function();
  u32 n = f & 0xFF;
  u32 op = (f >> 8) & 0xFF;
  d.assign(std::max<u32>(call->receiveSize(), 4), 0);
  if (n >= static_cast<u32>(kKeyboards)) {
    d[0] = 0xFF, d[1] = 0xFF, d[2] = 0xFF, d[3] = 0xFF;  // -1: no such keyboard
    return;
  }
  switch (op) {
    case 0: {  // update: the next report
      auto r = devices.keyboardReply(static_cast<int>(n));
      std::memcpy(d.data(), r.data(), std::min<std::size_t>(d.size(), r.size()));
      break;
    }
    case 1:  // open: starts from an empty queue; the reply's first word is 0
      devices.flushKeyboard(static_cast<int>(n));
      break;
    case 2:
      devices.flushKeyboard(static_cast<int>(n));
      break;
    case 3:
      devices.setLights(static_cast<int>(n), static_cast<u8>((f >> 16) & 7));
      break;
    default:
      d[0] = 0xFF, d[1] = 0xFF, d[2] = 0xFF, d[3] = 0xFF;
      break;
  }
}

}  // namespace console::iop
