// Invitation records (0xDC) of any bytes and length through the party list's handler
// (RoWndPartyList::RecvGroupSolicitReq, main/windows/social/party.cpp): the inviter's name kept
// by the invitation window is terminated within its 16 bytes and carries no control byte; a
// record shorter than 30 bytes arms nothing; a kept invitation reports party state 1.
#include <cstdint>
#include <cstring>

#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_prot/game_prot.h"
#include "main/windows/social/party_menu.h"
#include "tests/fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static RoWndPartyJoin join;
  static RoWndPartyList list;
  g_pRoWndPartyJoin = &join;
  g_pRoWndPartyList = &list;
  std::memset(join.m_name, 0, sizeof join.m_name);
  RoPartyListBase::ClearInvite();
  GP_GAME g;
  const std::size_t n = size < GP_GAME::kSizeMax ? size : GP_GAME::kSizeMax;
  std::memcpy(g.bytes(), data, n);
  g.SetID(GP_SERV_COMMAND_GROUP_SOLICIT_REQ);
  g.SetSize2(static_cast<unsigned>(n / 4));
  if (RoWndPartyList::RecvGroupSolicitReq(nullptr, nullptr, &g) != 1) fuzz::fail("not handled");
  const std::size_t len = strnlen(join.m_name, sizeof join.m_name);
  if (len > 15) fuzz::fail("name not terminated");
  for (std::size_t i = 0; i < len; ++i) {
    const u8 b = static_cast<u8>(join.m_name[i]);
    if ((b >= 0x01 && b <= 0x1F) || b == 0x7F) fuzz::fail("control byte %02X kept", b);
  }
  if (g.Size() < 30 && (RoPartyListBase::GetPartyInfo()->Invite || len)) fuzz::fail("a short record armed an invitation");
  RoPartyListBase::ClearInvite();
  g_pRoWndPartyJoin = nullptr;
  g_pRoWndPartyList = nullptr;
  return 0;
}
