/*
 * Builds and sends the DMA chains that carry model data, GS register writes and textures to the
 * graphics hardware. Packets are carved from one buffer by GetDmaBuff, filled in by the record
 * setters and linked by AddTag as CALL entries in a tag table; a packet has to finish with a RET
 * so that the transfer comes back to the table. InitDMA must run first, then Clear or SwapDB opens
 * a chain, and Send or SendDB starts it. Textures travel apart from this, on a list of NEXT tags
 * that InitTexLink begins and SendTexLink sends to the GIF.
 */
#include "main/render/chain.h"

#include <cstring>
#include <vector>

#include "console/ee/ee.h"
#include "main/core/core.h"
#include "main/core/diag.h"
#include "main/render/gs_packet.h"
#include "main/render/texture.h"

sceDmaChan* dmaVif0 = nullptr;
sceDmaChan* dmaVif1 = nullptr;
sceDmaChan* dmaGif = nullptr;
sceDmaChan* dmaSPR = nullptr;
sceDmaChan* dma_vif = nullptr;

LU_DmaChain chain_top;
float* last_plight_buf = nullptr;
_sceDmaTag* top_tex_tag = nullptr;
// The last tag on the texture list, which is the one the next link patches.
_sceDmaTag* current_tex_tag = nullptr;

namespace {

// "DMA error occurred", the two overflow messages and "tried to send an invalid texture".
constexpr const char kDmaErrorMsg[] =
    "DMA\x83G\x83\x89\x81[\x82\xAA\x94\xAD\x90\xB6\x82\xB5\x82\xDC\x82\xB5\x82\xBD\n";
constexpr const char kOverSwapMsg[] =
    "DMA Packet\x82\xAAOver\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81"
    "B[SWAP_MODE] \x8C\xBB\x8D\xDD\x92l = %x \x97v\x8B\x81\x83T\x83"
    "C\x83Y = %x";
constexpr const char kOverMsg[] =
    "DMA Packet\x82\xAAOver\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81"
    "B\x8C\xBB\x8D\xDD\x92l = %x \x97v\x8B\x81\x83T\x83"
    "C\x83Y = %x";
constexpr const char kBadTextureMsg[] =
    "\x96\xB3\x8C\xF8\x82\xC8\x83"
    "e\x83N\x83X\x83`\x83\x83\x82\xF0\x93]\x91\x97\x82\xB5\x82\xE6\x82\xA4\x82\xC6\x82\xB5\x82"
    "\xC4\x82\xA2\x82\xDC\x82\xB7\n";

// Entries are known by position: DRAW_MCLIP0 stands at both 7 and 14, so a name alone does not
// pick one slot.
const char* const kMc00Entries[] = {
    "DRAW_00",     "DRAW_01",    "SetRegister", "DRAW_02",      "DRAW_10",      "DRAW_11",
    "DRAW_Phong",  "DRAW_MCLIP0", "DRAW_03",    "DRAW_Pl4",     "DRAW_SHADOW",  "DRAW_MIME0",
    "DRAW_PLClip0", "DRAW_PLClip1", "DRAW_MCLIP0", "DRAW_MCLIP1"};
const char* const kMc01Entries[] = {"DRAW_01",      "DRAW_03",      "SetRegister",
                                    "DIST_DRAW_01", "DIST_DRAW_03", "DRAW_AMAP"};
const char* const kMc02Entries[] = {"COLLISION_DETECT/CHECK_TRI", "COLLISION_DETECT_MORPH/CHECK_TRI",
                                    "COLLISION_DETECT/CHECK_TRI2",
                                    "COLLISION_DETECT_MORPH/CHECK_TRI2"};
const char* const kVu0Entries[] = {"COLLISION_DETECT_STRIP", "COLLISION_DETECT_TLIST"};

// Indexed directly by microcode id, so the row order must follow the ids. Programs called from a
// chain close with RET; the VU0 loader is sent on its own by Vu0LoadMicroCode and closes with END.
// The last number must match the length of the entry list.
const LU_MicroCodeInfo kMicroCodes[LU_MICROCODE_COUNT] = {
    {"MicroCode00", 1, 1750, SCE_DMA_ID_RET, kMc00Entries, 16},
    {"MicroCode01", 1, 613, SCE_DMA_ID_RET, kMc01Entries, 6},
    {"MicroCode02", 1, 571, SCE_DMA_ID_RET, kMc02Entries, 4},
    {"vu0_load_microcode", 0, 125, SCE_DMA_ID_END, kVu0Entries, 2},
    {"ObjectDraw_Vu1Code", 1, 1222, SCE_DMA_ID_RET, nullptr, 0},
};
constexpr u32 kBlobSlot = 0x200;

constexpr _sceDmaTag kEndTag = {0, 0, SCE_DMA_ID_END, 0, {0, 0}};

u32 eeAddr(const void* p) { return ee::addr(p); }

// Also run after a DMA reset, since TTE has to be set again on each channel. TTE makes the DMA
// controller send the upper half of a tag along with the data.
void acquireChannels() {
  dmaVif0 = sceDmaGetChan(SCE_DMA_VIF0);
  dmaVif1 = sceDmaGetChan(SCE_DMA_VIF1);
  dmaGif = sceDmaGetChan(SCE_DMA_GIF);
  dmaSPR = sceDmaGetChan(SCE_DMA_toSPR);
  for (sceDmaChan* c : {dmaVif0, dmaVif1, dmaGif, dmaSPR})
    if (c) c->chcr.TTE = 1;
}

// Gives each program a fixed slot, so LU_GetMicroCode can compute its address: id 3 lies at 3 *
// 0x200 = 0x600 past the start of the area. The rest of the slot is zeroed.
void installMicroCode() {
  for (int i = 0; i < LU_MICROCODE_COUNT; ++i) {
    const std::vector<u8> blob =
        console::dma::programBlob(kMicroCodes[i].name, kMicroCodes[i].closing_id);
    if (blob.size() > kBlobSlot) continue;  // names are short; never happens
    if (u8* p = LU_StaticArea(kLuStaticMicroCode + i * kBlobSlot, kBlobSlot)) {
      std::memset(p, 0, kBlobSlot);
      std::memcpy(p, blob.data(), blob.size());
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------

u8* LU_StaticArea(u32 slot, u32 bytes) {
  // Compared by subtraction because slot + bytes could wrap around in 32 bits and pass the test.
  if (slot > kLuStaticSize || bytes > kLuStaticSize - slot) return nullptr;
  return ee::ptr<u8>(kLuStaticBase + slot, bytes);
}

const LU_MicroCodeInfo& LU_GetMicroCodeInfo(int id) {
  // An id out of range yields row 0 here, whereas LU_GetMicroCode answers null for it.
  return kMicroCodes[id >= 0 && id < LU_MICROCODE_COUNT ? id : 0];
}

void* LU_GetMicroCode(int id) {
  if (id < 0 || id >= LU_MICROCODE_COUNT) return nullptr;
  return LU_StaticArea(kLuStaticMicroCode + id * kBlobSlot, kBlobSlot);
}

// The upper two words stay zero: with TTE on they reach the VIF, which reads zero as NOP.
_sceDmaTag LU_MakeTag(u8 id, u16 qwc, u32 address) { return {qwc, 0, id, address, {0, 0}}; }

void LU_EnableGifTagTransfer() {
  dma_vif = sceDmaGetChan(SCE_DMA_GIF);
  if (dma_vif) dma_vif->chcr.TTE = 1;
}

void InitDMA() {
  acquireChannels();
  installMicroCode();
  // The result is not looked at here. After a failed allocation the pointers are null, and
  // Reserve, AddTag and the send methods then do nothing but refuse.
  chain_top.Init(2000);
}

void ResetDMA() { acquireChannels(); }

// The VIF1 is stopped and reset before the DMA controller, and the channels are acquired last
// because the reset discards their settings.
void DebugResetDMA() {
  WarningPrintf("%s", kDmaErrorMsg);
  DPUT_VIF1_FBRST(2);  // force break
  DPUT_VIF1_FBRST(1);  // reset
  sceDmaReset(1);
  acquireChannels();
}

int LU_WaitPath(const char* source, int line) {
  const int r = sceGsSyncPath(0, 0);
  if (r < 0) {
    // The second call, with mode 1, only reads the path status for the message; it does not wait
    // again.
    WarningPrintf("DmaTimeOut[%x:%s:%d]\n", static_cast<unsigned>(sceGsSyncPath(1, 0)), source,
                  line);
    DebugResetDMA();
  }
  // Still the negative result after a timeout, even though the reset has been done, so callers can
  // tell that the transfer was lost.
  return r;
}

void Vu0LoadMicroCode() {
  // DMA reads main memory, so program bytes still sitting in the data cache must be written back
  // before the send.
  FlushCache(0);
  if (dmaVif0 && LU_GetMicroCode(LU_VU0_LOAD_MICROCODE))
    sceDmaSend(dmaVif0, LU_GetMicroCode(LU_VU0_LOAD_MICROCODE));
  LU_WaitPath("lu_dma", __LINE__);
}

// ---------------------------------------------------------------------------------------
// Records

namespace {
void setWords(u32* w, u32 a, u32 b, u32 c, u32 d) {
  w[0] = a;
  w[1] = b;
  w[2] = c;
  w[3] = d;
}
// A GIF A+D pair: the value in the low 64 bits, the GS register number in the high 64.
void setAd(u64* q, u64 data, u64 reg) {
  q[0] = data;
  q[1] = reg;
}
constexpr u64 kAdGifRegs = lu_gif::AD;
sceGifTag adTag(u32 nloop) {
  return sceGifTag::make(nloop, true, false, 0, SCE_GIF_PACKED, 1, kAdGifRegs);
}

// The register block and the four matrices that the model and morph records both carry.
template <class Record>
void setRecordRegs(Record& r, u64 test, u64 alpha, u64 fogcol) {
  // Direct(4) covers the GIF tag and its three register pairs. FLUSHA first lets earlier drawing
  // finish, so it is not affected by the new settings.
  setWords(r.VIFdirect, lu_vif::NOP, lu_vif::NOP, lu_vif::FLUSHA, lu_vif::Direct(4));
  r.GifTag = adTag(3);
  setAd(r.test_2, test, lu_reg::TEST_2);
  setAd(r.alpha_2, alpha, lu_reg::ALPHA_2);
  setAd(r.fog_col, fogcol, lu_reg::FOGCOL);
}

template <class Record>
void setRecordMatrices(Record& r, const MATRIX& model, const MATRIX& rottrans,
                       const MATRIX& lightcolor, const MATRIX& lightvector) {
  r.ModelMat = model;
  r.RotTransMat = rottrans;
  r.LightColorMat = lightcolor;
  r.LightVectorMat = lightvector;
}
}  // namespace

void LU_AllocInfo::SetModelData(int entry, void* data) {
  using namespace lu_vif;
  // The 25 quadwords sent before the jump to the data are 5 of register block, 1 of unpack codes,
  // 18 of constants (four matrices, fog and offset) and 1 of VIFcode. The data must end with RET,
  // which leads to DMAret and from there back to the table. That uses both levels of the
  // hardware's call stack, so the data cannot make calls of its own.
  DMAcall = LU_MakeTag(SCE_DMA_ID_CALL, 25, eeAddr(data));
  // An all-zero register block passes through the VIF as NOPs, leaving the GS registers alone.
  // SetRegData must therefore come after this method, or its values are wiped.
  setWords(VIFdirect, 0, 0, 0, 0);
  GifTag = {};
  setAd(test_2, 0, 0);
  setAd(alpha_2, 0, 0);
  setAd(fog_col, 0, 0);
  setWords(VIFunpack, MSKPATH3_ON, FLUSHA, STCYCL44, UnpackV4_32(18, 0));
  // MSCAL starts the program only after the unpack has delivered its constants.
  setWords(VIFcode, Mscal(static_cast<u32>(entry)), BASE0, OFFSET1F0, MSKPATH3_OFF);
  DMAret = LU_MakeTag(SCE_DMA_ID_RET, 0, 0);
}

void LU_AllocInfo::SetRegData(u64 test, u64 alpha, u64 fogcol) { setRecordRegs(*this, test, alpha, fogcol); }

void LU_AllocInfo::SetMatrix(const MATRIX& model, const MATRIX& rottrans, const MATRIX& lightcolor,
                             const MATRIX& lightvector) {
  setRecordMatrices(*this, model, rottrans, lightcolor, lightvector);
}

void LU_AllocInfo::SetVector(const VECTOR& fog, const VECTOR& offset) {
  FogValue = fog;
  Offset = offset;
}

// Borrows the first row of LightVectorMat and the whole of Offset, so it must follow SetMatrix and
// SetVector, which would overwrite them.
void LU_AllocInfo::SetVector_LightMap(const VECTOR& fog, u64 tex0, const VECTOR& light) {
  FogValue = fog;
  std::memcpy(LightVectorMat.mat[0], light.data(), 16);
  // Offset becomes an A+D pair {tex0, TEX0_2}.
  const u64 ad[2] = {tex0, 7};
  std::memcpy(Offset.data(), ad, 16);
}

// Replaces rows 0 to 2 of LightColorMat and keeps row 3; call it after SetMatrix and SetVector for
// the same reason.
void LU_AllocInfo::SetVector_Phong(const float* offset, const float* col0, const float* col2) {
  static constexpr float kOnes[4] = {1.0f, 1.0f, 1.0f, 2.0f};
  std::memcpy(LightColorMat.mat[0], col0, 16);
  std::memcpy(LightColorMat.mat[1], kOnes, 16);
  std::memcpy(LightColorMat.mat[2], col2, 16);
  std::memcpy(Offset.data(), offset, 16);
}

void LU_MorphTag::SetCall(int entry, void* data) {
  using namespace lu_vif;
  // One quadword more than LU_AllocInfo in both counts, 26 and 19, for Blend.
  DMAcall = LU_MakeTag(SCE_DMA_ID_CALL, 26, eeAddr(data));
  setWords(VIFunpack, MSKPATH3_ON, FLUSHA, STCYCL44, UnpackV4_32(19, 0));
  setWords(VIFcode, Mscal(static_cast<u32>(entry)), BASE0, OFFSET1F0, MSKPATH3_OFF);
  DMAret = LU_MakeTag(SCE_DMA_ID_RET, 0, 0);
}

void LU_MorphTag::SetRegData(u64 test, u64 alpha, u64 fogcol) { setRecordRegs(*this, test, alpha, fogcol); }

void LU_MorphTag::SetMatrix(const MATRIX& model, const MATRIX& rottrans, const MATRIX& lightcolor,
                            const MATRIX& lightvector) {
  setRecordMatrices(*this, model, rottrans, lightcolor, lightvector);
}

void LU_MorphTag::SetVector(const VECTOR& fog, const VECTOR& offset, const VECTOR& blend) {
  FogValue = fog;
  Offset = offset;
  Blend = blend;
}

void LU_MmdTag::SetModelData(int entry, void* data) {
  SetCall(entry, data);
  setWords(VIFdirect, 0, 0, 0, 0);
  GifTag = {};
  setAd(test_2, 0, 0);
  setAd(alpha_2, 0, 0);
  setAd(fog_col, 0, 0);
}

// Does not touch the register block, unlike LU_MmdTag, so SetRegData must fill it before the
// record is sent; reserved packet memory is not cleared.
void LU_BmdTag::SetModelData(int entry, void* data) { SetCall(entry, data); }

void LU_CollisionTag::SetModelData(void* data, int entry) {
  using namespace lu_vif;
  // 11 is the unpack codes, 9 quadwords of data and the VIFcode.
  DMAcall = LU_MakeTag(SCE_DMA_ID_CALL, 11, eeAddr(data));
  setWords(VIFunpack, MSKPATH3_ON, FLUSHA, STCYCL44, UnpackV4_32(9, 0));
  setWords(VIFcode, Mscal(static_cast<u32>(entry)), BASE0, OFFSET1F0, MSKPATH3_OFF);
  DMAret = LU_MakeTag(SCE_DMA_ID_RET, 0, 0);
}

// Copies whole arrays by the size of the fields, so the caller's matrix and info must be at least
// that large, and pos must hold four floats.
void LU_CollisionTag::SetData(const float (*matrix)[4], const float* pos, const int (*info)[4]) {
  std::memcpy(Matrix, matrix, sizeof Matrix);
  std::memcpy(Value.data(), pos, 16);
  Value2 = VECTOR(-0.0001f, -0.0001f, -0.0001f, 0.0f);
  std::memcpy(Info, info, sizeof Info);
}

void LU_Vu1CommonTag::SetRegData(const VECTOR& min, const VECTOR& max) {
  using namespace lu_vif;
  // A RET tag sends its own quadwords before returning, so this packet needs no second tag: unpack
  // codes, two clip vectors and VIFcode make 4.
  DMAret = LU_MakeTag(SCE_DMA_ID_RET, 4, 0);
  setWords(VIFunpack, MSKPATH3_ON, FLUSHA, STCYCL44, UnpackV4_32(2, 0));
  ClipMax = max;
  ClipMin = min;
  setWords(VIFcode, Mscal(kLuEntrySetRegister), BASE0, OFFSET1F0, MSKPATH3_OFF);
}

void LU_Vu1SetClampReg::SetRegData(u64 clamp) {
  DMAret = LU_MakeTag(SCE_DMA_ID_RET, 3, 0);
  setWords(VIFdirect, lu_vif::NOP, lu_vif::NOP, lu_vif::FLUSHA, lu_vif::Direct(2));
  GifTag = adTag(1);
  setAd(clamp_2, clamp, lu_reg::CLAMP_2);
}

// Sends nothing of its own: the count of 0 leads straight to the data. The entry argument is
// ignored.
void LU_Vu1ContTag::SetModelData(int, void* data) {
  DMAcall = LU_MakeTag(SCE_DMA_ID_CALL, 0, eeAddr(data));
  DMAret = LU_MakeTag(SCE_DMA_ID_RET, 0, 0);
}

bool LU_LoadMCDTag::SetMicroCode(int n) {
  // Program 3 closes with END, which would finish the whole transfer instead of returning to the
  // chain; 4 is refused as well.
  if (n < 0 || n > 2) return false;
  DMAcall = LU_MakeTag(SCE_DMA_ID_CALL, 0, eeAddr(LU_GetMicroCode(n)));
  DMAret = LU_MakeTag(SCE_DMA_ID_RET, 0, 0);
  return true;
}

// ---------------------------------------------------------------------------------------
// The chain

bool LU_DmaChain::Init(int entries) {
  // At least two tags, one call and the end tag. No end tag is written here, so Clear, SwapDB or a
  // first AddTag must come before a send.
  max = entries > 1 ? entries : 2;
  ot = static_cast<_sceDmaTag*>(QeGetMem(static_cast<u32>(max) * 16, MEM_WORK, "dma ot"));
  dma_buff = static_cast<u8*>(QeGetMem(kBuffSize, MEM_WORK, "dma buff"));
  no = now_size = db_mode = flip = 0;
  buf_ofs = ofs = 0;
  reg_send_size = 0;
  reg_top_adr = nullptr;
  reg_open_ = reg_failed_ = false;
  if (!ot || !dma_buff) {
    if (ot) QeFreeMem(ot);
    if (dma_buff) QeFreeMem(dma_buff);
    ot = nullptr;
    dma_buff = nullptr;
    return false;
  }
  return true;
}

// Reopens the whole buffer in single mode. Nothing here waits for the DMA, so an earlier transfer
// must be over before its packets are overwritten.
void LU_DmaChain::Clear() {
  db_mode = 0;
  now_size = no = ofs = buf_ofs = 0;
  reg_open_ = false;
  if (ot) ot[0] = kEndTag;
}

// Moves building to the other half, so the half just sent stays intact while the DMA reads it.
// With max at 2000, the first swap after Init sets flip to 1 and starts the tags at 1000.
void LU_DmaChain::SwapDB() {
  db_mode = 1;
  now_size = no = 0;
  flip = (flip + 1) % 2;
  buf_ofs = flip * kHalfSize;
  ofs = flip * (max / 2);
  reg_open_ = false;
  if (ot) ot[ofs] = kEndTag;
}

bool LU_DmaChain::Reserve(int rounded) {
  // Only checks; the caller advances now_size. A block that would exactly reach the limit is
  // refused too, and the sum is taken in 64 bits so it cannot overflow.
  if (!dma_buff || static_cast<s64>(now_size) + rounded >= limit()) {
    WarningPrintf(db_mode ? kOverSwapMsg : kOverMsg, static_cast<unsigned>(now_size),
                  static_cast<unsigned>(rounded));
    return false;
  }
  return true;
}

void* LU_DmaChain::GetDmaBuff(int size) {
  // Tested before rounding, so that adding 15 cannot overflow.
  if (size < 0 || size > kBuffSize) {
    WarningPrintf(db_mode ? kOverSwapMsg : kOverMsg, static_cast<unsigned>(now_size),
                  static_cast<unsigned>(size));
    return nullptr;
  }
  // Whole quadwords keep later packets aligned for DMA: 20 bytes take 32. A size of 0 takes
  // nothing, so the next block gets the same address.
  const int rounded = (size + 15) & ~15;
  if (!Reserve(rounded)) return nullptr;
  u8* block = dma_buff + buf_ofs + now_size;
  now_size += rounded;
  return block;
}

void LU_DmaChain::AddTag(void* packet) {
  if (!ot) return;
  // One slot is kept for the end tag: with max at 2000, a half takes 999 calls and the single
  // table 1999. Further packets are dropped without a message.
  const int lim = db_mode ? max / 2 - 1 : max - 1;
  const int base = db_mode ? ofs : 0;
  if (no >= lim) return;
  // A null packet (a refused reservation) or one outside EE memory would stop the whole
  // transfer at its call; it is not added.
  const u32 a = eeAddr(packet);
  if (a == 0 || a == ee::kBadAddress) return;
  ot[base + no] = LU_MakeTag(SCE_DMA_ID_CALL, 0, a);
  // Rewritten after each call, so the table is terminated whenever it is sent.
  ot[base + no + 1] = kEndTag;
  ++no;
}

void LU_DmaChain::SendDB(sceDmaChan* chan) {
  // Writes back the tags and packets the CPU has just built, since the DMA does not see the cache.
  FlushCache(0);
  if (ot && chan) sceDmaSend(chan, &ot[ofs]);
}

void LU_DmaChain::Send(sceDmaChan* chan) {
  FlushCache(0);
  if (ot && chan) sceDmaSend(chan, &ot[0]);
}

// Warns ahead of the real limits. With max at 2000 it answers 1 from 901 tags in a half or 1901 in
// the single table; a table or half of fewer than 100 tags always counts as dangerous.
int LU_DmaChain::IsDangerous() const {
  if (db_mode) return (now_size >= 0x3F000 || no > max / 2 - 100) ? 1 : 0;
  return (now_size >= 0x7F000 || no > max - 100) ? 1 : 0;
}

void LU_DmaChain::RegSetStart() {
  reg_open_ = true;
  reg_send_size = 0;
  reg_start_ = now_size;
  reg_top_adr = nullptr;
  // Holds room for three header quadwords, which RegSetEnd fills in once the number of registers
  // is known. On failure the set stays open, but SetReg then ignores its calls.
  reg_failed_ = !Reserve(48);
  if (reg_failed_) return;
  reg_top_adr = reinterpret_cast<QeQword*>(dma_buff + buf_ofs + now_size);
  now_size += 48;
}

// A GetDmaBuff call between two registers moves now_size and spoils the set: after two registers
// it must be exactly reg_start_ + 80. RegSetEnd then links nothing, and the space already taken
// stays used.
void LU_DmaChain::SetReg(u64 data, u64 reg) {
  if (!reg_open_ || reg_failed_) return;
  // The writes must follow the header contiguously.
  if (now_size != reg_start_ + 48 + 16 * reg_send_size || !Reserve(16)) {
    reg_failed_ = true;
    return;
  }
  *reinterpret_cast<QeQword*>(dma_buff + buf_ofs + now_size) = QeQword::Make(data, reg);
  now_size += 16;
  ++reg_send_size;
}

void LU_DmaChain::RegSetEnd() {
  if (!reg_open_) return;
  reg_open_ = false;
  if (reg_failed_ || !reg_top_adr || now_size != reg_start_ + 48 + 16 * reg_send_size) return;
  const u32 n = static_cast<u32>(reg_send_size);
  // With 3 registers the tag sends 5 quadwords: the VIF codes, the GIF tag and the 3 pairs. DIRECT
  // counts 4, as it leaves out its own quadword.
  const _sceDmaTag ret = LU_MakeTag(SCE_DMA_ID_RET, static_cast<u16>(n + 2), 0);
  std::memcpy(&reg_top_adr[0], &ret, 16);
  reg_top_adr[1] = {{lu_vif::NOP, lu_vif::NOP, lu_vif::FLUSHA, lu_vif::Direct(n + 1)}};
  const sceGifTag t = adTag(n);
  std::memcpy(&reg_top_adr[2], &t, 16);
  AddTag(reg_top_adr);
}

// ---------------------------------------------------------------------------------------
// Point lights

void* LU_CreateLightPacket(const float A[4][4], const float B[4][4]) {
  // 160 bytes are ten quadwords: the tag, the VIF codes and eight rows. The packet is not linked
  // here; the caller must pass it to AddTag.
  auto* q = static_cast<QeQword*>(chain_top.GetDmaBuff(160));
  if (!q) return nullptr;
  const _sceDmaTag ret = LU_MakeTag(SCE_DMA_ID_RET, 9, 0);
  std::memcpy(&q[0], &ret, 16);
  q[1] = {{lu_vif::MSKPATH3_ON, lu_vif::FLUSHA, lu_vif::STCYCL44, lu_vif::UnpackV4_32(8, 0x3E0)}};
  // The rows alternate: A[0], B[0], A[1], B[1] and so on.
  for (int i = 0; i < 4; ++i) {
    std::memcpy(&q[2 + 2 * i], A[i], 16);
    std::memcpy(&q[3 + 2 * i], B[i], 16);
  }
  // Points into the chain buffer, so it holds good only until that part is reused after Clear or
  // SwapDB.
  last_plight_buf = reinterpret_cast<float*>(&q[2]);
  return q;
}

float* LU_GetLastLightData() { return last_plight_buf; }

// ---------------------------------------------------------------------------------------
// Texture list

void InitTexLink() {
  // The head tag carries no data; its zero next address marks the list as empty for SendTexLink.
  top_tex_tag = reinterpret_cast<_sceDmaTag*>(LU_StaticArea(kLuStaticTexTag, 16));
  current_tex_tag = top_tex_tag;
  if (top_tex_tag) *top_tex_tag = kEndTag;
}

void LinkTexTagNamed(const u8* name, _sceDmaTag* image_tag) {
  if (!name) {
    WarningPrintf("%s", kBadTextureMsg);
    return;
  }
  // All 16 bytes must be ASCII from 0x20 up, so a name padded with zeros is refused.
  for (int i = 0; i < 16; ++i) {
    if (name[i] < 0x20 || name[i] >= 0x80) {
      WarningPrintf("%s", kBadTextureMsg);
      return;
    }
  }
  if (!image_tag || !current_tex_tag) return;
  const u32 a = eeAddr(image_tag);
  if (a == 0 || a == ee::kBadAddress) return;  // the list can only lead to EE memory
  // The previous tag becomes a NEXT leading to this one, whose own id is settled by the next link
  // or by SendTexLink. A tag has room for one successor, so it may be linked only once per list:
  // after A, B, A the transfer would end at the first A.
  current_tex_tag->next = a;
  current_tex_tag->id = SCE_DMA_ID_NEXT;
  current_tex_tag = image_tag;
}

void LinkTexTag(QeTexInfoRes* tex) {
  if (!tex) {
    WarningPrintf("%s", kBadTextureMsg);
    return;
  }
  // Checked before Alloc, so a structure with a bad name is never asked to allocate.
  for (u8 c : tex->name) {
    if (c < 0x20 || c >= 0x80) {
      WarningPrintf("%s", kBadTextureMsg);
      return;
    }
  }
  if (!tex->Alloc()) return;
  LinkTexTagNamed(tex->name, static_cast<_sceDmaTag*>(tex->GetImageDmaTag()));
}

void SendTexLink() {
  if (!top_tex_tag || top_tex_tag->next == 0 || !current_tex_tag) return;
  // An END tag still sends its own data, so the last texture goes out too. The list is not
  // emptied; InitTexLink must start the next one.
  current_tex_tag->id = SCE_DMA_ID_END;
  FlushCache(0);
  if (dmaGif) sceDmaSend(dmaGif, top_tex_tag);
}
