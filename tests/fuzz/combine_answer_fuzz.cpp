// The zone server's synthesis answer as the synthesis window reads it: items until the input
// ends, each the answer's 30 bytes after its header (zeros past the input) and a byte of the
// frames that follow (bits 0-5: 0 to 63 frames, bit 6: the player cancels the result window
// after the first of them, bit 7: the answer arrives while the result window of the last one
// is still open). RoWndCombine::Recv takes every answer (1); the result window, over a window
// manager with its row and layout, writes at most one message a frame, only the made item's
// (160 + the grade, or 169) or the lost ingredients' (164, non-zero entries of the answer's
// eight, in order, each once), lists no entry past the eighth and always ends.
#include <cstring>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_cli/gc_combine.h"
#include "main/render/db.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/windows/item/combine.h"
#include "main/windows/item/item_family.h"
#include "tests/fuzz/fuzz.h"
#include "tools/datapack/menu_layout.h"

namespace {

constexpr int kHeader = 4;
constexpr int kMostFrames = RoWndCombineResult::kFrames + kGcCombineItemMax + 4;

struct Said {
  u16 mesNo;
  s32 item;
};
std::vector<Said> g_said;

char record(SYSMES* m) {
  g_said.push_back({m->MesNo, m->Para[0]});
  return 1;
}

// The result window's row of the window table and its layout (an invisible 16 x 16 frame).
class ResultWindow {
 public:
  ResultWindow() : savedHooks_(DuMenuMngGetHooks()) {
    DuMenuMngHooks h;
    h.app_phase = [] { return static_cast<int>(kDuAppZoneIn); };
    h.zone_connected = [] { return true; };
    DuMenuMngSetHooks(h);
    std::memcpy(table_[0].ID, kCombineResultMenuId, 16);
    table_[0].ppMP = DuPrimitiveOf(&g_pRoWndCombineResult);
    table_[0].Property = 0x2;
    table_[0].Exclusion = 0x1;
    table_[0].Priority = 1;
    g_DuMenuMng.DeleteMenuAll();
    g_DuMenuMng.m_pPrimitiveTBL = table_;
    g_DuMenuMng.Init();
    datapack::MenuLayout l;
    l.id = kCombineResultMenuId;
    l.frame.w = l.frame.h = 16;
    std::string error;
    if (!datapack::writeMenuLayout(l, &bytes_, &error)) fuzz::fail("layout: %s", error.c_str());
    unsigned char* pos = bytes_.data();
    g_DuMenuMng.m_Records.AddResourceMenu(&pos, bytes_.data() + bytes_.size(), kDuLangJapanese);
  }
  ~ResultWindow() {
    g_DuMenuMng.DeleteMenuAll();
    g_DuMenuMng.m_pPrimitiveTBL = nullptr;
    g_DuMenuMng.m_pCurMCD = nullptr;
    DuMenuMngSetHooks(savedHooks_);
  }
  ResultWindow(const ResultWindow&) = delete;
  ResultWindow& operator=(const ResultWindow&) = delete;

  static bool open() { return g_DuMenuMng.IsDrawWindow(kCombineResultMenuId) != 0; }
  static void frame() {
    g_DuMenuMng.OnCalc();
    g_DuMenuMng.OnDraw();
  }

 private:
  PRIMITIVE_INFO table_[2] = {};
  std::vector<std::uint8_t> bytes_;
  DuMenuMngHooks savedHooks_;
};

// What the result window may say about `a` (the ones it said, in order).
void checkSaid(const GP_COMBINE_ANS& a, const std::vector<Said>& said) {
  const u8 result = a.Result();
  if (result == 0 || result == 12) {
    const u16 expected = result == 12 ? 169 : static_cast<u16>(160 + a.Grade());
    if (said.size() > 1) fuzz::fail("%zu messages of a made item", said.size());
    if (!said.empty() && (said[0].mesNo != expected || said[0].item != a.ItemNo()))
      fuzz::fail("message %u of item %d for result %u", said[0].mesNo, static_cast<int>(said[0].item), result);
    return;
  }
  std::vector<u16> lost;
  if (result == 1)
    for (int i = 0; i < kGcCombineItemMax; ++i)
      if (a.BreakNo(i)) lost.push_back(a.BreakNo(i));
  // In order, each entry at most once (an answer that replaces one still being listed goes on
  // from the entry reached).
  std::size_t next = 0;
  for (const Said& s : said) {
    while (next < lost.size() && lost[next] != s.item) ++next;
    if (s.mesNo != 164 || next == lost.size()) fuzz::fail("message %u of item %d not a lost entry", s.mesNo, static_cast<int>(s.item));
    ++next;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  fuzz::runOnEe([&] {
    qedb.neck = 1;
    auto* combine = new RoWndCombine;
    g_pRoWndCombine = combine;
    DuItemSetSysMesSink(record);
    {
      ResultWindow window;
      int items = 0;
      while (!in.empty() && items < 64) {
        ++items;
        std::vector<u8> bytes(GP_COMBINE_ANS::kSize, 0);
        bytes[0] = 111;
        bytes[1] = GP_COMBINE_ANS::kSize / 4;
        const auto body = in.bytes(GP_COMBINE_ANS::kSize - kHeader);
        std::memcpy(bytes.data() + kHeader, body.data(), body.size());
        const u8 control = in.byte();
        if (!(control & 0x80))
          for (int f = 0; f < kMostFrames && ResultWindow::open(); ++f) ResultWindow::frame();
        GP_COMBINE_ANS ans;
        std::memcpy(&ans, bytes.data(), sizeof ans);
        g_said.clear();
        if (RoWndCombine::Recv(&ans) != 1) fuzz::fail("the answer was not taken");
        const int frames = control & 0x3F;
        for (int f = 0; f < frames; ++f) {
          const std::size_t before = g_said.size();
          ResultWindow::frame();
          if (g_said.size() > before + 1) fuzz::fail("%zu messages in one frame", g_said.size() - before);
          if (f == 0 && (control & 0x40) && g_pRoWndCombineResult)
            g_pRoWndCombineResult->OnKeyDown(6, 0);
          const s16 done = g_pRoWndCombineResult ? g_pRoWndCombineResult->m_done : -1;
          if (done < -1 || done >= kGcCombineItemMax) fuzz::fail("lost-ingredient entry %d", done);
        }
        checkSaid(ans, g_said);
      }
      for (int f = 0; f < kMostFrames && ResultWindow::open(); ++f) ResultWindow::frame();
      if (ResultWindow::open()) fuzz::fail("the result window did not end");
    }
    DuItemSetSysMesSink(nullptr);
    g_pRoWndCombine = nullptr;
    delete combine;
    g_said.clear();
  });
  return 0;
}
