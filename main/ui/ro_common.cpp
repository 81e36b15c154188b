#include "main/ui/ro_common.h"

#include <cstdio>
#include <cstring>

#include "console/dma/dma.h"
#include "console/ee/ee.h"
#include "console/vu0/vu0.h"
#include "main/core/resource.h"
#include "main/render/chain.h"
#include "main/render/db.h"
#include "main/render/menu_shape.h"
#include "main/render/vmem.h"
#include "main/text/kvcode.h"
#include "main/text/ro_codec.h"
#include "main/text/settings.h"
#include "main/ui/du_help.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/du_menu_data.h"
#include "main/ui/ob_gra.h"
#include "main/ui/ob_help_mes.h"

QeMenuShapeFile* g_shape[kRoShapeNum] = {};

namespace {

// The menu ids of the shared shape files, in table order; entry 4 has an English form.
constexpr const char* kRoShapeIds[kRoShapeNum] = {
    "font    fontshp ", "menu    windowps", "menu    keytops3", "menu    pname   ",
    "menu    frames  ", "menu    contents", "anc     anc_l   ", "anc     anc_s   ",
    "menu    numctrl ", "anc     anc_scan", "anc     anc_regi", "anc     anc_equi",
    "anc     kaipage ", "menu    hpcol   ", "font    usgaiji ", "menu    fep     ",
};
constexpr int kRoFramesIndex = 4;
constexpr const char* kRoFramesEnglish = "menu    framesus";

constexpr int kFontFile = 0, kPartsFile = 1, kStatusFile = 3;
constexpr u32 kNeutral = 0x80808080u;

// ---- The ASCII menu font -----------------------------------------------------------------

constexpr int kFirstGlyph = 32, kLastGlyph = 147, kLastAscii = 127;
constexpr int kEllipsisGlyph = 108;
constexpr int kEllipsisAdvance = 8;  // RoDrawStringLimited's room for the ellipsis

u8 byteAt(const char* s, int i) { return static_cast<u8>(s[i]); }

// The glyph of byte c (bytes last and below): null outside 32..last, without the font or
// when the file has no such shape.
CShape* glyph(int c, int last = kLastGlyph) {
  if (c < kFirstGlyph || c > last) return nullptr;
  return DuShapeOf(g_shape[kFontFile], c - kFirstGlyph);
}
int advance(const CShape* g) { return g ? g->GetWidth() - 1 : 0; }
// Neighbouring glyphs share one pixel column.
int advanceOf(int c, int last = kLastGlyph) { return advance(glyph(c, last)); }

// One glyph: unchanged in the neutral colour, else tinted through the scaled draw.
void drawGlyph(CShape* g, int x, int y, u32 color) {
  if (!g) return;
  if (color == kNeutral) {
    g->Draw(x, y, kNeutral, 0, 0);
  } else {
    g->ExtraDraw(x, y, 1.0f, 1.0f, color, 0, 0, 0);
  }
}

// The pixel width of the first n bytes (bytes without a glyph count nothing).
int widthOf(const char* s, int n) {
  int w = 0;
  for (int i = 0; i < n; ++i) w += advanceOf(byteAt(s, i));
  return w;
}

// The characters after which a wrapped text may break.
bool isBreak(u8 c) { return c == ' ' || c == '-' || c == '@' || c == '\'' || c == ':'; }

// ---- The internal code -------------------------------------------------------------------

constexpr int kRoom16 = 16;  // kept free for the ellipsis of internal-code texts

int advance16(int code) { return GetIndent(static_cast<short>(code)); }

// Draws the first len bytes of s with mojishadow, handed over in pieces of at most 255 bytes
// cut between characters, each at the pen the earlier ones reached.
void drawPrefix16(int x, int y, const char* s, int len, u32 color) {
  char buf[256];
  int done = 0, pen = 0;
  while (done < len) {
    int n = 0, w = 0;
    while (done + n < len) {
      unsigned char* p = reinterpret_cast<unsigned char*>(const_cast<char*>(s + done + n));
      const int code = GetKvcode(&p);
      const int clen = static_cast<int>(reinterpret_cast<char*>(p) - (s + done + n));
      if (n + clen > static_cast<int>(sizeof buf) - 1) break;
      n += clen;
      w += advance16(code);
    }
    if (n == 0) break;
    std::memcpy(buf, s + done, static_cast<std::size_t>(n));
    buf[n] = '\0';
    mojishadow(x + pen, y, buf, color);
    pen += w;
    done += n;
  }
}

// The vulgar filter's copy: at most 255 bytes, cut before a two-byte character that would
// lose its second byte.
void copyForFilter(char (&buf)[256], const char* s) {
  int n = 0;
  while (s[n]) {
    const int clen = IsSjisLead(byteAt(s, n)) && s[n + 1] ? 2 : 1;
    if (n + clen > 255) break;
    n += clen;
  }
  std::memcpy(buf, s, static_cast<std::size_t>(n));
  buf[n] = '\0';
}

// ---- Status line -------------------------------------------------------------------------

void drawStatusShape(int n, int x, int y) {
  if (n < 0) return;
  if (CShape* s = DuShapeOf(g_shape[kStatusFile], n)) s->Draw(x, y, kNeutral, 0, 0);
}
void drawDigit(int d, int x, int y) { drawStatusShape(25 + d, x, y); }

// The race icon's offset from shape 16 for race codes 1 to 8.
constexpr int kRaceIcon[8] = {0, 0, 1, 1, 2, 2, 3, 4};

}  // namespace

// ---- Start-up and shape files ------------------------------------------------------------

void RoCommonInit() {
  for (QeMenuShapeFile*& f : g_shape) f = nullptr;
  for (int i = 0; i < kRoShapeNum; ++i) {
    const char* id = kRoShapeIds[i];
    if (i == kRoFramesIndex && KvLanguage() == kDuLangEnglish) id = kRoFramesEnglish;
    if (QeYshRes* res = FindMenuShapeFile(id)) g_shape[i] = QeShapeFile(res);
  }
}

QeMenuShapeFile* GetMenuRes(int type) { return type >= 0 && type < kRoShapeNum ? g_shape[type] : nullptr; }

QeMenuShapeFile* RoLoadShape(int fileno, QeResourceFile** res) {
  QeResourceFile* file = QeResourceFile::ReferenceLoad(fileno, QeYshRes::file);
  if (res) *res = file;
  if (!file) return nullptr;
  // A release gives back a reference of every file above too, which a shared file took when it
  // was referenced again but a fresh one did not when it was put under its parent: the parent
  // takes it now, so that the caller's last release does not take the menu file with it.
  if (file->GetRefCnt() == 1 && file->GetParent()) file->GetParent()->AddRef(1);
  QeYshRes* ysh = QeYshOf(file->FindResource(QeResourceTypes::Ysh, 0));
  return ysh ? QeShapeFile(ysh) : nullptr;
}

// ---- Texts in the ASCII menu font --------------------------------------------------------

int RoDrawString(short x, short y, const char* str, unsigned long color) {
  if (!str || !g_shape[kFontFile]) return x;
  int pen = x;
  for (int i = 0; str[i]; ++i) {
    CShape* g = glyph(byteAt(str, i));
    if (!g) continue;
    drawGlyph(g, pen, y, static_cast<u32>(color));
    pen += advance(g);
  }
  return pen;
}

int RoDrawStringReverse(short x, short y, char* str, unsigned long color, char) {
  if (!str || !g_shape[kFontFile]) return x;
  const int last = static_cast<u32>(color) == kNeutral ? kLastGlyph : kLastAscii;
  int pen = x;
  for (int i = static_cast<int>(std::strlen(str)) - 1; i >= 0; --i) {
    CShape* g = glyph(byteAt(str, i), last);
    if (!g) continue;
    pen -= advance(g);
    drawGlyph(g, pen, y, static_cast<u32>(color));
  }
  return pen;
}

int RoDrawStringLimited(short w, short x, short y, char* str, unsigned long color) {
  if (!str || !g_shape[kFontFile]) return x;
  const u32 col = static_cast<u32>(color);
  int pen = x;
  int running = kEllipsisAdvance;
  for (int i = 0; str[i]; ++i) {
    CShape* g = glyph(byteAt(str, i), kLastAscii);
    if (!g) continue;
    const int a = advance(g);
    running += a;
    if (running < w) {
      drawGlyph(g, pen, y, col);
      pen += a;
      continue;
    }
    // A narrow last character in the neutral colour takes the room kept for the ellipsis.
    if (col == kNeutral && str[i + 1] == '\0' && a < 9) {
      drawGlyph(g, pen, y, col);
      return pen + a;
    }
    drawGlyph(glyph(kFirstGlyph + kEllipsisGlyph), pen, y, col);
    return pen + kEllipsisAdvance;
  }
  return pen;
}

int RoDrawStringSplit(short w, short x, short y, char* str, unsigned long color, char autopos, char three) {
  if (!str) return x;
  const int len = static_cast<int>(std::strlen(str));
  char buf[88];
  if (len >= static_cast<int>(sizeof buf)) return x;
  std::memcpy(buf, str, static_cast<std::size_t>(len) + 1);

  // The leading characters whose advances add up to at most w.
  int fit = 0;
  for (int sum = 0; fit < len; ++fit) {
    const int a = advanceOf(byteAt(buf, fit));
    if (sum + a > w) break;
    sum += a;
  }
  if (fit == len && !std::strchr(buf, ':')) {
    RoDrawString(x, static_cast<short>(autopos ? y + 6 : y), buf, color);
    return x;
  }

  // Just after the first colon that fits; else backwards from one past the first character
  // that does not fit down to a quarter of the fitting count, after the first break found
  // (at the search's start: at it); else at the fitting count.
  int split = -1;
  for (int i = 0; i < fit; ++i) {
    if (buf[i] == ':') {
      split = i + 1;
      break;
    }
  }
  if (split < 0) {
    const int start = fit + 1 < len ? fit + 1 : len;
    for (int i = start; i >= fit / 4; --i) {
      if (isBreak(byteAt(buf, i))) {
        split = i == start ? i : i + 1;
        break;
      }
    }
  }
  if (split < 0) split = fit;

  const short x2 = static_cast<short>(x + 4), y2 = static_cast<short>(y + 12), w2 = static_cast<short>(w - 4);
  if (three) {
    char rest[88];
    std::memcpy(rest, buf + split, static_cast<std::size_t>(len - split) + 1);
    buf[split] = '\0';
    RoDrawString(x, y, buf, color);
    RoDrawStringSplit(w2, x2, y2, rest, color, 0, 0);
    return x;
  }
  if (widthOf(buf + split, len - split) > w2) split = fit;
  char rest[88];
  std::memcpy(rest, buf + split, static_cast<std::size_t>(len - split) + 1);
  buf[split] = '\0';
  RoDrawString(x, y, buf, color);
  RoDrawStringLimited(w2, x2, y2, rest, color);
  return x;
}

int RoDrawStringName(short x, short y, char* name, unsigned long color) {
  if (!name) return x;
  constexpr int kShown = 8;
  if (std::strlen(name) <= kShown) return RoDrawString(x, y, name, color);
  char head[kShown];
  std::memcpy(head, name, kShown - 1);
  head[kShown - 1] = '\0';
  const int pen = RoDrawString(x, y, head, color);
  CShape* dots = glyph(kFirstGlyph + kEllipsisGlyph);
  if (!dots) return pen;
  dots->ExtraDraw(pen, y, 1.0f, 1.0f, static_cast<u32>(color), 0, 0, 0);
  return pen + advance(dots);
}

int RoGetStringWidth(char* str) { return str ? widthOf(str, static_cast<int>(std::strlen(str))) : 0; }

// ---- Texts in the internal code ----------------------------------------------------------

int RoDrawStringLimited16(short w, short x, short y, char* str, unsigned long color, char vulgar) {
  if (!str) return x;
  char filtered[256];
  const char* text = str;
  if (vulgar) {
    copyForFilter(filtered, str);
    VulgarFilter(filtered);
    text = filtered;
  }
  const u32 col = static_cast<u32>(color);
  int running = kRoom16, width = 0;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  while (*p) {
    const unsigned char* at = p;
    unsigned char* q = const_cast<unsigned char*>(p);
    const int a = advance16(GetKvcode(&q));
    p = q;
    running += a;
    if (running > w) {
      drawPrefix16(x, y, text, static_cast<int>(at - reinterpret_cast<const unsigned char*>(text)), col);
      mojishadow(x + width, y, "...", col);
      return x + running;
    }
    width += a;
  }
  drawPrefix16(x, y, text, static_cast<int>(p - reinterpret_cast<const unsigned char*>(text)), col);
  return x + width + 8;
}

void RoDrawStringReverse16(short x, short y, char* str, unsigned long color) {
  if (!str) return;
  mojishadow(x - RoGetStringWidth16(str), y, str, static_cast<u32>(color));
}

int RoGetStringWidth16(char* str) {
  if (!str) return 0;
  int w = 0;
  for (unsigned char* p = reinterpret_cast<unsigned char*>(str); *p;) w += advance16(GetKvcode(&p));
  return w;
}

int RoGetWidthString16(short w, char* str) {
  if (!str) return 0;
  int left = w;
  unsigned char* p = reinterpret_cast<unsigned char*>(str);
  while (*p) {
    unsigned char* at = p;
    left -= advance16(GetKvcode(&p));
    if (left < kRoom16) return static_cast<int>(reinterpret_cast<char*>(at) - str);
  }
  return static_cast<int>(reinterpret_cast<char*>(p) - str);
}

// ---- Lines, gauges and other drawing -----------------------------------------------------

void RoDrawTime(short x, short y, unsigned long time, unsigned long color, char full) {
  const kvTm* t = RoLocalTime(static_cast<long>(time));
  char buf[64];
  const int year = t->year + 1900;
  if (full) {
    std::snprintf(buf, sizeof buf, "%d/%d/%d %2d:%02d", year, t->mon + 1, t->mday, t->hour, t->min);
  } else {
    std::snprintf(buf, sizeof buf, "%02d/%d/%d", year % 100, t->mon + 1, t->mday);
  }
  RoDrawString(x, y, buf, color);
}

int RoDrawStatus(short x, short y, TzWCaReplyInfo* info) {
  if (!g_shape[kStatusFile] || !info) return x;
  drawStatusShape(0, x, y);
  if (!(info->defs & 0x40) || (info->status & 0x4000)) return x;
  drawStatusShape(info->job[0], x + 4, y + 1);
  drawDigit(info->level[0] / 10 % 10, x + 27, y + 1);
  drawDigit(info->level[0] % 10, x + 34, y + 1);
  if (info->job[1]) {
    drawStatusShape(info->job[1], x + 45, y + 1);
    drawDigit(info->level[1] / 10 % 10, x + 68, y + 1);
    drawDigit(info->level[1] % 10, x + 75, y + 1);
  }
  if (info->race >= 1 && info->race <= 8) drawStatusShape(16 + kRaceIcon[info->race - 1], x + 85, y + 1);
  drawStatusShape(21, x + 108, y + 1);
  drawStatusShape(22 + info->home, x + 110, y - 1);
  if (info->rank == 0) info->rank = 1;
  // Ranks of 100 and more show their last two digits.
  const int tens = info->rank % 100 / 10;
  if (tens) drawDigit(tens, x + 124, y + 3);
  drawDigit(info->rank % 10, x + 130, y + 3);
  return x;
}

void RoDrawBar(short x, short y, CShape* bar, CShape* base, float p1, float p2) {
  if (p1 < 0.0f || p1 > 1.0f) p1 = 0.0f;
  if (p2 < 0.0f || p2 > 1.0f) p2 = 0.0f;
  const int pc1 = static_cast<int>(0.5f + 100.0f * p1);
  const int pc2 = static_cast<int>(0.5f + 100.0f * p2);
  if (bar) {
    if (pc1) bar->ExtraDraw(x + 4, y + 1, p1, 1.0f, kNeutral, 0, 40, 0);
    if (pc2) {
      const int at = x + 4 + static_cast<int>(p1 * static_cast<float>(bar->GetWidth()));
      bar->ExtraDraw(at, y + 1, p2 - p1, 1.0f, 0x30808080u, 0, 0, 0);
    }
  }
  if (!base) return;
  if (p1 == 0.0f) {
    base->ExtraDraw(x, y, 1.0f, 1.0f, 0x30505050u, 0, 0, 0);
  } else if (pc1 == 100) {
    base->ExtraDraw(x, y, 1.0f, 1.0f, kNeutral, 0, 0, 0);
  } else {
    base->Draw(x, y, kNeutral, 0, 0);
  }
}

void RoDrawBar2(short x, short y, CShape* bar, CShape* base, unsigned char truth, unsigned char* cur) {
  if (!cur) return;
  const float t = static_cast<float>(truth) * 0.01f, c = static_cast<float>(*cur) * 0.01f;
  if (truth == *cur) {
    RoDrawBar(x, y, bar, base, t, 0.0f);
  } else if (truth < *cur) {
    RoDrawBar(x, y, bar, base, t, c);
  } else {
    RoDrawBar(x, y, bar, base, c, t);
  }
  // 15% of the gap a frame, truncated towards zero; the last few snap.
  const int step = static_cast<int>(static_cast<float>(truth - *cur) * 0.15f);
  *cur = step ? static_cast<unsigned char>(*cur + step) : truth;
}

void RoDrawHPBar(short x, short y, float percent, char half) {
  CShape* bar = DuShapeOf(g_shape[kPartsFile], 97);
  CShape* base = DuShapeOf(g_shape[kPartsFile], 38);
  if (half) {
    RoDrawBar(x, y, bar, base, 0.0f, percent);
  } else {
    RoDrawBar(x, y, bar, base, percent, 0.0f);
  }
}

void RoDrawHPBar2(short x, short y, unsigned char truth, unsigned char* cur) {
  RoDrawBar2(x, y, DuShapeOf(g_shape[kPartsFile], 97), DuShapeOf(g_shape[kPartsFile], 38), truth, cur);
}

void RoDrawMPBar2(short x, short y, unsigned char truth, unsigned char* cur) {
  RoDrawBar2(x, y, DuShapeOf(g_shape[kPartsFile], 98), DuShapeOf(g_shape[kPartsFile], 39), truth, cur);
}

void RoDrawItemStack(short num, short max) {
  if (!g_pDuTitle || !g_pDuTitle->IsDrawWindow()) return;
  struct Places {
    int slash_dx, slash_dy, num_dx, num_dy, max_dx, max_dy;  // right/top, right/top, right/bottom
  };
  const int lang = KvLanguage();
  Places at;
  if (lang == kDuLangEnglish) {
    at = {-22, 8, -19, 4, -1, -16};
  } else if (lang == kDuLangJapanese) {
    at = {-28, 8, -30, 4, -6, -16};
  } else {
    return;
  }
  DURECT r;
  g_pDuTitle->m_pParentMCD->GetWindowLocate(r);
  char text[16];
  RoDrawString(static_cast<short>(r.right + at.slash_dx), static_cast<short>(r.top + at.slash_dy), "/", kNeutral);
  std::snprintf(text, sizeof text, "%d", num);
  RoDrawStringReverse(static_cast<short>(r.right + at.num_dx), static_cast<short>(r.top + at.num_dy), text, kNeutral, 0);
  std::snprintf(text, sizeof text, "%d", max);
  RoDrawStringReverse(static_cast<short>(r.right + at.max_dx), static_cast<short>(r.bottom + at.max_dy), text, kNeutral,
                      0);
}

char RoCaptureBlock(short x, short y, short w, short h, unsigned int* mem) {
  if (w == 0 || h == 0) return 0;
  sceGsStoreImage sp;
  sceGsSetDefStoreImage(&sp, QeVMem::frame_1.addr * 2, QeVMem::frame_1.w / 64, SCE_GS_PSMCT32, x, y, w, h);
  FlushCache(0);
  sceGsSyncV(0);
  sceGsExecStoreImage(&sp, mem);
  LU_WaitPath("roCommon", __LINE__);  // a time-out is reported and the DMA reset there
  FlushCache(0);
  sceGsSyncV(0);
  ResetDMA();
  sceGsResetPath();
  return 1;
}

void ConvPos3Dto2D(float* pos, short* x, short* y) {
  sceVu0FMATRIX m;
  sceVu0MulMatrix(m, qedb.screen.mat, qedb.camera.mat);
  sceVu0FVECTOR v = {pos[0], pos[1], pos[2], pos[3]};
  sceVu0IVECTOR s;
  sceVu0RotTransPers(s, m, v, 0);
  *x = static_cast<short>((s[0] >> 4) - (2048 - qedb.draw_width / 2) + 32);
  *y = static_cast<short>((s[1] >> 4) - (2048 - qedb.draw_height / 2) + 16);
}
