// Event script assembler (docs/event-asm.md).
#include "eventasm.h"

namespace datapack {

std::string EventAsmResult::errorText() const {
  std::string out;
  for (const EventAsmError& e : errors) out += "line " + std::to_string(e.line) + ": " + e.message + "\n";
  return out;
}

EventAsmResult assembleEvent(std::string_view, std::uint32_t) {
  EventAsmResult r;
  r.errors.push_back({0, "not built yet"});
  return r;
}

std::vector<std::uint8_t> writeEventFile(const std::vector<std::vector<std::uint8_t>>&) { return {}; }

}  // namespace datapack
