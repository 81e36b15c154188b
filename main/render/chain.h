// The DMA chain that carries all vector-unit 1 drawing, its packet records, the DMA channel
// handles, the vector-unit programs and their upload, the texture transfer list and the
// recovery from a stalled transfer.
//
// `chain_top` keeps an ordering table of DMA "call" tags (in the order packets were added,
// ended by an "end" tag) and one 512 KiB packet buffer in main memory, used whole or as two
// alternating halves of 1000 tags and 256 KiB. Every packet added must end with a "ret" tag;
// calls nest at most two deep (table -> record -> data).
//
// Records are filled in place in blocks reserved with GetDmaBuff; they are plain
// little-endian quadword images (no virtual functions, no pointers).
#pragma once

#include <cstddef>

#include "console/dma/dma.h"
#include "console/ee/types.h"
#include "main/render/gs_packet.h"
#include "main/render/math.h"

class QeTexInfoRes;

// ---------------------------------------------------------------------------------------
// Channels

extern sceDmaChan* dmaVif0;  // VIF0: the unit-0 program upload, sphere collision jobs
extern sceDmaChan* dmaVif1;  // VIF1: chain_top
extern sceDmaChan* dmaGif;   // GIF (path 3): immediate packets, the texture list
extern sceDmaChan* dmaSPR;   // to the scratchpad: acquired, never sent on
// The display database's GIF channel handle (the swap chain, GIF packets), set by
// LU_EnableGifTagTransfer at the core's initialisation.
extern sceDmaChan* dma_vif;

// dma_vif = the GIF channel with TTE set (the core's start-up hook).
void LU_EnableGifTagTransfer();
// Acquires the four handles, sets TTE on each, installs the vector-unit programs in main
// memory and initialises chain_top with 2000 entries.
void InitDMA();
// Acquires the four handles again and sets TTE again; the chain is untouched.
void ResetDMA();
// Recovery from a stalled transfer: warning, VIF1 force break and reset, DMA controller reset,
// handles again. The packets in flight are lost; the chain's fields are untouched.
void DebugResetDMA();
// Sends the vector-unit 0 program on the VIF0 channel and waits for the path.
void Vu0LoadMicroCode();

// Waits for the GS paths (sceGsSyncPath(0, 0)). On a time-out: the warning
// "DmaTimeOut[%x:%s:%d]\n" with the path status, `source` and `line`, then DebugResetDMA; the
// caller carries on as if the wait had succeeded. Returns the wait's result.
int LU_WaitPath(const char* source, int line);

// ---------------------------------------------------------------------------------------
// Static DMA data
//
// Data the program keeps statically and the DMA controller reads (the program blobs, the
// display's swap blocks, the state packet buffer, the texture list head) lives in main
// memory at fixed places in the nominal program image, below the heaps (docs/render-pipeline.md).

inline constexpr u32 kLuStaticBase = 0x003F0000u;
inline constexpr u32 kLuStaticSize = 0x00010000u;
enum LU_StaticSlot : u32 {
  kLuStaticTexTag = 0x0000,       // top_tex_tag, 16 bytes
  kLuStaticSwapBlocks = 0x0100,   // the display's frame-copy and drawing environments
  kLuStaticTexEnv = 0x0800,       // texenv, 160 bytes
  kLuStaticBlurTex = 0x0900,      // the blur pass's texture registers
  kLuStaticPacketBuff = 0x1000,   // packet_buff, 4 KiB
  kLuStaticMicroCode = 0x2000,    // the five program blobs, 0x200 bytes each
  kLuStaticMoviePacket = 0x2A00,  // the installer movie's sprite packet, 13 quadwords
  kLuStaticEnd = 0x2AD0,
  kLuStaticGifRing = 0x4000,      // the model library's memory-FIFO ring, 8 KiB aligned to its size
};
static_assert(kLuStaticEnd <= kLuStaticSize);
// Host pointer to `bytes` at a static slot (nullptr without main memory).
u8* LU_StaticArea(u32 slot, u32 bytes);

// ---------------------------------------------------------------------------------------
// Vector-unit programs

enum LU_MicroCodeId : int {
  LU_MICROCODE00 = 0,          // VU1, the background, model actors, shadows
  LU_MICROCODE01 = 1,          // VU1, effect meshes
  LU_MICROCODE02 = 2,          // VU1, line collision queries
  LU_VU0_LOAD_MICROCODE = 3,   // VU0, strip and triangle-list collision
  LU_OBJECTDRAW_VU1CODE = 4,   // VU1, the skeletal-model library's program
  LU_MICROCODE_COUNT = 5,
};

struct LU_MicroCodeInfo {
  const char* name;       // the program's name (its placeholder's name)
  int unit;               // 0 or 1
  int instructions;       // the program's size as the console program had it
  u8 closing_id;          // the blob's tag: SCE_DMA_ID_RET (called) or SCE_DMA_ID_END (sent)
  const char* const* entries;  // labels of the jump table; entry n is started by MSCAL 2n
  int entry_count;
};
const LU_MicroCodeInfo& LU_GetMicroCodeInfo(int id);  // id 0-4
// The installed blob (EE memory), or nullptr for an id outside 0-4.
void* LU_GetMicroCode(int id);
// The program-2 entry of MicroCode00 and MicroCode01 that takes up the clip box.
inline constexpr int kLuEntrySetRegister = 2;

// ---------------------------------------------------------------------------------------
// VIF codes the records use

namespace lu_vif {
inline constexpr u32 NOP = 0x00000000u;
inline constexpr u32 FLUSHA = 0x13000000u;
inline constexpr u32 STCYCL44 = 0x01000404u;
inline constexpr u32 BASE0 = 0x03000000u;
inline constexpr u32 OFFSET1F0 = 0x020001F0u;
inline constexpr u32 MSKPATH3_ON = 0x06000001u;
inline constexpr u32 MSKPATH3_OFF = 0x06000000u;
constexpr u32 Direct(u32 qwc) { return 0x50000000u | (qwc & 0xFFFF); }
constexpr u32 Mscal(u32 entry) { return 0x14000000u + 2 * entry; }
// UNPACK V4-32 of n quadwords to unit address `addr`.
constexpr u32 UnpackV4_32(u32 n, u32 addr) { return 0x6C000000u | (n & 0xFF) << 16 | (addr & 0x3FF); }
}  // namespace lu_vif

// A DMA tag word set: ID byte, QWC, address, both VIF words zero.
_sceDmaTag LU_MakeTag(u8 id, u16 qwc, u32 address);

// ---------------------------------------------------------------------------------------
// Packet records (fill in place in a block from GetDmaBuff)

struct LU_AllocInfo {
  _sceDmaTag DMAcall;
  u32 VIFdirect[4];
  sceGifTag GifTag;
  u64 test_2[2];
  u64 alpha_2[2];
  u64 fog_col[2];
  u32 VIFunpack[4];
  MATRIX ModelMat;
  MATRIX RotTransMat;
  MATRIX LightColorMat;
  MATRIX LightVectorMat;
  VECTOR FogValue;
  VECTOR Offset;
  u32 VIFcode[4];
  _sceDmaTag DMAret;

  void SetModelData(int entry, void* data);
  void SetRegData(u64 test, u64 alpha, u64 fogcol);
  void SetMatrix(const MATRIX& model, const MATRIX& rottrans, const MATRIX& lightcolor,
                 const MATRIX& lightvector);
  void SetVector(const VECTOR& fog, const VECTOR& offset);
  void SetVector_LightMap(const VECTOR& fog, u64 tex0, const VECTOR& light);
  void SetVector_Phong(const float* offset, const float* col0, const float* col2);
};
static_assert(sizeof(LU_AllocInfo) == 432);
static_assert(offsetof(LU_AllocInfo, ModelMat) == 112 && offsetof(LU_AllocInfo, VIFcode) == 400);

// Morph-mesh (MMD) and BMD-mesh draws: LU_AllocInfo's layout with a third vector.
struct LU_MorphTag {
  _sceDmaTag DMAcall;
  u32 VIFdirect[4];
  sceGifTag GifTag;
  u64 test_2[2];
  u64 alpha_2[2];
  u64 fog_col[2];
  u32 VIFunpack[4];
  MATRIX ModelMat;
  MATRIX RotTransMat;
  MATRIX LightColorMat;
  MATRIX LightVectorMat;
  VECTOR FogValue;
  VECTOR Offset;
  VECTOR Blend;
  u32 VIFcode[4];
  _sceDmaTag DMAret;

  void SetRegData(u64 test, u64 alpha, u64 fogcol);
  void SetMatrix(const MATRIX& model, const MATRIX& rottrans, const MATRIX& lightcolor,
                 const MATRIX& lightvector);
  void SetVector(const VECTOR& fog, const VECTOR& offset, const VECTOR& blend);

 protected:
  void SetCall(int entry, void* data);
};
static_assert(sizeof(LU_MorphTag) == 448);
static_assert(offsetof(LU_MorphTag, Blend) == 400 && offsetof(LU_MorphTag, DMAret) == 432);

struct LU_MmdTag : LU_MorphTag {
  void SetModelData(int entry, void* data);  // also zeroes quadwords 1-5
};
struct LU_BmdTag : LU_MorphTag {
  void SetModelData(int entry, void* data);  // keeps quadwords 1-5
};
static_assert(sizeof(LU_MmdTag) == 448 && sizeof(LU_BmdTag) == 448);

struct LU_CollisionTag {
  _sceDmaTag DMAcall;
  u32 VIFunpack[4];
  float Matrix[4][4];
  VECTOR Value;
  VECTOR Value2;
  s32 Info[3][4];
  u32 VIFcode[4];
  _sceDmaTag DMAret;

  void SetModelData(void* data, int entry);
  void SetData(const float (*matrix)[4], const float* pos, const int (*info)[4]);
};
static_assert(sizeof(LU_CollisionTag) == 208 && offsetof(LU_CollisionTag, VIFcode) == 176);

struct LU_Vu1CommonTag {
  _sceDmaTag DMAret;
  u32 VIFunpack[4];
  VECTOR ClipMax;
  VECTOR ClipMin;
  u32 VIFcode[4];

  void SetRegData(const VECTOR& min, const VECTOR& max);
};
static_assert(sizeof(LU_Vu1CommonTag) == 80);

struct LU_Vu1SetClampReg {
  _sceDmaTag DMAret;
  u32 VIFdirect[4];
  sceGifTag GifTag;
  u64 clamp_2[2];

  void SetRegData(u64 clamp);
};
static_assert(sizeof(LU_Vu1SetClampReg) == 64);

struct LU_Vu1ContTag {
  _sceDmaTag DMAcall;
  _sceDmaTag DMAret;
  void SetModelData(int, void* data);
};
static_assert(sizeof(LU_Vu1ContTag) == 32);

struct LU_LoadMCDTag {
  _sceDmaTag DMAcall;
  _sceDmaTag DMAret;
  // Blob n (0 MicroCode00, 1 MicroCode01, 2 MicroCode02); false (record untouched) for any
  // other n.
  bool SetMicroCode(int n);
};
static_assert(sizeof(LU_LoadMCDTag) == 32);

// ---------------------------------------------------------------------------------------
// The chain

class LU_DmaChain {
 public:
  static constexpr int kBuffSize = 0x80000;
  static constexpr int kHalfSize = 0x40000;

  _sceDmaTag* ot = nullptr;
  u8* dma_buff = nullptr;
  s32 no = 0;
  s32 max = 0;
  s32 now_size = 0;
  s32 db_mode = 0;
  s32 flip = 0;
  s32 buf_ofs = 0;
  s32 ofs = 0;
  s32 reg_send_size = 0;
  QeQword* reg_top_adr = nullptr;

  // Allocates the table and the buffer from MEM_WORK; no "end" tag is written. false when
  // the heaps could not give them (the chain then refuses every reservation).
  bool Init(int max);
  void Clear();   // whole-buffer mode, empty
  void SwapDB();  // swap mode, the other half, empty
  // A 16-byte-aligned block of size rounded up to 16, or nullptr (warning) when it would
  // reach the limit of the half (0x40000) or the buffer (0x80000); a negative size is refused.
  void* GetDmaBuff(int size);
  // Appends a "call" of packet and the "end" after it; silently dropped when the table
  // (half) is full: 999 per half, 1999 whole. A null packet, or one outside EE memory, is
  // not added.
  void AddTag(void* packet);
  void SendDB(sceDmaChan* chan);
  void Send(sceDmaChan* chan);
  int GetUsedAmount() const { return now_size; }
  int IsDangerous() const;

  // A GS register packet built in the chain: RegSetStart reserves its three header
  // quadwords, each SetReg appends one A+D write, RegSetEnd fills the header and adds it.
  // A packet whose space could not be reserved, or that something else reserved inside, is
  // not added.
  void RegSetStart();
  void SetReg(u64 data, u64 reg);
  void RegSetEnd();

 private:
  int limit() const { return db_mode ? kHalfSize : kBuffSize; }
  bool Reserve(int rounded);
  bool reg_open_ = false;
  bool reg_failed_ = false;
  s32 reg_start_ = 0;  // now_size at RegSetStart
};

extern LU_DmaChain chain_top;

// ---------------------------------------------------------------------------------------
// Point lights

// Reserves 160 bytes from chain_top and fills the point-light packet from A and B (rows A0,
// B0, A1, B1, ...); nullptr, with the chain's overflow warning, when the space is refused.
void* LU_CreateLightPacket(const float A[4][4], const float B[4][4]);
// The eight light quadwords of the last light packet built (nullptr before the first).
float* LU_GetLastLightData();
extern float* last_plight_buf;

// ---------------------------------------------------------------------------------------
// Texture transfer list (a "next" chain on the GIF channel)

extern _sceDmaTag* top_tex_tag;      // the head (a static slot)
extern _sceDmaTag* current_tex_tag;  // the last tag linked

void InitTexLink();
void LinkTexTag(QeTexInfoRes* tex);
// The same from the texture's 16-byte name and its image tag (tag nullptr: not placed).
void LinkTexTagNamed(const u8* name, _sceDmaTag* image_tag);
void SendTexLink();
