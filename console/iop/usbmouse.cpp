// The USB mouse driver of the HID module: server 0x1F00, function = the mouse number; the
// reply is the 64-byte record of what happened since the previous one.
#include <cstring>

#include "console/iop/modules.h"

namespace console::iop {

void serveMouse(UsbDevices& devices, const CallPtr& call) {
  auto& d = call->data();
  u32 n = call->function();
  d.assign(std::max<u32>(call->receiveSize(), 4), 0);
  if (n >= static_cast<u32>(kMice)) return;  // no data
  auto r = devices.mouseReply(static_cast<int>(n));
  std::memcpy(d.data(), r.data(), std::min<std::size_t>(d.size(), r.size()));
}

}  // namespace console::iop
