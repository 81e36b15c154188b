// Input scripts (--input): the pad reader and the USB keyboard and mouse reader each take
// their lines of one text; every refusal names its line.
#include <string>
#include <string_view>
#include <vector>

#include "console/iop/modules.h"
#include "console/pad/pad.h"
#include "tests/fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  std::vector<console::pad::ScriptEvent> pad;
  if (!console::pad::parseScript(text, &pad, &error) && error.find("line") == std::string::npos)
    fuzz::fail("a refused pad script names no line: %s", error.c_str());
  error.clear();
  std::vector<console::iop::UsbScriptEvent> usb;
  if (!console::iop::parseUsbScript(text, &usb, &error) && error.find("line") == std::string::npos)
    fuzz::fail("a refused USB script names no line: %s", error.c_str());
  return 0;
}
