// Inspect messages (0xCA) of any bytes and length through the inspect window's handler
// (CDuInspect::RecvBazar, main/windows/status/inspect.cpp): the comment kept is terminated
// within its 123 bytes and carries no control byte; a record shorter than 148 bytes changes
// nothing.
#include <cstdint>
#include <cstring>

#include "main/net/game_prot/game_prot.h"
#include "main/windows/status/equip.h"
#include "tests/fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CDuInspect::Reset();
  GP_GAME g;
  const std::size_t n = size < GP_GAME::kSizeMax ? size : GP_GAME::kSizeMax;
  std::memcpy(g.bytes(), data, n);
  g.SetID(GP_SERV_COMMAND_INSPECT_MESSAGE);
  g.SetSize2(static_cast<unsigned>(n / 4));
  if (CDuInspect::RecvBazar(nullptr, nullptr, &g) != 1) fuzz::fail("not handled");
  const char* c = CDuInspect::ViewedComment();
  const std::size_t len = strnlen(c, 124);
  if (len > 123) fuzz::fail("comment not terminated");
  if (g.Size() < 148 && len != 0) fuzz::fail("a short record stored a comment");
  for (std::size_t i = 0; i < len; ++i) {
    const u8 b = static_cast<u8>(c[i]);
    if ((b >= 0x01 && b <= 0x1F) || b == 0x7F) fuzz::fail("control byte %02X kept", b);
  }
  CDuInspect::Reset();
  return 0;
}
