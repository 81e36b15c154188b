// The GS library: video mode and display set-up, path synchronisation, the environment
// builders and image transfers. Register values are listed in docs/dma.md.
#include <algorithm>
#include <bit>

#include "console/dma/internal.h"
#include "console/ee/ee.h"
#include "console/gs/gs.h"

namespace console::dma {

u32 bitsPerPixel(int psm) {
  switch (psm) {
    case SCE_GS_PSMCT32:
    case SCE_GS_PSMZ32:
      return 32;
    case SCE_GS_PSMCT24:
    case SCE_GS_PSMZ24:
      return 24;
    case SCE_GS_PSMCT16:
    case SCE_GS_PSMCT16S:
    case SCE_GS_PSMZ16:
    case SCE_GS_PSMZ16S:
      return 16;
    case SCE_GS_PSMT8:
    case SCE_GS_PSMT8H:
      return 8;
    case SCE_GS_PSMT4:
    case SCE_GS_PSMT4HL:
    case SCE_GS_PSMT4HH:
      return 4;
    default:
      return 0;
  }
}

}  // namespace console::dma

using console::dma::Controller;

namespace {

namespace reg = console::gs::reg;
// An A+D address no register has: the pair writes nothing.
constexpr u64 kNOP = 0x7F;

Controller::Impl* impl() {
  Controller* c = Controller::current();
  return c ? &c->impl() : nullptr;
}

u64 u(int v) { return static_cast<u64>(static_cast<u32>(v)); }

bool is16(int psm) {
  return psm == SCE_GS_PSMCT16 || psm == SCE_GS_PSMCT16S || psm == SCE_GS_PSMZ16 ||
         psm == SCE_GS_PSMZ16S;
}

// The depth test a builder writes: "no depth buffer" still passes every pixel.
u64 testValue(int ztest) {
  const u64 ztst = ztest == SCE_GS_ZNOUSE ? u64{SCE_GS_ZALWAYS} : u(ztest) & 3;
  return u64{1} << 16 | ztst << 17;
}

struct Env {
  u64 frame, zbuf, xyoffset, scissor, prmodecont, colclamp, dthe, test;
};
Env drawEnv(int psm, int w, int h, int ztest, int zpsm) {
  Env e;
  e.frame = u((w + 63) / 64) << 16 | (u(psm) & 0x3F) << 24;
  e.zbuf = (u(zpsm) & 0xF) << 24 | u64{ztest == SCE_GS_ZNOUSE} << 32;
  e.xyoffset = u(2048 - w / 2) << 4 | u(2048 - h / 2) << 36;
  e.scissor = u(w - 1) << 16 | u(h - 1) << 48;
  e.prmodecont = 1;
  e.colclamp = 1;
  e.dthe = is16(psm) ? 1 : 0;
  e.test = testValue(ztest);
  return e;
}

void sendPath3(const void* record, std::size_t qwords) {
  if (Controller::Impl* i = impl()) i->gif.feed(3, static_cast<const u8*>(record), qwords);
}

}  // namespace

int sceGsResetGraph(short mode, short inter, short omode, short ffmode) {
  Controller* c = Controller::current();
  if (!c) return -1;
  if (omode != SCE_GS_NTSC && omode != SCE_GS_PAL) return -1;
  if (mode == 0) {
    Controller::Impl& i = c->impl();
    i.interlace = inter & 1;
    i.omode = omode;
    i.ffmode = ffmode & 1;
    if (console::gs::Gs* g = c->gs()) {
      g->reset();
      g->writePrivileged(console::gs::PrivReg::PMODE, 0);
      g->writePrivileged(console::gs::PrivReg::SMODE2, u(i.interlace) | u(i.ffmode) << 1);
    }
  }
  sceGsResetPath();
  return 0;
}

void sceGsResetPath() {
  Controller::Impl* i = impl();
  if (!i) return;
  i->vif1.reset();
  i->gif.reset();
  i->stallStatus = 0;
  i->stallWaits = 0;
}

int sceGsSyncPath(int mode, u16) {
  Controller::Impl* i = impl();
  if (!i) return 0;
  if (mode == 0) {
    if (i->stallWaits > 0) {
      --i->stallWaits;
      return -1;
    }
    i->stallStatus = 0;
    return 0;
  }
  return static_cast<int>(i->stallStatus);
}

namespace {
void putPrivileged(console::gs::PrivReg reg, u64 value) {
  Controller* c = Controller::current();
  if (c && c->gs()) c->gs()->writePrivileged(reg, value);
}
}  // namespace

void DPUT_GS_PMODE(u64 value) { putPrivileged(console::gs::PrivReg::PMODE, value); }
void DPUT_GS_SMODE2(u64 value) { putPrivileged(console::gs::PrivReg::SMODE2, value); }
void DPUT_GS_DISPFB1(u64 value) { putPrivileged(console::gs::PrivReg::DISPFB1, value); }
void DPUT_GS_DISPLAY1(u64 value) { putPrivileged(console::gs::PrivReg::DISPLAY1, value); }
void DPUT_GS_DISPFB2(u64 value) { putPrivileged(console::gs::PrivReg::DISPFB2, value); }
void DPUT_GS_DISPLAY2(u64 value) { putPrivileged(console::gs::PrivReg::DISPLAY2, value); }
void DPUT_GS_BGCOLOR(u64 value) { putPrivileged(console::gs::PrivReg::BGCOLOR, value); }

void sceGsPutDispEnv(const sceGsDispEnv* disp) {
  Controller* c = Controller::current();
  if (!c || !disp || !c->gs()) return;
  using console::gs::PrivReg;
  console::gs::Gs& g = *c->gs();
  g.writePrivileged(PrivReg::PMODE, disp->pmode);
  g.writePrivileged(PrivReg::SMODE2, disp->smode2);
  g.writePrivileged(PrivReg::DISPFB2, disp->dispfb);
  g.writePrivileged(PrivReg::DISPLAY2, disp->display);
  g.writePrivileged(PrivReg::BGCOLOR, disp->bgcolor);
}

int sceGsSetDefDispEnv(sceGsDispEnv* disp, int psm, int w, int h, int dx, int dy) {
  if (!disp || w <= 0 || h <= 0) return -1;
  Controller::Impl* i = impl();
  const int interlace = i ? i->interlace : 1;
  const int ffmode = i ? i->ffmode : SCE_GS_FIELD;
  const bool pal = i && i->omode == SCE_GS_PAL;
  const int magh = std::max(2560 / w - 1, 0);
  const int left = pal ? 656 : 636;
  const int top = (pal ? 72 : 50) / (interlace ? 1 : 2);
  disp->pmode = 0x02 | 1 << 2;  // read circuit 2, CRTMD 1
  disp->smode2 = u(interlace) | u(ffmode) << 1;
  disp->dispfb = u((w + 63) / 64) << 9 | (u(psm) & 0x1F) << 15;
  disp->display = u(left + dx * (magh + 1)) | u(top + dy) << 12 | u(magh) << 23 |
                  u(w * (magh + 1) - 1) << 32 | u(h - 1) << 44;
  disp->bgcolor = 0;
  return 0;
}

int sceGsSetDefDrawEnv(sceGsDrawEnv1* d, int psm, int w, int h, int ztest, int zpsm) {
  if (!d) return 0;
  const Env e = drawEnv(psm, w, h, ztest, zpsm);
  *d = {e.frame,   reg::FRAME_1,   e.zbuf,       reg::ZBUF_1,     e.xyoffset, reg::XYOFFSET_1,
        e.scissor, reg::SCISSOR_1, e.prmodecont, reg::PRMODECONT, e.colclamp, reg::COLCLAMP,
        e.dthe,    reg::DTHE,      e.test,       reg::TEST_1};
  return 8;
}

int sceGsSetDefDrawEnv2(sceGsDrawEnv2* d, int psm, int w, int h, int ztest, int zpsm) {
  if (!d) return 0;
  const Env e = drawEnv(psm, w, h, ztest, zpsm);
  *d = {e.frame,   reg::FRAME_2,   e.zbuf,       reg::ZBUF_2,     e.xyoffset, reg::XYOFFSET_2,
        e.scissor, reg::SCISSOR_2, e.prmodecont, reg::PRMODECONT, e.colclamp, reg::COLCLAMP,
        e.dthe,    reg::DTHE,      e.test,       reg::TEST_2};
  return 8;
}

int sceGsSetDefClear(sceGsClear* cp, int ztest, int x, int y, int w, int h, int r, int g, int b,
                     int a, u32 z) {
  if (!cp) return 0;
  const u64 x0 = u(2048 - w / 2 + x) << 4, y0 = u(2048 - h / 2 + y) << 4;
  const u64 x1 = u(2048 - w / 2 + x + w) << 4, y1 = u(2048 - h / 2 + y + h) << 4;
  *cp = {testValue(ztest),
         reg::TEST_1,
         6,
         reg::PRIM,
         (u(r) & 0xFF) | (u(g) & 0xFF) << 8 | (u(b) & 0xFF) << 16 | (u(a) & 0xFF) << 24 |
             u64{std::bit_cast<u32>(1.0f)} << 32,
         reg::RGBAQ,
         (x0 & 0xFFFF) | (y0 & 0xFFFF) << 16 | u64{z} << 32,
         reg::XYZ2,
         (x1 & 0xFFFF) | (y1 & 0xFFFF) << 16 | u64{z} << 32,
         reg::XYZ2,
         testValue(SCE_GS_ZGEQUAL),
         reg::TEST_1};
  return 6;
}

// The first entry flushes the texture cache when asked (TEXFLUSH), else it is a NOP; the
// builder writes the same four entries either way.
int sceGsSetDefTexEnv(sceGsTexEnv* tp, int flush, int tbp0, int tbw, int psm, int w, int h, int tfx,
                      int cbp, int cpsm, int cld, int filter) {
  if (!tp) return 0;
  console::gs::Tex0 t;
  t.tbp0 = u(tbp0), t.tbw = u(tbw), t.psm = u(psm), t.tw = u(w), t.th = u(h), t.tcc = 1;
  t.tfx = u(tfx), t.cbp = u(cbp), t.cpsm = u(cpsm), t.cld = u(cld);
  const u64 tex0 = t.pack();
  *tp = {0,    flush ? reg::TEXFLUSH : kNOP, filter ? 0x60u : 0u, reg::TEX1_1,
         tex0, reg::TEX0_1,                    5,                    reg::CLAMP_1};
  return 4;
}

int sceGsSetDefAlphaEnv(sceGsAlphaEnv* ap, int pabe) {
  if (!ap) return 0;
  *ap = {0x44 | u64{0x80} << 32, reg::ALPHA_1, u(pabe) & 1, reg::PABE,
         u64{0x80} << 32,        reg::TEXA,    0,           reg::FBA_1};
  return 4;
}

namespace {
u32 bufferPages(int psm, int w, int h) {
  const int pageHeight = is16(psm) ? 64 : 32;
  return static_cast<u32>(((w + 63) / 64) * ((h + pageHeight - 1) / pageHeight));
}

// What both double-buffer forms share: the two display environments (buffer 1 `pages` after
// buffer 0), the GIF tags of `drawRegs` A+D registers (and the clear's six), and the clears.
// Returns the pages of one buffer.
template <class DBuff>
u32 setDefDBuffCommon(DBuff* db, int psm, int w, int h, int ztest, int clear, u32 drawRegs) {
  *db = {};
  const u32 pages = bufferPages(psm, w, h);
  for (int k = 0; k < 2; ++k) {
    sceGsSetDefDispEnv(&db->disp[k], psm, w, h, 0, 0);
    db->disp[k].dispfb |= u64{k ? pages : 0};
  }
  const u32 nloop = drawRegs + (clear ? 6 : 0);
  db->giftag0 = db->giftag1 =
      sceGifTag::make(nloop, true, false, 0, SCE_GIF_PACKED, 1, SCE_GIF_PACKED_AD);
  if (clear) {
    sceGsSetDefClear(&db->clear0, ztest, 0, 0, w, h, 0, 0, 0, 0, 0);
    sceGsSetDefClear(&db->clear1, ztest, 0, 0, w, h, 0, 0, 0, 0, 0);
  }
  return pages;
}
}  // namespace

void sceGsSetDefDBuff(sceGsDBuff* db, int psm, int w, int h, int ztest, int zpsm, int clear) {
  if (!db) return;
  const u32 pages = setDefDBuffCommon(db, psm, w, h, ztest, clear, 8);
  sceGsSetDefDrawEnv(&db->draw0, psm, w, h, ztest, zpsm);
  sceGsSetDefDrawEnv(&db->draw1, psm, w, h, ztest, zpsm);
  db->draw0.frame1 |= pages;  // buffer i is shown while the other is drawn
  db->draw0.zbuf1 |= 2 * pages;
  db->draw1.zbuf1 |= 2 * pages;
}

void sceGsSetDefDBuffDc(sceGsDBuffDc* db, int psm, int w, int h, int ztest, int zpsm, int clear) {
  if (!db) return;
  const u32 pages = setDefDBuffCommon(db, psm, w, h, ztest, clear, 16);
  sceGsSetDefDrawEnv(&db->draw01, psm, w, h, ztest, zpsm);
  sceGsSetDefDrawEnv2(&db->draw02, psm, w, h, ztest, zpsm);
  sceGsSetDefDrawEnv(&db->draw11, psm, w, h, ztest, zpsm);
  sceGsSetDefDrawEnv2(&db->draw12, psm, w, h, ztest, zpsm);
  db->draw01.frame1 |= pages;
  db->draw02.frame2 |= pages;
  for (u64* z : {&db->draw01.zbuf1, &db->draw02.zbuf2, &db->draw11.zbuf1, &db->draw12.zbuf2})
    *z |= 2 * pages;
}

int sceGsSwapDBuff(sceGsDBuff* db, int id) {
  if (!db) return -1;
  const int k = id & 1;
  sceGsPutDispEnv(&db->disp[k]);
  const sceGifTag& tag = k ? db->giftag1 : db->giftag0;
  sendPath3(&tag, 1 + tag.nloop());
  return k;
}

int sceGsSwapDBuffDc(sceGsDBuffDc* db, int id) {
  if (!db) return -1;
  const int k = id & 1;
  sceGsPutDispEnv(&db->disp[k]);
  const sceGifTag& tag = k ? db->giftag1 : db->giftag0;
  sendPath3(&tag, 1 + tag.nloop());
  return k;
}

int sceGsSetDefLoadImage(sceGsLoadImage* lp, int dbp, int dbw, int dpsm, int x, int y, int w,
                         int h) {
  if (!lp) return -1;
  const u64 qwc = (u64{static_cast<u32>(w * h)} * console::dma::bitsPerPixel(dpsm) / 8 + 15) / 16;
  *lp = {sceGifTag::make(4, false, false, 0, SCE_GIF_PACKED, 1, SCE_GIF_PACKED_AD),
         (u(dbp) & 0x3FFF) << 32 | (u(dbw) & 0x3F) << 48 | (u(dpsm) & 0x3F) << 56,
         reg::BITBLTBUF,
         (u(x) & 0x7FF) << 32 | (u(y) & 0x7FF) << 48,
         reg::TRXPOS,
         (u(w) & 0xFFF) | (u(h) & 0xFFF) << 32,
         reg::TRXREG,
         0,
         reg::TRXDIR,
         sceGifTag::make(static_cast<u32>(std::min<u64>(qwc, 0x7FFF)), true, false, 0,
                         SCE_GIF_IMAGE, 0, 0)};
  return 0;
}

int sceGsExecLoadImage(sceGsLoadImage* lp, const void* src) {
  Controller* c = Controller::current();
  if (!c || !lp) return -1;
  const u32 w = static_cast<u32>(lp->trxreg & 0xFFF),
            h = static_cast<u32>((lp->trxreg >> 32) & 0xFFF);
  const u32 bpp = console::dma::bitsPerPixel(static_cast<int>((lp->bitbltbuf >> 56) & 0x3F));
  const u64 qwc = (u64{w} * h * bpp / 8 + 15) / 16;
  const u32 a = ee::addr(src);
  const u8* data = ee::ptr<u8>(a, qwc * 16);
  if (bpp == 0 || !data) {
    console::dma::setError(*c,
                           "sceGsExecLoadImage: unknown pixel format or image outside main memory");
    return -1;
  }
  sendPath3(lp, 5);
  // IMAGE packets hold at most 32767 quadwords each.
  for (u64 done = 0; done < qwc;) {
    const u32 n = static_cast<u32>(std::min<u64>(qwc - done, 0x7FFF));
    const sceGifTag tag = sceGifTag::make(n, done + n == qwc, false, 0, SCE_GIF_IMAGE, 0, 0);
    sendPath3(&tag, 1);
    sendPath3(data + done * 16, n);
    done += n;
  }
  return 0;
}

int sceGsSetDefStoreImage(sceGsStoreImage* sp, int sbp, int sbw, int spsm, int x, int y, int w,
                          int h) {
  if (!sp) return -1;
  *sp = {sceGifTag::make(4, true, false, 0, SCE_GIF_PACKED, 1, SCE_GIF_PACKED_AD),
         (u(sbp) & 0x3FFF) | (u(sbw) & 0x3F) << 16 | (u(spsm) & 0x3F) << 24,
         reg::BITBLTBUF,
         (u(x) & 0x7FF) | (u(y) & 0x7FF) << 16,
         reg::TRXPOS,
         (u(w) & 0xFFF) | (u(h) & 0xFFF) << 32,
         reg::TRXREG,
         1,
         reg::TRXDIR};
  return 0;
}

int sceGsExecStoreImage(sceGsStoreImage* sp, void* dst) {
  Controller* c = Controller::current();
  if (!c || !sp || !c->gs()) return -1;
  console::gs::Gs& g = *c->gs();
  const u32 w = static_cast<u32>(sp->trxreg & 0xFFF),
            h = static_cast<u32>((sp->trxreg >> 32) & 0xFFF);
  const u32 bpp = console::dma::bitsPerPixel(static_cast<int>((sp->bitbltbuf >> 24) & 0x3F));
  const u64 words = ((u64{w} * h * bpp / 8 + 15) / 16) * 2;
  u8* out = ee::ptr<u8>(ee::addr(dst), words * 8);
  if (bpp == 0 || !out) {
    console::dma::setError(
        *c, "sceGsExecStoreImage: unknown pixel format or buffer outside main memory");
    return -1;
  }
  sendPath3(sp, 5);
  std::vector<u64> tmp(g.pendingReadWords());
  const std::size_t got = g.readImageData(tmp);
  std::memcpy(out, tmp.data(), std::min<u64>(got, words) * 8);
  return 0;
}
