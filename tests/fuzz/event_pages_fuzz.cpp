// Event texts of any bytes paged by the event control (main/ui/du_event_ctrl.cpp), as scripts
// and server packets hand them to the message store: byte 0 the header kind (bit 0: 151, else
// 150), byte 1 the frames a step lasts (at least 1), then texts separated by zero bytes (at
// most 8, each as long as it comes, so the control's own cuts are reached). Every text is
// queued, then the pages are turned: each step presses OK and lets a frame pass. Without a
// window the pages go nowhere; the reading and cutting of the texts is what runs. Every queue
// must empty within a bound (no page reader loops), and nothing reads or writes outside its
// buffers (the sanitizers).
#include <cstdint>
#include <string>
#include <vector>

#include "main/render/db.h"
#include "main/text/msg_zur.h"
#include "main/ui/du_event_ctrl.h"
#include "main/ui/du_spool_msg.h"
#include "tests/fuzz/fuzz.h"

namespace {

constexpr std::size_t kMaxTexts = 8;
constexpr std::size_t kMaxTextBytes = 4096;
// Every step ends a page or counts down a wait of at most 255 seconds; a text of at most 4096
// bytes has fewer pages than bytes.
constexpr int kMaxSteps = static_cast<int>(kMaxTexts * kMaxTextBytes) * 2 + 255 * 60;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const u8 kind = (in.byte() & 1) ? 151 : 150;
  const int neck = in.byte() | 1;
  std::vector<std::string> texts;
  for (std::span<const u8> t : fuzz::split(in.rest(), 0)) {
    if (texts.size() == kMaxTexts) break;
    texts.emplace_back(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(std::min(t.size(), kMaxTextBytes)));
  }
  fuzz::runOnEe([&] {
    CDuEventMsg* savedMsg = g_pDuEventMsg;
    CDuEventCtrl* savedCtrl = g_pDuEventCtrl;
    const s32 savedNeck = qedb.neck;
    g_pDuEventMsg = nullptr;
    qedb.neck = neck;
    {
      CDuEventCtrl ctrl;
      g_pDuEventCtrl = &ctrl;
      DU_LOGDATAHEDDER header{};
      header.msghdr.type = kind;
      for (const std::string& t : texts) ctrl.AddData(t.c_str(), &header, 0);
      int steps = 0;
      while (ctrl.m_pCurEventMenber && steps++ < kMaxSteps) {
        ctrl.OnKeyDown(5);
        if (ctrl.m_pCurEventMenber) ctrl.IsTimeOut();
      }
      if (ctrl.m_pCurEventMenber) fuzz::fail("the event texts were not paged through in %d steps", kMaxSteps);
      g_pDuEventCtrl = savedCtrl;
    }
    qedb.neck = savedNeck;
    g_pDuEventMsg = savedMsg;
  });
  return 0;
}
