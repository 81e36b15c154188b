// Delivery-box replies as the sending and the receiving windows' phase machines see them: items
// until the input ends, each 8 bytes (zeros past the input): the window (bit 0 of byte 0: the
// receiving one), a phase to start from when bit 1 is set (byte 1), the reply's sub-command
// (byte 2), its result (byte 3, signed), the change bits to set (byte 4, shifted by 20), a slot
// (byte 5, low three bits) and its new state (byte 6) in the box, and the frame steps to run (byte
// 7, low four bits). The reply also goes to both windows' log of outcomes as a 60-byte record.
// The phases stay within their machines, the focus slot within -1 to 7, the limits at -1 or more,
// and nothing outside the boxes is read.
#include <cstring>
#include <vector>

#include "main/net/game_cli/gc_post.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/render/db.h"
#include "main/windows/item/delivery.h"
#include "main/windows/item/item_family.h"
#include "main/windows/item/post.h"
#include "tests/fuzz/fuzz.h"

namespace {
char ignore(SYSMES*) { return 1; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  fuzz::runOnEe([&] {
    qedb.neck = 1;
    gcZoneSendQueOpen(8);
    GC_ZONE* z = pGlobalNowZone;
    if (!z) fuzz::fail("no zone");
    DuItemSetSysMesSink(ignore);
    auto* delivery = new CDuDelivery;
    auto* post = new CDuPost;
    delivery->m_DeliveryPhase = 1;
    post->m_PostPhase = 1;
    int items = 0;
    while (!in.empty() && items < 256) {
      ++items;
      const auto b = in.bytes(8);
      u8 v[8] = {};
      std::memcpy(v, b.data(), b.size());
      const bool receiving = v[0] & 1;
      GC_POST_SYS& p = z->PostSys;
      if (v[0] & 2) {
        if (receiving) post->m_PostPhase = static_cast<s16>(v[1] % 20);
        else delivery->m_DeliveryPhase = static_cast<s16>(v[1] % 27);
      }
      p.Post_LastCommand = v[2];
      p.Post_LastResult = static_cast<s8>(v[3]);
      p.Post_DirtyBit |= static_cast<u32>(v[4]) << 20;
      GC_POST_BOX& slot = receiving ? p.PostBoxCli_inc[v[5] & 7] : p.PostBoxCli_out[v[5] & 7];
      slot.Stat = v[6] % 16;
      slot.ItemNo = v[6] & 0x80 ? 0xFFFF : v[6];
      slot.Stack = v[3];
      std::vector<unsigned char> rec(GP_GAME::kSizeMax, 0);
      GP_GAME::at(rec.data())->SetSize2(15);
      rec[4] = v[2];
      rec[5] = v[0] >> 4;
      rec[6] = v[5];
      rec[12] = v[3];
      std::memcpy(rec.data() + 16, &slot, sizeof slot);
      delivery->Log_Operation(GP_GAME::at(rec.data()));
      post->Log_Operation(GP_GAME::at(rec.data()));
      for (int f = 0; f < (v[7] & 15); ++f) {
        if (receiving) post->OnDrawCalc(1);
        else delivery->OnDrawCalc(1);
        gcZoneSendQueFlush([](const GP_GAME&, void*) {}, nullptr);
      }
      if (delivery->m_DeliveryPhase < 0 || delivery->m_DeliveryPhase > 26 || post->m_PostPhase < 0 ||
          post->m_PostPhase > 19)
        fuzz::fail("a phase outside its machine: %d / %d", delivery->m_DeliveryPhase, post->m_PostPhase);
      if (delivery->m_RequestFocusSlot < -1 || delivery->m_RequestFocusSlot > 7 || post->m_RequestFocusSlot < -1 ||
          post->m_RequestFocusSlot > 7)
        fuzz::fail("a focus slot outside the box");
      if (delivery->m_RequestTimeLimit < -1 || post->m_RequestTimeLimit < -1 || delivery->m_SetbackPending < 0)
        fuzz::fail("a limit below -1");
    }
    delete delivery;
    delete post;
    DuItemSetSysMesSink(nullptr);
    gcZoneSendQueClose();
  });
  return 0;
}
