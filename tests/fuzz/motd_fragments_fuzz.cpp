// The message of the day, game-master tells and the delivery-box and auction answers as the
// zone connection hands them to the zone session: items until the input ends, each a selector
// byte (modulo 7):
//   0  "/servmes": a fetch starts in the language of the next byte (modulo 3);
//   1  a fragments record (77): a length byte (Size2, at least the record's 24 bytes, at most
//      65) and the bytes after the header (zeros past the input);
//   2  frames of the task tree: 4 x the next byte (the retry task's 451 frames are reachable);
//   3  a game-master tell: a name up to a zero byte, then a text up to a zero byte;
//   4  a frame of the tells: a byte whose bit 0 says an event runs, bit 1 that the player
//      decides (the down key as often as bits 4-7 say, then OK) and bit 2 that the player
//      cancels, both through the tell window's keys;
//   5  a delivery-box (75) or auction (76) answer by the next byte's bit 0, with its length
//      byte and body as for 1;
//   6  SplitField over a text up to a zero byte.
// Whatever the records say: every handler answers 1, the message buffer stays terminated
// within its 1024 bytes, every request queued is a 24-byte fragments request or a tell
// answering a game master (its name and text inside the record), every printed
// line of the message holds at most 512 bytes, a tell's name and text stay terminated within
// their fields and its answers point into its text, fields never run past their text, and
// the retry tasks are gone once no fetch runs; the copies of the delivery box and the auction
// box keep their names terminated within their fields, the auction box's use count is the
// number of its slots in use, and no change bit outside the delivery box's defined ones is set.
#include <cstring>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_fragments.h"
#include "main/actor/atelnet/atel_gmtell.h"
#include "main/actor/atelnet/atel_post.h"
#include "main/actor/event/event_state.h"
#include "main/core/task.h"
#include "main/net/game_cli/gc_auction.h"
#include "main/net/game_cli/gc_post.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_prot/game_prot.h"
#include "main/net/sys_ps2/nt_hooks.h"
#include "main/net/sys_ps2/nt_sys.h"
#include "main/render/db.h"
#include "main/text/msg_zur.h"
#include "main/text/strings.h"
#include "main/ui/menu_mng.h"
#include "main/ui/query_window.h"
#include "main/windows/setup/ro_init.h"
#include "main/windows/setup/window_hooks.h"
#include "main/windows/shop/auction.h"
#include "tests/fuzz/fuzz.h"
#include "tests/fuzz/server_record.h"
#include "tests/main/text/chat_log.h"
#include "tools/datapack/string_page.h"

namespace {

constexpr u16 kOwnIndex = 0x123;

void loadPage(int n, const char* source) {
  std::vector<u8> page;
  std::string error;
  if (!datapack::buildStringPage(source, &page, &error)) fuzz::fail("string page %d: %s", n, error.c_str());
  StringPageLoadImage(n, page.data(), static_cast<u32>(page.size()));
}

std::vector<char> terminated(std::span<const u8> b) {
  std::vector<char> out(b.begin(), b.end());
  out.push_back(0);
  return out;
}

void checkTells() {
  for (const GMTELLMES& e : GmTellMess) {
    if (!e.info) continue;
    if (!std::memchr(e.name, 0, sizeof e.name)) fuzz::fail("a tell's name is not terminated");
    if (!std::memchr(e.orgMess, 0, sizeof e.orgMess)) fuzz::fail("a tell's text is not terminated");
    for (const u8* m : e.mess)
      if (m && (m < e.orgMess || m >= e.orgMess + sizeof e.orgMess)) fuzz::fail("an answer outside its text");
  }
}

void checkBoxes() {
  const GC_POST_SYS& p = pGlobalNowZone->PostSys;
  for (const GC_POST_BOX* box : {p.PostBoxCli_out, p.PostBoxCli_inc})
    for (int i = 0; i < kGcPostBoxNum; ++i)
      if (strnlen(box[i].pbox_tag.Send.To, sizeof box[i].pbox_tag.Send.To) == sizeof box[i].pbox_tag.Send.To)
        fuzz::fail("a delivery-box name runs past its field");
  const u32 defined = kPostDirtyOutSlots | kPostDirtyOutCount | kPostDirtyIncSlots | kPostDirtyIncCount |
                      kPostDirtyReceipt | kPostDirtyPost | kPostDirtyReply | kPostDirtyChanged;
  if (p.Post_DirtyBit & ~defined) fuzz::fail("change bits 0x%08x", p.Post_DirtyBit & ~defined);
  const GC_AUC_SYS& a = pGlobalNowZone->AucSys;
  int used = 0;
  for (const GP_AUC_BOX& b : a.AucBoxCli) {
    used += b.Stat != 0;
    if (strnlen(b.Name, sizeof b.Name) == sizeof b.Name) fuzz::fail("an auction name runs past its field");
  }
  if (a.UseCount != used) fuzz::fail("use count %d for %d slots", a.UseCount, used);
  if (a.DirtyBit & ~0xFFu) fuzz::fail("auction change bits 0x%08x", a.DirtyBit);
}

void checkSplit(std::span<const u8> b) {
  std::vector<u8> text(b.begin(), b.end());
  text.push_back(0);
  const u8* end = text.data() + text.size();
  u8* p = text.data();
  for (int fields = 0; *p; ++fields) {
    u8* next = SplitField(p);
    // A lone lead byte at the end is cut off where it stands.
    if (next < p || (next == p && *next != 0) || next >= end) fuzz::fail("a field ran from %td to %td", p - text.data(), next - text.data());
    if (fields > static_cast<int>(text.size())) fuzz::fail("fields do not end");
    p = next;
  }
}

// What the session may send: fragments requests, and the tells that answer a game master
// (the player's choice, or the canned "busy" answer while an event runs): command 182 with
// a name of 1 to 15 bytes at 5 and a text at 20 ending inside the record.
void checkRequest(const GP_GAME& r) {
  if (r.ID() == GP_CLI_COMMAND_FRAGMENTS) {
    if (r.Size() != fragments_rec::kRecSize) fuzz::fail("a fragments request of %u bytes", r.Size());
    return;
  }
  if (r.ID() != GP_CLI_COMMAND_CHAT_NAME) fuzz::fail("command %u sent with %u bytes", r.ID(), r.Size());
  constexpr unsigned kName = 5, kMes = 20;
  if (r.Size() < 24 || r.Size() % 4 != 0 || r.Size() > GP_GAME::kSizeMax)
    fuzz::fail("a tell of %u bytes", r.Size());
  const u8* b = r.bytes();
  const std::size_t name = strnlen(reinterpret_cast<const char*>(b + kName), kMes - kName);
  if (name == 0) fuzz::fail("a tell to nobody");
  const void* end = std::memchr(b + kMes, 0, r.Size() - kMes);
  if (!end || end == b + kMes) fuzz::fail("a tell's text is empty or runs past its %u bytes", r.Size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  fuzz::runOnEe([&] {
    qedb.neck = 1;
    gcZoneSendQueOpen(4);
    RoInit();
    DuInstallWindowHooks();
    StringPageInit();
    loadPage(10, "34: Welcome to {str 0}.\n");
    loadPage(9, "45: busy\n54: in\n55: out\n62: refused\n128: b\n129: f\n130: {str 0} {str 1}\n"
                "131: {str 0} {str 1}\n132: {str 0} {str 1} {str 2}\n");
    loadPage(7, "110: cancel\n");
    CDuMsgZurData* store = DuNewMsgZurData();
    g_pMsgZurData = store;
    uitest::ChatLog chat;  // what the player gets
    const NtSysHooks savedHooks = ntGetHooks();
    NtSysHooks hooks = savedHooks;
    hooks.lobby.gcLoginGetWorldName = [](u32) -> char* {
      static char name[] = "World";
      return name;
    };
    ntSetHooks(hooks);
    static NT_SYS sys;  // outlives the kernel: its end runs only with a kernel
    g_pNtSys = &sys;
    auto* own = new VmAtelBuff;
    std::strcpy(own->name, "Own");
    ActerBuffPtr[kOwnIndex] = own;
    LoginActIndex = kOwnIndex;
    const int blocks = fuzz::usedBlocks();
    prepFragmentWork(0);
    GmTellInit();
    EventExecFlag = 0;
    int items = 0;
    while (!in.empty() && items < 512) {
      ++items;
      switch (in.byte() % 7) {
        case 0: KickMOTDfragmentsReq(static_cast<LANGUAGE>(in.byte() % 3)); break;
        case 1: {
          const fuzz::ServerRecord r = fuzz::serverRecord(in, GP_SERV_COMMAND_FRAGMENTS);
          if (RecvFragments(nullptr, nullptr, r.game) != 1) fuzz::fail("fragments answered 0");
          break;
        }
        case 2:
          for (int i = 4 * in.byte(); i > 0; --i) QeTask::SysIdle();
          break;
        case 3: {
          std::vector<char> name = terminated(in.until(0));
          std::vector<char> text = terminated(in.until(0));
          OpenGmTellMessage(name.data(), text.data());
          break;
        }
        case 4: {
          const u8 b = in.byte();
          EventExecFlag = b & 1;
          if (GmQW && (b & 2)) {
            for (int n = b >> 4; n > 0; --n) GmQW->OnKeyDown(1, 1);
            GmQW->OnKeyDown(5, 1);
          }
          if (GmQW && (b & 4)) GmQW->OnKeyDown(6, 1);
          GmTellTask();
          break;
        }
        case 5: {
          const bool auc = in.byte() & 1;
          const fuzz::ServerRecord r = fuzz::serverRecord(in, auc ? GP_SERV_COMMAND_AUC : GP_SERV_COMMAND_PBX_RESULT);
          const char taken = auc ? RecvAucCommon(pGlobalNowZone, nullptr, r.game)
                                 : RecvReqPostReplyCommon(pGlobalNowZone, nullptr, r.game);
          if (taken != 1) fuzz::fail("a %s answer answered %d", auc ? "auction" : "delivery-box", taken);
          checkBoxes();
          break;
        }
        default: checkSplit(in.until(0)); break;
      }
      if (strnlen(FragmentWork.messageBuffer, sizeof FragmentWork.messageBuffer) > kMotdBufferSize)
        fuzz::fail("the message runs past its buffer");
      checkTells();
      gcZoneSendQueFlush([](const GP_GAME& r, void*) { checkRequest(r); }, nullptr);
      for (const uitest::ChatMessage& m : chat.takeNew())
        if (m.msghdr.type == 200 && m.text.size() > kMotdLineMax) fuzz::fail("a line of %zu bytes", m.text.size());
    }
    prepFragmentWork(0);
    QeTask::SysIdle();
    GmTellInit();
    if (fuzz::usedBlocks() != blocks) fuzz::fail("%d blocks left", fuzz::usedBlocks() - blocks);
    EventExecFlag = 0;
    g_DuMenuMng.DeleteMenuAll();
    for (VmAtelBuff*& b : ActerBuffPtr) {
      delete b;
      b = nullptr;
    }
    LoginActIndex = 0;
    g_pNtSys = nullptr;
    ntSetHooks(savedHooks);
    g_pMsgZurData = nullptr;
    StringPageDestroyAll();
    gcZoneSendQueClose();
  });
  return 0;
}
