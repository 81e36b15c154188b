// The launcher's texts: the settings file (--settings), and the command line and screenshot
// selection it is read with (arguments separated by zero bytes). What is accepted reads back
// the same, and every refusal says why.
#include <map>
#include <string>
#include <vector>

#include "console/host/host.h"
#include "console/launcher/launcher.h"
#include "tests/fuzz/fuzz.h"

namespace cl = console::launcher;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::map<std::string, std::string> settings;
  std::string error;
  if (cl::parseSettings(text, settings, error)) {
    // Written back one per line, the settings read as themselves.
    std::string again;
    for (const auto& [name, value] : settings) {
      if (name.empty() || name.find('=') != std::string::npos || name.find('\n') != std::string::npos)
        fuzz::fail("a setting came out with the name [%s]", name.c_str());
      again += name + " = " + value + "\n";
    }
    std::map<std::string, std::string> back;
    if (!cl::parseSettings(again, back, error) || back != settings)
      fuzz::fail("settings did not read back as they were written");
  } else if (error.empty()) {
    fuzz::fail("a refused settings text came without a reason");
  }

  std::vector<std::string> args;
  for (std::span<const u8> a : fuzz::split({data, size}, 0)) args.emplace_back(a.begin(), a.end());
  // --settings reads the file it names (the settings text is fuzzed above); a device such
  // as /dev/zero would never end.
  for (std::string& a : args)
    if (a == "--settings") a = "--no-settings";
  error.clear();
  if (!cl::parseOptions(args, "/nonexistent/root", error) && error.empty())
    fuzz::fail("a refused command line came without a reason");
  error.clear();
  if (!console::host::parseScreenshotSelection(text, error) && error.empty())
    fuzz::fail("a refused screenshot selection came without a reason");
  return 0;
}
