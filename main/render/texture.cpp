/*
 * Reads texture chunks as ready-made DMA chains, finds GS memory for their image and CLUTs, and
 * uploads them. Opening a QeMtxRes makes a companion QeTexInfoRes in the same directory, whose
 * OpenGs checks the chunk and sets valid; Alloc, MemoryEnv and the TEX0 builder do nothing useful
 * without that flag. Placing an area is not enough: its block address must also be written into
 * the chunk's upload packets before the chain is sent. MemoryEnv records the places that ResumeEnv
 * and AllocSamePlace later return to.
 */
#include "main/render/texture.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "console/bytes/bytes.h"
#include "console/ee/ee.h"
#include "console/gs/packets.h"
#include "main/core/diag.h"
#include "main/core/print.h"
#include "main/core/util.h"
#include "main/render/chain.h"
#include "main/render/lens_flare.h"
#include "main/render/menu_shape.h"
#include "main/render/shape_anm.h"

namespace {


sceDmaChan* gifChannel() { return dma_vif ? dma_vif : sceDmaGetChan(SCE_DMA_GIF); }

QeTex viewOf(QeMtxRes* m) { return QeTex(m->GetData(), m->GetDataSize()); }

// The flag is shared by image and CLUT, so a texture that fails to be placed frame after frame is
// reported once.
void noMemory(QeTexInfoRes* t, QeTexInfoRes::Gs* g) {
  if (g->warned) return;
  g->warned = 1;
  WarningPrintf("texture [%.16s]: no GS memory; not uploaded\n", reinterpret_cast<const char*>(t->name));
}

}  // namespace

const QeRuntimeClass QeMtxRes::classQeMtxRes = {"QeMtxRes", sizeof(QeMtxRes), &QeHandleResource::classQeHandleResource};
const QeRuntimeClass* QeMtxRes::GetRuntimeClass() const { return &classQeMtxRes; }
const QeRuntimeClass QeTexInfoRes::classQeTexInfoRes = {"QeTexInfoRes", sizeof(QeTexInfoRes),
                                                        &QeTexListRes::classQeTexListRes};
const QeRuntimeClass* QeTexInfoRes::GetRuntimeClass() const { return &classQeTexInfoRes; }

// Both live in front of their chunk copies.
static_assert(sizeof(QeTexInfoRes) <= kResObjectSpan && sizeof(QeMtxRes) <= kResObjectSpan);

// ---- The MTX header and chain --------------------------------------------------------------

int QeTex::GetTexSize() const {
  const int n = Tw() * Th();
  switch (BitmapMode()) {
    case 1: return n / 2;
    case 2: return n;
    case 3: return n * 2;
    case 4: return n * 4;
    default: return 0;
  }
}

// GS pixel formats: PSMT4, PSMT8, PSMCT16 and PSMCT32.
int QeTex::Psm() const {
  switch (BitmapMode()) {
    case 1: return 0x14;
    case 2: return 0x13;
    case 3: return 0x02;
    default: return 0x00;
  }
}

int QeTex::ClutEntries() const {
  switch (BitmapMode()) {
    case 1: return 16;
    case 2: return 256;
    default: return 0;
  }
}

// Bytes of one CLUT: 16 entries of 2 bytes are 32, 256 entries of 4 bytes are 1024. 0 means no
// CLUT.
int QeTex::GetClutUnitSize() const {
  const int entry = ClutMode() == 1 ? 2 : ClutMode() == 2 ? 4 : 0;
  return entry * ClutEntries();
}

int QeTex::ClutPsm() const { return ClutMode() == 2 ? 0x00 : 0x02; }
// Rounded up to whole 256-byte blocks: 32 bytes take 1 block, 1024 bytes take 4.
int QeTex::ClutBlocks() const { return (GetClutUnitSize() + 255) / 256; }

// The stored CLUT address is 16 bytes short unless the last tag lies below the image size, which
// cannot happen while the pixels are still in the chunk. MenuMapConvert applies the same test when
// it stores a new address.
u32 QeTex::ClutStart() const {
  return LastDmaAddr() < static_cast<u32>(GetTexSize()) ? ClutAddr() : ClutAddr() + 16;
}

// Returns the first reason to refuse the chunk, or null. The order matters: the size and the last
// tag's position must hold before the later tests read or compute from them.
const char* QeTex::Check() const {
  if (!p_ || bytes_ < kPixelsOffset) return "texture chunk shorter than its chain head";
  if (BitmapMode() < 1 || BitmapMode() > 4) return "unknown pixel format";
  if (Tw() < 1 || Tw() > 1024 || Th() < 1 || Th() > 1024) return "size outside 1 to 1024";
  const u32 last = LastDmaAddr();
  if ((last & 15) || last < kImageTagOffset || u64{last} + 16 > bytes_) return "last DMA tag outside the chunk";
  // The head tag counts the quadwords after itself, so that tag, 16 bytes, plus count x 16 must
  // land exactly on the last tag; a count of 10 puts it 176 bytes after the head tag.
  if (u64{kHeadBytes} + 16 + u64{le::load32(p_ + kHeadBytes) & 0xFFFF} * 16 != last)
    return "first DMA tag does not reach the last one";
  if (ClutMode() != 0) {
    if (ClutMode() > 2 || ClutEntries() == 0) return "CLUT with a direct-colour image";
    if (ClutNum() < 1) return "CLUT mode without CLUTs";
    // SetClutAddr writes into the second quadword of each CLUT packet, so a shorter packet would
    // have its neighbour overwritten.
    if (ClutPacketSize() < 2) return "CLUT packet too short";
    const u64 start = ClutStart();
    if ((start & 15) || start < kHeadBytes + 16 ||
        start + u64{static_cast<u32>(ClutNum())} * ClutPacketSize() * 16 > last)
      return "CLUT packets outside the chain";
  }
  return nullptr;
}

// Replaces the low 14 bits of BITBLTBUF's upper word, the destination block, and keeps the width
// and format beside it. A menu map is left alone because its image has a fixed place.
void QeTex::SetTexAddr(int block) {
  if (MenuMap() || !Valid()) return;
  u8* w = p_ + kBitBltOffset + 4;
  le::store32(w, (le::load32(w) & ~0x3FFFu) | (static_cast<u32>(block) & 0x3FFF));
}

void QeTex::SetClutAddr(int block) {
  if (ClutMode() == 0 || !Valid()) return;
  const u32 start = ClutStart();
  // The CLUTs lie one after another in a single area: with 4 blocks each and the area at block
  // 1000, they go to 1000, 1004 and 1008.
  for (int i = 0; i < ClutNum(); ++i) {
    u8* w = p_ + start + static_cast<u32>(i) * ClutPacketSize() * 16 + 16 + 4;
    const u32 b = static_cast<u32>(block + i * ClutBlocks());
    le::store32(w, (le::load32(w) & ~0x3FFFu) | (b & 0x3FFF));
  }
}

// Rewrites the chunk's last tag, so the transfer either runs on at next or stops there.
void QeTex::SetNextDma(const void* next) {
  if (!Valid()) return;
  u8* tag = p_ + LastDmaAddr();
  tag[3] = next ? SCE_DMA_ID_NEXT : SCE_DMA_ID_END;
  le::store32(tag + 4, next ? ee::addr(next) : 0);
}

void QeTex::Send() {
  if (!Valid()) return;
  // QeSendAllTexture may have left a link to another texture in the last tag; without this the
  // transfer would run on into it.
  SetNextDma(nullptr);
  // DMA reads main memory, so the addresses just patched through the data cache must be written
  // back first.
  FlushCache(0);
  sceDmaSend(gifChannel(), ImageDmaTag());
}

// Uploads a menu map's image once and then cuts the pixels out of the chunk. Returns the bytes
// removed, or 0 when the chunk was refused and left as it was.
int QeTex::MenuMapConvert() {
  if (!MenuMap()) return 0;
  if (const char* why = Check()) {
    WarningPrintf("menu map [%.16s]: %s\n", reinterpret_cast<const char*>(p_), why);
    return 0;
  }
  const u32 last = LastDmaAddr();
  const u32 nloop = le::load32(p_ + kImageTagOffset) & 0x7FFF;
  // The pixels and the GIF tag in front of them: 65536 bytes of pixels are 4096 quadwords, so
  // 65552 bytes go.
  const u32 removed = nloop * 16 + 16;
  // Taken now because ClutStart depends on the last tag's position, which changes below.
  const u32 old_clut_start = ClutStart();
  if (kPixelsOffset + nloop * 16 > last || (ClutMode() != 0 && old_clut_start < kPixelsOffset + nloop * 16)) {
    WarningPrintf("menu map [%.16s]: pixel data outside the chain\n", reinterpret_cast<const char*>(p_));
    return 0;
  }
  // Pixels into the top byte of the display buffer, CLUTs into the alpha work buffer.
  u64 bb = le::load64(p_ + kBitBltOffset);
  bb = console::gs::BitBltBuf::DBP.set(bb, static_cast<u32>(QeVMem::frame_1.BlockAddr()));
  bb = console::gs::BitBltBuf::DPSM.set(bb, console::gs::PSMT8H);
  le::store64(p_ + kBitBltOffset, bb);
  SetClutAddr(QeVMem::a_buff.BlockAddr());
  Send();
  // The move below overwrites the very data the DMA is reading, so the upload has to be over.
  LU_WaitPath("qetex.cpp", __LINE__);

  // Remove the IMAGE tag and the pixels; what followed them moves down, the last tag too.
  const u32 count = le::load32(p_ + kHeadBytes) & 0xFFFF;
  // The head tag must count what is left, or it would no longer end at the last tag: 4110
  // quadwords with 4096 of pixels leave 13.
  const u32 new_count = count - nloop - 1;
  std::memmove(p_ + kImageTagOffset, p_ + kPixelsOffset + nloop * 16, (new_count - 5) * 16);
  le::store32(p_ + kHeadBytes, (le::load32(p_ + kHeadBytes) & ~0xFFFFu) | new_count);
  const u32 new_last = last - removed;
  std::memmove(p_ + new_last, p_ + last, 16);
  le::store32(p_ + 28, new_last);
  if (ClutMode() != 0) {
    // Keep the CLUT packets where ClutStart() finds them under the new last tag.
    const u32 start = old_clut_start - removed;
    // ClutStart adds 16 unless the last tag lies below the image size, so the stored address is
    // lowered by 16 in just that case.
    const u32 addr = new_last < static_cast<u32>(GetTexSize()) ? start : start - 16;
    le::store32(p_ + 24, (le::load32(p_ + 24) & 0xFF000000u) | (addr & 0xFFFFFF));
  }
  bytes_ = new_last + 16;
  return static_cast<int>(removed);
}

// ---- The companion's graphics part ---------------------------------------------------------

QeTexInfoRes::Gs* QeTexInfoRes::GetGs() {
  // Until OpenGs has built the Gs in the chunk's data, those bytes are no object and callers get
  // null.
  return gs_ready ? std::launder(reinterpret_cast<Gs*>(GetData())) : nullptr;
}

// Goes through the image's master and checks its class before the cast; null if the image is
// missing or of another class.
QeMtxRes* QeTexImage(QeTexInfoRes* t) {
  if (!t || !t->image) return nullptr;
  QeResource* m = t->image->GetMaster();
  if (!m || !m->IsKindOf(&QeMtxRes::classQeMtxRes)) return nullptr;
  return static_cast<QeMtxRes*>(m);
}

u64 QeTexTex0(QeTexInfoRes* t) {
  QeTexInfoRes::Gs* g = t ? t->GetGs() : nullptr;
  if (!g || !g->valid) return 0;  // a texture that cannot be placed: the zero (1 x 1) entry
  const QeVMem& tex = g->tex;
  const u32 tw = static_cast<u32>(num2beki(max2beki(static_cast<int>(tex.w))));
  const u32 th = static_cast<u32>(num2beki(max2beki(static_cast<int>(tex.h))));
  // CLD 2 loads the CLUT and also notes its address in CBP0; QeAnmTex0 uses 1, which just loads
  // it.
  return console::gs::Tex0{.tbp0 = static_cast<u32>(tex.BlockAddr()), .tbw = tex.w / 64u, .psm = tex.mode, .tw = tw,
                           .th = th, .tcc = 1, .cbp = static_cast<u32>(g->clut.BlockAddr()), .cpsm = g->clut.mode,
                           .cld = 2}
      .pack();
}

// Returns 1 when an area was newly placed and its contents must be sent again. 0 covers both a
// texture that needs no upload and one that could not be placed.
int QeTexInfoRes::Alloc() {
  Gs* g = GetGs();
  QeMtxRes* m = QeTexImage(this);
  if (!g || !g->valid || !m) return 0;
  if (QeSheetPlacesHeld(this)) return 0;  // resident where its registers name it
  QeTex x = viewOf(m);
  int placed = 0;
  bool failed = false;
  QeVMem* fresh[2] = {};
  auto place = [&](QeVMem& a, bool clut) {
    if (a.IsLinked()) {
      // Renews the stamp only when it is at least 4 counts old: at count 100 an id of 96 is
      // renewed and 97 stays.
      if (static_cast<int>(a.alloc_id) <= QeVMem::alloc_cnt - 4) {
        QeVMem::IncAllocCnt();
        a.alloc_id = static_cast<u32>(QeVMem::alloc_cnt);
      }
      return;
    }
    // This path leaves placed at 0, so the fixed image alone causes no upload.
    if (a.locked) {  // a menu map's image: its fixed place in the display buffer
      a.AllocSamePlace();
      return;
    }
    int ok;
    // A size remains from an earlier placement and is reused; it counts units of 512 bytes.
    if (a.size != 0) {
      ok = a.Alloc(static_cast<int>(a.size) * 512, a.is_clut ? 2 : 32);
    } else if (clut) {  // never placed before: the first placement's sizes
      ok = QeGetClutMem(&a, x.ClutBlocks() * 256 * x.ClutNum(), x.ClutEntries(), x.ClutNum(), x.ClutPsm(), name);
    } else {
      ok = QeGetTexMem(&a, x.GetTexSize(), x.Tw(), x.Th(), x.Psm(), name);
    }
    if (!ok) {
      failed = true;
      return;
    }
    // The packets in the chunk must name the new place before SendTexture sends them.
    if (clut) {
      x.SetClutAddr(a.BlockAddr());
    } else {
      x.SetTexAddr(a.BlockAddr());
    }
    fresh[clut] = &a;
    placed = 1;
  };
  place(g->tex, false);
  if (g->has_clut) place(g->clut, true);
  if (failed) {
    // An upload to an address not ours would overwrite another area: send nothing.
    for (QeVMem* a : fresh) {
      if (a) a->Remove();
    }
    noMemory(this, g);
    return 0;
  }
  if (placed) QeSheetPlaced(this);
  return placed;
}

// One new area is enough to send the whole chain, image and CLUTs together.
int QeTexInfoRes::SendTexture() {
  if (!Alloc()) return 0;
  QeMtxRes* m = QeTexImage(this);
  viewOf(m).Send();
  return 1;
}

namespace {

void sendRegisters(QeTexInfoRes* t, int filter, bool wait, bool wait_path) {
  // Comes first because it may move the areas whose addresses go into the registers below.
  t->SendTexture();
  QeTexInfoRes::Gs* g = t->GetGs();
  if (!g) return;
  const QeVMem& tex = g->tex;
  sceGifTag tag = sceGifTag::make(4, true, false, 0, SCE_GIF_PACKED, 1, SCE_GIF_PACKED_AD);
  alignas(16) sceGsTexEnv env;
  sceGsSetDefTexEnv(&env, 0, tex.BlockAddr(), static_cast<int>(tex.w / 64), static_cast<int>(tex.mode),
                    num2beki(max2beki(static_cast<int>(tex.w))), num2beki(max2beki(static_cast<int>(tex.h))), 0,
                    g->clut.BlockAddr(), static_cast<int>(g->clut.mode), 2, filter);
  std::memcpy(g->immediate, &tag, sizeof tag);
  std::memcpy(g->immediate + sizeof tag, &env, sizeof env);
  FlushCache(0);
  sceDmaChan* gif = gifChannel();
  // One GIF tag and four registers make 5 quadwords. They are sent from g->immediate, not from the
  // local env, because without wait the transfer may still be reading them after the return.
  sceDmaSendN(gif, g->immediate, 5);
  if (!wait) return;
  sceDmaSync(gif, 0, 0);
  if (wait_path) LU_WaitPath("qetex.cpp", __LINE__);
}

}  // namespace

// Send selects linear filtering and Send2 nearest. With wait 0 both return while the registers may
// still be on their way.
void QeTexInfoRes::Send(char wait) { sendRegisters(this, 1, wait != 0, true); }
void QeTexInfoRes::Send2(char wait) { sendRegisters(this, 0, wait != 0, false); }

// Points the upload packets back to the places MemoryEnv recorded, so MemoryEnv must have run
// before. Areas count in units of two blocks: block 10240 becomes addr 5120. Nothing is claimed or
// sent here.
void QeTexInfoRes::ResumeEnv() {
  Gs* g = GetGs();
  QeMtxRes* m = QeTexImage(this);
  if (!g || !m) return;
  QeTex x = viewOf(m);
  x.SetTexAddr(g->locked_tex_addr);
  if (g->has_clut) x.SetClutAddr(g->locked_clut_addr);
  g->tex.addr = static_cast<u32>(g->locked_tex_addr / 2);
  g->clut.addr = static_cast<u32>(g->locked_clut_addr / 2);
}

void* QeTexInfoRes::GetImageDmaTag() {
  QeMtxRes* m = QeTexImage(this);
  return m ? viewOf(m).ImageDmaTag() : nullptr;
}

// ---- The companion as the resource layer makes, places and closes it ----------------------

QeTexInfoRes::QeTexInfoRes() {
  QeResourceHeader* h = GetHeader();
  h->setType(TexInfo);
  h->setBnum(kChunkBytes / 16);
}

QeTexInfoRes::~QeTexInfoRes() {
  QeSheetGone(this);
  ReleaseVMem();
}

void QeTexInfoRes::Close() {
  QeSheetGone(this);
  ReleaseVMem();
  QeResource::Close();
}

void QeMtxRes::Open() {
  QeResourceFile* dir = GetParent();
  if (!dir) return;
  // The larger of both sizes, so that OpenGs finds room for its Gs in the chunk.
  QeTexInfoRes* t = QeNewResource<QeTexInfoRes>(std::max(QeTexInfoRes::kChunkBytes, kTexInfoBlockChunkBytes));
  if (!t) {
    QeMessage("QeMtxRes: no memory for the description of texture [%s]\n", GetNameStr());
    return;
  }
  t->SetId(GetId());
  std::memcpy(t->name, GetData(), sizeof t->name);
  // With a handler the companion points at that, and QeTexImage reaches the actual image through
  // GetMaster.
  t->image = GetHandler() ? static_cast<QeResource*>(GetHandler()) : this;
  dir->Add(t);
  dir->AddTexture(t);
  // Last, because OpenGs reads the name and the image set above.
  t->OpenGs();
}

void QeTexInfoRes::OpenGs() {
  if (GetChunkCapacity() < kTexInfoBlockChunkBytes) {
    WarningPrintf("texture [%.16s]: companion block too small\n", reinterpret_cast<const char*>(name));
    return;
  }
  // The Gs is built inside the companion's own chunk; only then may gs_ready let GetGs hand it
  // out.
  Gs* g = new (GetData()) Gs();
  gs_ready = true;
  QeMtxRes* m = QeTexImage(this);
  if (!m) return;
  QeTex x = viewOf(m);
  if (const char* why = x.Check()) {
    WarningPrintf("texture [%.16s]: %s\n", reinterpret_cast<const char*>(name), why);
    return;
  }
  // Set before any placement: valid means the chunk is well formed, not that it is resident. If
  // memory is short now, Alloc tries again later.
  g->valid = 1;
  if (x.MenuMap()) {
    QeVMem& a = g->tex;
    a.addr = QeVMem::frame_1.addr;
    a.mode = 0x1B;
    a.size = 0;
    // Makes Alloc take the fixed place instead of looking for memory, which a size of 0 would
    // otherwise lead to.
    a.locked = 1;
    std::memcpy(a.name, name, sizeof a.name);
    a.w = static_cast<u32>(x.Tw());
    a.h = static_cast<u32>(x.Th());
  } else if (QeGetTexMem(&g->tex, x.GetTexSize(), x.Tw(), x.Th(), x.Psm(), name)) {
    x.SetTexAddr(g->tex.BlockAddr());
  } else {
    noMemory(this, g);
  }
  if (x.ClutMode() == 0) {
    g->has_clut = 0;
    return;
  }
  g->has_clut = 1;
  // One area holds all CLUTs: three of 4 blocks need 4 x 256 x 3 = 3072 bytes.
  if (QeGetClutMem(&g->clut, x.ClutBlocks() * 256 * x.ClutNum(), x.ClutEntries(), x.ClutNum(), x.ClutPsm(),
                   name)) {
    x.SetClutAddr(g->clut.BlockAddr());
  } else {
    noMemory(this, g);
  }
}

void QeTexInfoRes::MemoryEnv() {
  Gs* g = GetGs();
  if (!g || !g->valid) return;
  QeTexEnv& e = g->tex_env;
  e = QeTexEnv{};
  e.tex01 = QeTexTex0(this);
  e.tex01addr = console::gs::reg::TEX0_1;
  e.tex11 = 1u << 5 | 1u << 6;  // MMAG and MMIN bilinear
  e.tex11addr = console::gs::reg::TEX1_1;
  e.clamp1 = 0;                 // repeat in both directions
  e.clamp1addr = console::gs::reg::CLAMP_1;
  e.gif_tag = sceGifTag::make(3, true, false, 0, SCE_GIF_PACKED, 1, SCE_GIF_PACKED_AD);
  // Kept in blocks, as the upload packets need them; AllocSamePlace and ResumeEnv halve them for
  // the areas.
  g->locked_tex_addr = g->tex.BlockAddr();
  g->locked_clut_addr = g->clut.BlockAddr();
}

void QeTexInfoRes::ReleaseVMem() {
  if (Gs* g = GetGs()) {
    g->tex.Remove();
    g->clut.Remove();
  }
}

// Claims the recorded places again without an upload, so the contents must be sent separately.
void QeTexInfoRes::AllocSamePlace() {
  Gs* g = GetGs();
  if (!g || !g->valid) return;
  g->tex.addr = static_cast<u32>(g->locked_tex_addr / 2);
  g->tex.AllocSamePlace();
  if (g->has_clut) {
    g->clut.addr = static_cast<u32>(g->locked_clut_addr / 2);
    g->clut.AllocSamePlace();
  }
}

namespace {
int menuMapConvert(void* head, u32 payload_bytes) { return QeTex(head, payload_bytes).MenuMapConvert(); }
}  // namespace

QeTexInfoRes* QeTexInfoOf(QeResource* r) {
  return r && r->IsKindOf(&QeTexInfoRes::classQeTexInfoRes) ? static_cast<QeTexInfoRes*>(r) : nullptr;
}

// Searches the loaded resources and returns the first match. All 16 bytes are compared, so
// whatever follows a shorter name has to agree too.
QeTexInfoRes* FindTexture(const void* name16) {
  if (!name16) return nullptr;
  for (QeResource* r = FindResourceNext(nullptr, QeResource::TexInfo, 0); r;
       r = FindResourceNext(r, QeResource::TexInfo, 0)) {
    QeTexInfoRes* t = QeTexInfoOf(r);
    if (t && std::memcmp(t->name, name16, sizeof t->name) == 0) return t;
  }
  return nullptr;
}

// Joins the chains of the textures marked is_chain_send into one transfer: each chunk's last tag
// is pointed at the next chunk's first.
void QeSendAllTexture(QeResourceFile* file) {
  if (!file) return;
  void* first = nullptr;
  QeMtxRes* prev = nullptr;
  for (QeTexListRes* e = file->GetTextures(); e; e = e->next_tex) {
    QeTexInfoRes* t = QeTexInfoOf(e);
    if (!t) continue;
    QeTexInfoRes::Gs* g = t->GetGs();
    QeMtxRes* m = QeTexImage(t);
    if (!t->is_chain_send || !g || !g->valid || !m) continue;
    // Alloc may have patched other addresses into the packets since, so the recorded ones are put
    // back before sending.
    t->ResumeEnv();
    QeTex x = viewOf(m);
    if (prev) {
      viewOf(prev).SetNextDma(x.ImageDmaTag());
    } else {
      first = x.ImageDmaTag();
    }
    prev = m;
  }
  if (!first) return;
  // The final chunk may still carry a link from an earlier send and has to end the transfer.
  viewOf(prev).SetNextDma(nullptr);
  LU_WaitPath("qetex.cpp", __LINE__);
  FlushCache(0);
  // There is no wait after this, so the chunks must stay loaded and unchanged until the transfer
  // is over.
  sceDmaSend(gifChannel(), first);
}

// Must run before textures or shape animations are loaded, since their classes and the menu map
// conversion become known to the resource layer here.
void QeGfxInstall() {
  QeRegisterResClass(QeResource::Mtx, QeResMaker<QeMtxRes, true>);
  QeSetMenuMapConvert(menuMapConvert);
  QeMenuShapeInstall();
  QeRegisterResClass(QeResource::Anm, QeResMaker<QeAnmRes>);
  QeLensFlareInstall();
}
