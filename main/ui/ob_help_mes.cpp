#include "main/ui/ob_help_mes.h"

#include <algorithm>
#include <cstring>

#include "main/core/diag.h"
#include "main/render/db.h"
#include "main/render/print.h"
#include "main/render/vmem.h"
#include "main/text/kvcode.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/ob_packet.h"

namespace {

constexpr u32 kNeutral = 0x80808080u;
constexpr int kGlyphAlpha = 68;
constexpr int kStoredMax = ObHelpMes::kTextSize - 1;  // characters a level keeps
constexpr int kShapeGroupKeytops = 3;
constexpr int kAnmX = 18;  // the animation stands this far right of the line's start

// Shapes of the key-top group, eight frames each.
OBGRAANM g_loadAnm[] = {{165, 8}, {166, 8}, {167, 8}, {168, 8}, {169, 8}, {-1, 0}};
OBGRAANM g_auctionAnm[] = {{302, 8}, {303, 8}, {304, 8}, {305, 8}, {306, 8}, {-1, 0}};

// The first count bytes of text into a level's store (text may be the store itself).
void store(char* to, const char* text, std::size_t count) {
  std::memmove(to, text, count);
  to[count] = 0;
}

}  // namespace

int GetIndent(short code) {
  tagPOINT pen;
  SetIndent(code, pen);
  return pen.x;
}

ObHelpMes::ObHelpMes() { SetDispBuffer(); }

int ObHelpMes::SetHelpMes(const char* pText, int level) {
  if (level < 0 || level >= kLevels) return 0;
  if (!pText) {
    ClearHelpMes(level);
    return 1;
  }
  char* stored = m_mesBuf[level];
  const std::size_t len = std::strlen(pText);
  const std::size_t keep = len < kStoredMax ? len : kStoredMax;
  if (SjisFontWidthGetStr(pText) > m_clipW) {
    // Stored as the text and its two separating spaces: the same text again is no change.
    if (std::strlen(stored) == len + 2 && std::strncmp(stored, pText, len) == 0) return 0;
    store(stored, pText, keep);
    std::size_t n = keep;
    for (int k = 0; k < 2 && n < kStoredMax; ++k) stored[n++] = ' ';
    stored[n] = 0;
    m_scrollFlg = 1;
  } else {
    if (std::strcmp(stored, pText) == 0) return 0;
    store(stored, pText, keep);
    m_scrollFlg = 0;
  }
  SetDispBuffer();
  QeHostNote("help [%d]: %s\n", level, pText);  // for the end-to-end tests, as the windows' notes
  return 1;
}

void ObHelpMes::ClearHelpMes(int level) {
  if (level < 0 || level >= kLevels) return;
  m_mesBuf[level][0] = 0;
  SetDispBuffer();
}

void ObHelpMes::SetLoadMes(unsigned int id) {
  m_loadBit |= id;
  m_anm.Set(ObGraGetShapeData(kShapeGroupKeytops), id == kLoadAuction ? g_auctionAnm : g_loadAnm);
}

void ObHelpMes::ResetLoadMes(unsigned int id) { m_loadBit &= ~id; }

void ObHelpMes::SetDispBuffer() {
  for (int level = kLevels - 1; level >= 0; --level) {
    if (!m_mesBuf[level][0]) continue;
    m_pDisp = m_mesBuf[level];
    m_dispLevel = level;
    m_mesW = SjisFontWidthGetStr(m_pDisp);
    m_xofs = 0;
    if (m_mesW > m_clipW) {
      m_wait = kScrollWait;
      m_sts = 1;
    } else {
      m_sts = 0;
    }
    return;
  }
  m_pDisp = nullptr;
  m_sts = 0;
}

void ObHelpMes::Exec() {
  if (m_loadBit) {
    m_anm.Exec();
    return;
  }
  const int neck = qedb.neck;
  if (m_sts == 1) {
    m_wait -= neck;
    if (m_wait <= 0) m_sts = 2;
  } else if (m_sts == 2 && m_pDisp) {
    char* const start = m_mesBuf[m_dispLevel];
    if (!*m_pDisp) m_pDisp = start;
    const char* next = m_pDisp;
    const int w = GetIndent(GetKvcodePPCStr(&next));
    m_xofs += 16 * neck;
    // One pixel a frame; once the first character has gone by, the next one leads.
    if (m_xofs / 16 > w) {
      m_pDisp = *next ? const_cast<char*>(next) : start;
      m_xofs -= 16 * w;
    }
  }
}

void ObHelpMes::Draw() {
  if (m_loadBit) {
    m_anm.Draw(m_x + kAnmX, m_y);
    return;
  }
  if (!m_pDisp || m_mesW == 0) return;
  const int fbw = QeVMem::frame_1.w, fbh = QeVMem::frame_1.h;
  ObPktSetScissor(ObPktScissorValue(std::min(m_x, fbw), std::min(m_x + m_clipW, fbw), 0, fbh));

  // Characters go down at the print layer's cursor, which centres the screen on 2048.
  const int ox = 2048 - qedb.disp_width / 2, oy = 2048 - qedb.disp_height / 2;
  const char* const start = m_mesBuf[m_dispLevel];
  const bool repeats = m_sts != 0;  // a text wider than the line goes on from its start
  const int shift = m_xofs / 16;
  const int limit = m_clipW + shift;
  const char* p = *m_pDisp ? m_pDisp : start;
  int x = m_x - shift;
  int drawn = 0;
  int drawnAtWrap = -1;
  while (drawn <= limit) {
    if (!*p) {
      // A pass over the whole text that advanced nothing would never reach the limit.
      if (!repeats || drawn == drawnAtWrap) break;
      drawnAtWrap = drawn;
      p = start;
    }
    const short code = GetKvcodePPCStr(&p);
    SetLocate(x + ox, m_y + oy);
    MojiIndexDraw(code, static_cast<int>(kNeutral), kGlyphAlpha);
    const int w = GetIndent(code);
    x += w;
    drawn += w;
  }
  ObPktSetScissor(0);
}

char ObHelpMes::IsEmpty() {
  if (m_loadBit) return 0;
  return !m_pDisp || m_mesW == 0 ? 1 : 0;
}
