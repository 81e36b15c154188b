// The path from main memory to the GS: the DMA controller (VIF0, VIF1, GIF and the
// scratchpad channels), the VIF0/VIF1 interpreters with models of vector-unit 0 and 1 data
// and program memory, native vector-unit programs started by MSCAL, the GIF (PATH1, PATH2,
// PATH3) and the GS library calls that drive it.
//
// Chains run synchronously inside sceDmaSend: every tag is read, every VIF code and GIF tag
// decoded and every register write handed to the attached GS core before the call returns,
// so the paths always finish in program order. Failures (bad address, runaway chain, bad VIF
// code) stop the transfer, return a negative value and leave a message in
// console::dma::Controller::lastError(). See docs/dma.md.
#pragma once

#include <bit>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/ee/types.h"

static_assert(std::endian::native == std::endian::little,
              "packet records assume a little-endian host");

namespace console::gs {
class Gs;
struct DrawnPrimitive;
}  // namespace console::gs

// ---------------------------------------------------------------------------------------
// DMA tags and channels

// One source-chain tag: QWC, the ID byte (ID in bits 4..6, IRQ in bit 7), the EE address of
// the data or the next tag (bit 31: scratchpad), and the two words a VIF channel with TTE
// set receives as VIF codes.
struct alignas(16) _sceDmaTag {
  u16 qwc;
  u8 mark;
  u8 id;
  u32 next;
  u32 p[2];
};
static_assert(sizeof(_sceDmaTag) == 16);

// Values of _sceDmaTag::id.
enum : u8 {
  SCE_DMA_ID_REFE = 0x00,
  SCE_DMA_ID_CNT = 0x10,
  SCE_DMA_ID_NEXT = 0x20,
  SCE_DMA_ID_REF = 0x30,
  SCE_DMA_ID_REFS = 0x40,
  SCE_DMA_ID_CALL = 0x50,
  SCE_DMA_ID_RET = 0x60,
  SCE_DMA_ID_END = 0x70,
};

// Channel numbers for sceDmaGetChan.
enum : int {
  SCE_DMA_VIF0 = 0,
  SCE_DMA_VIF1 = 1,
  SCE_DMA_GIF = 2,
  SCE_DMA_fromIPU = 3,
  SCE_DMA_toIPU = 4,
  SCE_DMA_fromSPR = 8,
  SCE_DMA_toSPR = 9,
};

// Channel control: the flags the game sets before a send.
struct sceDmaChcr {
  u32 DIR = 1;  // 1: from memory
  u32 MOD = 0;  // 0 normal, 1 source chain
  u32 ASP = 0;  // call depth of the last chain (read back)
  u32 TTE = 0;  // VIF channels: pass each tag's upper 64 bits on as two VIF codes
  u32 TIE = 0;  // a tag with IRQ set ends the chain
  u32 STR = 0;  // transfer running (always 0 after a call returns)
  u32 TAG = 0;  // upper 16 bits of the last tag read
};

// A channel's registers as the game reads them after a transfer.
struct sceDmaChan {
  sceDmaChcr chcr;
  u32 madr = 0;  // next data address
  u32 qwc = 0;
  u32 tadr = 0;          // next tag address
  u32 as0 = 0, as1 = 0;  // call return addresses
  u32 sadr = 0;          // scratchpad channels: the scratchpad address
  int id = 0;            // channel number
};

// The controller's shared settings. mfd selects the memory FIFO's drain channel (0 off,
// 2 VIF1, 3 GIF); rbadr and rbmsk are the FIFO ring's EE address and size less 16 (the ring
// is aligned to its size). The other fields are kept and read back.
struct sceDmaEnv {
  u32 sts = 0, std = 0, mfd = 0, rcyc = 0, express = 0, notify = 0;
  u32 sqwc = 0, tqwc = 0, rbadr = 0, rbmsk = 0;
};

int sceDmaReset(int mode);          // stops every channel, resets the VIFs and the GIF
sceDmaChan* sceDmaGetChan(int id);  // VIF0, VIF1, GIF, fromIPU, toIPU, fromSPR, toSPR; else nullptr
// Source-chain transfer from the tag at `tag` (a pointer into main memory or the
// scratchpad). 0, or -1 when the transfer was stopped.
int sceDmaSend(sceDmaChan* d, const void* tag);
// The same from an EE address; bit 31 set marks a scratchpad address.
int sceDmaSend(sceDmaChan* d, u32 tagAddress);
// Normal transfer of qwc quadwords (toSPR: from addr into the scratchpad at d->sadr).
int sceDmaSendN(sceDmaChan* d, const void* addr, int qwc);
// fromSPR: qwc quadwords from the scratchpad at d->sadr to addr.
int sceDmaRecvN(sceDmaChan* d, void* addr, int qwc);
// The same to an EE address. With the memory FIFO on, the data goes into the ring at addr
// (wrapping), d->madr becomes the ring's new write address, and the drain channel (started
// with sceDmaSend at an address in the ring) takes every whole tag now in the ring.
int sceDmaRecvN(sceDmaChan* d, u32 addr, int qwc);
// 0: the transfer has finished. Only the IPU's channels can still run after the call that
// started them: mode 0 then answers -1 (it would not finish by waiting), mode 1 answers 1.
int sceDmaSync(sceDmaChan* d, int mode, int timeout);
// The controller's suspend bit: while it is set the IPU's channels do not move (the others
// finish inside the call that starts them). Both answer the earlier state (1: suspended).
int sceDmaSuspend();
int sceDmaRestart();
// The IPU's channels' CHCR: clearing STR (bit 8) stops the channel where it stands, setting it
// goes on with what is left.
void DPUT_D3_CHCR(u32 value);
void DPUT_D4_CHCR(u32 value);
u32 DGET_D3_CHCR();
u32 DGET_D4_CHCR();
int sceDmaGetEnv(sceDmaEnv* env);
int sceDmaPutEnv(sceDmaEnv* env);

// Vector-unit 0 and its interface: the VIF0 (its registers and any half-read code) and the
// unit's run state. Data and program memory keep their contents.
void sceDevVif0Reset();
void sceDevVu0Reset();
void sceVpu0Reset();  // both of the above

// Registers the game stores to directly, under the names of the console's register macros.
// The GS's privileged registers set up the display (no DMA path reaches them). A VIF's
// FBRST register resets that VIF with bit 0 (its registers and any half-read code); force
// break, stop and stall cancel (bits 1-3) have nothing to act on, as no transfer is ever left
// running. Without a controller (or a GS attached to it) the stores go nowhere.
void DPUT_GS_PMODE(u64 value);
void DPUT_GS_SMODE2(u64 value);
void DPUT_GS_DISPFB1(u64 value);
void DPUT_GS_DISPLAY1(u64 value);
void DPUT_GS_DISPFB2(u64 value);
void DPUT_GS_DISPLAY2(u64 value);
void DPUT_GS_BGCOLOR(u64 value);
void DPUT_VIF0_FBRST(u32 value);
void DPUT_VIF1_FBRST(u32 value);

// ---------------------------------------------------------------------------------------
// GIF tags and the GS library records. Register records are A+D quadwords: the 64-bit
// value followed by the 64-bit register address.

struct alignas(16) sceGifTag {
  u64 tag = 0;   // NLOOP 0-14, EOP 15, PRE 46, PRIM 47-57, FLG 58-59, NREG 60-63
  u64 regs = 0;  // four bits per register descriptor, the first in bits 0-3
  static sceGifTag make(u32 nloop, bool eop, bool pre, u32 prim, u32 flg, u32 nreg, u64 regs) {
    return {(nloop & 0x7FFFu) | u64{eop} << 15 | u64{pre} << 46 | u64{prim & 0x7FFu} << 47 |
                u64{flg & 3u} << 58 | u64{nreg & 15u} << 60,
            regs};
  }
  u32 nloop() const { return static_cast<u32>(tag & 0x7FFF); }
  bool eop() const { return (tag >> 15) & 1; }
  bool pre() const { return (tag >> 46) & 1; }
  u32 prim() const { return static_cast<u32>((tag >> 47) & 0x7FF); }
  u32 flg() const { return static_cast<u32>((tag >> 58) & 3); }
  u32 nreg() const { return static_cast<u32>(tag >> 60); }
};
static_assert(sizeof(sceGifTag) == 16);

enum : u32 { SCE_GIF_PACKED = 0, SCE_GIF_REGLIST = 1, SCE_GIF_IMAGE = 2 };
enum : u32 { SCE_GIF_PACKED_AD = 0xE };

// Pixel formats the library's builders take.
enum : int {
  SCE_GS_PSMCT32 = 0x00,
  SCE_GS_PSMCT24 = 0x01,
  SCE_GS_PSMCT16 = 0x02,
  SCE_GS_PSMCT16S = 0x0A,
  SCE_GS_PSMT8 = 0x13,
  SCE_GS_PSMT4 = 0x14,
  SCE_GS_PSMT8H = 0x1B,
  SCE_GS_PSMT4HL = 0x24,
  SCE_GS_PSMT4HH = 0x2C,
  SCE_GS_PSMZ32 = 0x30,
  SCE_GS_PSMZ24 = 0x31,
  SCE_GS_PSMZ16 = 0x32,
  SCE_GS_PSMZ16S = 0x3A,
};
enum : int { SCE_GS_NOINTERLACE = 0, SCE_GS_INTERLACE = 1 };
enum : int { SCE_GS_FIELD = 0, SCE_GS_FRAME = 1 };
enum : int { SCE_GS_NTSC = 2, SCE_GS_PAL = 3 };
enum : int { SCE_GS_ZNOUSE = 0, SCE_GS_ZALWAYS = 1, SCE_GS_ZGEQUAL = 2, SCE_GS_ZGREATER = 3 };

struct sceGsDispEnv {
  u64 pmode = 0, smode2 = 0, dispfb = 0, display = 0, bgcolor = 0;
};

struct alignas(16) sceGsDrawEnv1 {
  u64 frame1, frame1addr, zbuf1, zbuf1addr, xyoffset1, xyoffset1addr, scissor1, scissor1addr;
  u64 prmodecont, prmodecontaddr, colclamp, colclampaddr, dthe, dtheaddr, test1, test1addr;
};
struct alignas(16) sceGsDrawEnv2 {
  u64 frame2, frame2addr, zbuf2, zbuf2addr, xyoffset2, xyoffset2addr, scissor2, scissor2addr;
  u64 prmodecont, prmodecontaddr, colclamp, colclampaddr, dthe, dtheaddr, test2, test2addr;
};
struct alignas(16) sceGsClear {
  u64 testa, testaaddr, prim, primaddr, rgbaq, rgbaqaddr;
  u64 xyz2a, xyz2aaddr, xyz2b, xyz2baddr, testb, testbaddr;
};
struct alignas(16) sceGsTexEnv {
  u64 texflush, texflushaddr, tex1, tex1addr, tex0, tex0addr, clamp, clampaddr;
};
struct alignas(16) sceGsAlphaEnv {
  u64 alpha1, alpha1addr, pabe, pabeaddr, texa, texaaddr, fba1, fba1addr;
};
static_assert(sizeof(sceGsDrawEnv1) == 128 && sizeof(sceGsDrawEnv2) == 128);
static_assert(sizeof(sceGsClear) == 96 && sizeof(sceGsTexEnv) == 64 && sizeof(sceGsAlphaEnv) == 64);

// Two display/draw buffers; the draw halves are GIF packets (tag, environment, clear).
struct alignas(16) sceGsDBuff {
  sceGsDispEnv disp[2];
  sceGifTag giftag0;
  sceGsDrawEnv1 draw0;
  sceGsClear clear0;
  sceGifTag giftag1;
  sceGsDrawEnv1 draw1;
  sceGsClear clear1;
};
// The same with both drawing contexts.
struct alignas(16) sceGsDBuffDc {
  sceGsDispEnv disp[2];
  sceGifTag giftag0;
  sceGsDrawEnv1 draw01;
  sceGsDrawEnv2 draw02;
  sceGsClear clear0;
  sceGifTag giftag1;
  sceGsDrawEnv1 draw11;
  sceGsDrawEnv2 draw12;
  sceGsClear clear1;
};

// Host-to-local (load) and local-to-host (store) transfer set-ups.
struct alignas(16) sceGsLoadImage {
  sceGifTag giftag0;  // A+D, 4 registers
  u64 bitbltbuf, bitbltbufaddr, trxpos, trxposaddr, trxreg, trxregaddr, trxdir, trxdiraddr;
  sceGifTag giftag1;  // IMAGE, NLOOP = the image's quadwords (split when larger than 32767)
};
struct alignas(16) sceGsStoreImage {
  sceGifTag giftag0;
  u64 bitbltbuf, bitbltbufaddr, trxpos, trxposaddr, trxreg, trxregaddr, trxdir, trxdiraddr;
};
static_assert(sizeof(sceGsLoadImage) == 96 && sizeof(sceGsStoreImage) == 80);

// mode 0 resets the GS and sets the video mode; mode 1 resets only the paths. 0, or -1 for an
// unknown video mode.
int sceGsResetGraph(short mode, short inter, short omode, short ffmode);
void sceGsResetPath();
// mode 0: waits for PATH1-3 to finish; 0, or -1 when they did not finish in time.
// mode 1: the paths' busy status (0 when idle).
int sceGsSyncPath(int mode, u16 timeout);
void sceGsPutDispEnv(const sceGsDispEnv* disp);
int sceGsSetDefDispEnv(sceGsDispEnv* disp, int psm, int w, int h, int dx, int dy);
int sceGsSetDefDrawEnv(sceGsDrawEnv1* draw, int psm, int w, int h, int ztest, int zpsm);
int sceGsSetDefDrawEnv2(sceGsDrawEnv2* draw, int psm, int w, int h, int ztest, int zpsm);
int sceGsSetDefClear(sceGsClear* cp, int ztest, int x, int y, int w, int h, int r, int g, int b,
                     int a, u32 z);
int sceGsSetDefTexEnv(sceGsTexEnv* tp, int flush, int tbp0, int tbw, int psm, int w, int h, int tfx,
                      int cbp, int cpsm, int cld, int filter);
int sceGsSetDefAlphaEnv(sceGsAlphaEnv* ap, int pabe);
void sceGsSetDefDBuff(sceGsDBuff* db, int psm, int w, int h, int ztest, int zpsm, int clear);
void sceGsSetDefDBuffDc(sceGsDBuffDc* db, int psm, int w, int h, int ztest, int zpsm, int clear);
int sceGsSwapDBuff(sceGsDBuff* db, int id);
int sceGsSwapDBuffDc(sceGsDBuffDc* db, int id);
int sceGsSetDefLoadImage(sceGsLoadImage* lp, int dbp, int dbw, int dpsm, int x, int y, int w,
                         int h);
int sceGsExecLoadImage(sceGsLoadImage* lp, const void* src);  // 0, or -1
int sceGsSetDefStoreImage(sceGsStoreImage* sp, int sbp, int sbw, int spsm, int x, int y, int w,
                          int h);
int sceGsExecStoreImage(sceGsStoreImage* sp, void* dst);  // 0, or -1

// ---------------------------------------------------------------------------------------
// The console layer's own controls.

namespace console::dma {

// One primitive the GS drew, with the vertex registers that made it.
struct PrimitiveRecord {
  u32 type = 0;  // PRIM bits 0-2
  u32 attr = 0;  // PRIM bits 3-10 as decoded
  int vertices = 0;
  struct V {
    u32 x, y, z;
    u8 r, g, b, a;
    u32 u, v;
    float s, t, q;
  } v[3]{};
};

// Everything the path decoded, for tests. Each list is in the order things happened.
struct Trace {
  struct Tag {
    int channel;
    u32 tagAddress;
    u16 qwc;
    u8 id;
    u32 address;
    bool spr;
  };
  struct VifCode {
    int unit;
    u32 code;
  };
  struct GifTag {
    int path;
    sceGifTag tag;
  };
  struct RegWrite {
    int path;
    u8 address;
    u64 value;
  };
  struct ProgramStart {
    int unit;
    std::string program;
    u32 entry;
  };
  std::vector<Tag> tags;
  std::vector<VifCode> vifCodes;
  std::vector<GifTag> gifTags;
  std::vector<RegWrite> registers;
  std::vector<ProgramStart> programs;
  std::vector<u64> imageData;          // HWREG words
  std::vector<PrimitiveRecord> prims;  // through the GS core's primitive tap
  void clear();
};

// A vector unit's memories. VU0: 4 KiB data, 4 KiB program; VU1: 16 KiB each. Addresses wrap.
class VectorUnit {
 public:
  explicit VectorUnit(int unit);
  int unit() const { return unit_; }
  std::span<u8> data() { return data_; }
  std::span<u8> program() { return micro_; }
  u32 dataQwords() const { return static_cast<u32>(data_.size() / 16); }
  u8* qword(u32 index) { return data_.data() + (index & (dataQwords() - 1)) * 16; }
  void reset();

 private:
  int unit_;
  std::vector<u8> data_, micro_;
};

class Controller;
void setError(Controller& c, std::string message);

// What a native program sees when MSCAL, MSCALF or MSCNT starts it.
struct VuRun {
  Controller& controller;
  VectorUnit& unit;
  u32 entry;       // instruction offset from the program's start (MSCAL 2n: entry 2n)
  u32 top, itop;   // VIF1 TOP (double-buffer base) and ITOP at the start
  u32 continueAt;  // where MSCNT resumes; the program may change it (default: entry)
  // PATH1: hands the GIF packets from data quadword `qwAddress` on, up to and including
  // the one with EOP, to the GIF. false when the packets run past a whole memory's worth.
  bool xgkick(u32 qwAddress);
};
using VuProgram = std::function<void(VuRun&)>;

// A microcode placeholder: the MPG payload that stands for a named program (docs/dma.md).
std::vector<u8> programPlaceholder(std::string_view name);
// A DMA-ready upload blob: tag (closingId, QWC over the blob), NOP, MPG of the placeholder to
// program address 0.
std::vector<u8> programBlob(std::string_view name, u8 closingId);

class Controller {
 public:
  explicit Controller(gs::Gs* gs = nullptr);
  ~Controller();
  Controller(const Controller&) = delete;
  Controller& operator=(const Controller&) = delete;

  // The controller the game-facing calls act on (the most recently constructed one alive).
  static Controller* current();

  void attachGs(gs::Gs* gs);
  gs::Gs* gs() const { return gs_; }
  VectorUnit& vu(int unit) { return unit ? vu1_ : vu0_; }

  // Registers the native code for entry `entry` (instruction offset) of program `name` on
  // unit 0 or 1.
  void registerProgram(int unit, std::string name, u32 entry, VuProgram program);

  // Records everything decoded into `trace` (nullptr: stop). Takes over the GS core's
  // primitive tap while set.
  void setTrace(Trace* trace);

  // The paths report busy: the next `waits` sceGsSyncPath(0, ...) calls time out and
  // sceGsSyncPath(1, ...) answers `status` until they are used up or a reset clears them.
  void stallPaths(u32 status, int waits);

  // The VIF FBRST register: bit 0 (RST) resets the VIF's registers and stream state; force
  // break, stop and stall cancel (bits 1-3) have nothing to act on, as no transfer is ever
  // left running.
  void writeVifFbrst(int unit, u32 value);

  // Bounds for transfers that never end (docs/dma.md): tags and quadwords of one chain, and
  // the work of one call that starts a transfer, roughly in pixels (GIF quadwords, quadwords
  // unpacked, a whole data memory per program start, and the GS's own work count).
  static constexpr u32 kMaxTagsPerSend = 1u << 18;
  static constexpr u64 kMaxQwordsPerSend = u64{1} << 22;
  static constexpr u64 kMaxWorkPerSend = u64{1} << 26;

  const std::string& lastError() const { return error_; }
  u64 errorCount() const { return errors_; }

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  gs::Gs* gs_ = nullptr;
  VectorUnit vu0_{0}, vu1_{1};
  std::unique_ptr<Impl> impl_;
  std::string error_;
  u64 errors_ = 0;
  Controller* previous_ = nullptr;
  friend struct Impl;
  friend void setError(Controller& c, std::string message);
};

}  // namespace console::dma
