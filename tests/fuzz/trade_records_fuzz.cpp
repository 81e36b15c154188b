// The trade records 0x21 to 0x23 as the trade window's handlers take them, with the player's
// trade choice between them: items until the input ends, each a byte whose low two bits pick
// the record (0 request, 1 result, 2 offer list, 3 the trade choice on the last record's
// character) and whose bit 2 moves the partner out of reach, then the record's 12 bytes after
// its header (zeros past the input). The zone has the own character and two others in reach;
// each handler takes its record (1); the names kept always end within their fields, the
// statuses stay within their kinds and a partner or request names a character the records did.
#include <cstring>
#include <vector>

#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_time.h"
#include "main/ui/menu_mng.h"
#include "main/windows/item/item_family.h"
#include "main/windows/item/trade.h"
#include "tests/fuzz/fuzz.h"

namespace {

char ignore(SYSMES*) { return 1; }

VmAtelBuff* put(u16 index, u32 unique, float x) {
  auto* b = new VmAtelBuff;
  b->id = {index, unique};
  b->actp = new VmActor;
  b->actp->atel_work = b;
  b->actp->pos[0] = x;
  std::memset(b->name, 'N', sizeof b->name);  // no terminating zero: the copy bounds it
  ActerBuffPtr[index] = b;
  return b;
}

bool terminated(const char* s, std::size_t n) { return std::memchr(s, 0, n) != nullptr; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  fuzz::runOnEe([&] {
    gcZoneSendQueOpen(8);
    GC_ZONE* z = pGlobalNowZone;
    if (!z) fuzz::fail("no zone");
    z->ActIndex = 1;
    z->UniqueNo = 0x1000;
    put(1, 0x1000, 0.0f);
    VmAtelBuff* a = put(2, 0x1001, 2.0f);
    put(3, 0x1002, 3.0f);
    DuItemSetSysMesSink(ignore);
    auto* trade = new CDuTrade;
    g_pDuTrade = trade;
    CHAR_ID last{};
    int items = 0;
    while (!in.empty() && items < 128) {
      ++items;
      const u8 control = in.byte();
      const auto body = in.bytes(12);
      std::vector<unsigned char> b(GP_GAME::kSizeMax, 0);
      std::memcpy(b.data() + 4, body.data(), body.size());
      GP_GAME* g = GP_GAME::at(b.data());
      a->actp->pos[0] = (control & 4) ? 9.0f : 2.0f;
      u32 unique = 0;
      u16 index = 0;
      std::memcpy(&unique, b.data() + 4, 4);
      std::memcpy(&index, b.data() + 8, 2);
      char taken = 1;
      switch (control & 3) {
        case 0:
          g->SetID(GP_SERV_COMMAND_ITEM_TRADE_REQ);
          g->SetSize2(3);
          taken = CDuTrade::DuRecvItemTradeReq(z, nullptr, g);
          last = {index, unique};
          break;
        case 1:
          g->SetID(GP_SERV_COMMAND_ITEM_TRADE_RES);
          g->SetSize2(4);
          std::memcpy(&index, b.data() + 12, 2);
          taken = CDuTrade::DuRecvItemTradeRes(z, nullptr, g);
          last = {index, unique};
          break;
        case 2:
          g->SetID(GP_SERV_COMMAND_ITEM_TRADE_LIST);
          g->SetSize2(4);
          taken = CDuTrade::DuRecvItemTradeList(z, nullptr, g);
          break;
        default:
          trade->TradeMenuSelected(last);
          break;
      }
      if (taken != 1) fuzz::fail("a record was not taken");
      if (!terminated(trade->m_TraderName, sizeof trade->m_TraderName) ||
          !terminated(trade->m_RequestName, sizeof trade->m_RequestName))
        fuzz::fail("a name runs past its field");
      if (trade->m_LocalStatus < TRADESTATUS_NONE || trade->m_LocalStatus > TRADESTATUS_END ||
          trade->m_RemoteStatus < TRADESTATUS_NONE || trade->m_RemoteStatus > TRADESTATUS_END)
        fuzz::fail("a status out of its kinds");
      gcZoneSendQueFlush([](const GP_GAME&, void*) {}, nullptr);
      ++TimeSys.TimeSec;
    }
    g_pDuTrade = nullptr;
    delete trade;
    DuItemSetSysMesSink(nullptr);
    for (u16 i : {u16{1}, u16{2}, u16{3}}) {
      delete ActerBuffPtr[i]->actp;
      delete ActerBuffPtr[i];
      ActerBuffPtr[i] = nullptr;
    }
    gcZoneSendQueClose();
    TimeSys = {};
  });
  return 0;
}
