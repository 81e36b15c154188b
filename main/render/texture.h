// Textures: MTX chunks (a 32-byte texture header and a prebuilt GIF upload chain), their GS
// areas, on-demand placement and upload, register blocks, resident textures and menu maps.
// Layout and checks: docs/textures.md.
//
// The image is a movable QeMtxRes; its fixed companion QeTexInfoRes is what drawing code holds.
// The companion sits on its directory's texture list (QeTexListRes, main/core/resource.h); its
// graphics part (QeTexInfoRes::Gs) lives in its payload: the two GS areas, the register block
// and the recorded resident addresses. Both classes register with the resource opener
// (QeGfxInstall).
#pragma once

#include "console/bytes/bytes.h"
#include "console/dma/dma.h"
#include "main/core/resource.h"
#include "main/render/vmem.h"

// The MTX texture header and its upload chain, read in place. Every patch and send first
// checks the chain's layout against the byte count the view was given.
class QeTex {
 public:
  static constexpr u32 kHeadBytes = 32;
  static constexpr u32 kImageTagOffset = 128;  // IMAGE GIF tag of the pixels
  static constexpr u32 kPixelsOffset = 144;
  static constexpr u32 kBitBltOffset = 64;     // BITBLTBUF of the image transfer

  QeTex(void* data, u32 bytes) : p_(static_cast<u8*>(data)), bytes_(bytes) {}

  const u8* Name() const { return p_; }
  u32 Status() const { return le::load32(p_ + 16); }
  int ClutMode() const { return static_cast<int>(Status() & 3); }
  int BitmapMode() const { return static_cast<int>(Status() >> 2 & 7); }
  int MipmapNum() const { return static_cast<int>(Status() >> 5 & 7); }
  int ClutNum() const { return static_cast<int>(Status() >> 8 & 31); }
  bool MenuMap() const { return Status() >> 13 & 1; }
  int Tw() const { return le::loadS16(p_ + 20); }
  int Th() const { return le::loadS16(p_ + 22); }
  u32 ClutAddr() const { return le::load32(p_ + 24) & 0xFFFFFF; }
  u32 ClutPacketSize() const { return le::load32(p_ + 24) >> 24; }
  u32 LastDmaAddr() const { return le::load32(p_ + 28); }

  int GetTexSize() const;      // image bytes by bitmap_mode
  int GetClutUnitSize() const; // bytes of one CLUT
  int Psm() const;             // GS format of the image
  int ClutPsm() const;         // GS format of the CLUTs
  int ClutEntries() const;     // 16 or 256 (0 without CLUTs)
  int ClutBlocks() const;      // blocks each CLUT takes
  u32 ClutStart() const;       // byte offset of CLUT packet 0

  // Null when the header and chain are consistent with the byte count, else the reason.
  const char* Check() const;
  bool Valid() const { return Check() == nullptr; }

  void SetTexAddr(int block);   // image BITBLTBUF DBP (not for a menu map)
  void SetClutAddr(int block);  // CLUT i at block + i x ClutBlocks()
  void Send();                  // ends the chain at its last tag and starts it on the GIF channel
  void SetNextDma(const void* next);  // links the last tag to `next` (null: ends there)
  void* ImageDmaTag() { return p_ + kHeadBytes; }
  // For a menu map: uploads the pixels into the top byte of frame_1 and the CLUTs into
  // a_buff, then removes the pixel data from the chain; the bytes removed (0 otherwise).
  int MenuMapConvert();

 private:
  u8* p_;
  u32 bytes_;
};

// The register block of a texture: GIF tag, then TEX1_1, TEX0_1 and CLAMP_1 as A+D pairs.
struct alignas(16) QeTexEnv {
  sceGifTag gif_tag;
  u64 tex11, tex11addr;
  u64 tex01, tex01addr;
  u64 clamp1, clamp1addr;
};
static_assert(sizeof(QeTexEnv) == 64);

// An Mtx chunk: the texture head and its upload chain. Opening it makes its companion.
class QeMtxRes : public QeHandleResource {
 public:
  static const QeRuntimeClass classQeMtxRes;
  const QeRuntimeClass* GetRuntimeClass() const override;
  ~QeMtxRes() override = default;
  void Open() override;  // makes the companion and takes its GS areas
};

// A texture companion (type TexInfo): made by its image's Open in the element heap, added to
// the image's directory and to its texture list.
class QeTexInfoRes : public QeTexListRes {
 public:
  static constexpr u32 kChunkBytes = 256;  // the companion's recorded size: 16 units

  static const QeRuntimeClass classQeTexInfoRes;
  const QeRuntimeClass* GetRuntimeClass() const override;
  QeTexInfoRes();
  ~QeTexInfoRes() override;  // gives up its GS areas
  void Close() override;     // gives up its GS areas

  // What the resource layer asks as files open, are placed anew and close.
  void MemoryEnv() override;       // resident: record the current places and registers
  void ReleaseVMem() override;     // give up both GS areas
  void AllocSamePlace() override;  // resident: take the recorded places again
  int Alloc() override;

  int SendTexture();
  void Send(char wait);
  void Send2(char wait);
  void ResumeEnv();
  void* GetImageDmaTag();
  struct Gs;
  Gs* GetGs();  // the graphics part; null until its image's Open set it up

  QeResource* image = nullptr;  // the image's list entry (its handler when movable)
  bool gs_ready = false;        // the graphics part in the payload is constructed

 private:
  friend class QeMtxRes;
  void OpenGs();  // constructs the graphics part and takes the GS areas
};

struct alignas(16) QeTexInfoRes::Gs {
  u8 reg_dma_tag[16] = {};  // slot for a tag in front of tex_env (filled by its users)
  QeTexEnv tex_env{};
  QeVMem tex;               // the image
  QeVMem clut;              // all CLUTs
  s32 locked_tex_addr = 0;
  s32 locked_clut_addr = 0;
  u8 has_clut = 0;
  u8 valid = 0;             // the image's chain passed its layout check
  u8 warned = 0;            // the "no GS memory" warning was given
  alignas(16) u8 immediate[80] = {};  // the immediate register packet of Send/Send2
};

// Bytes the companion's block keeps after its chunk header for the graphics part.
inline constexpr u32 kTexInfoBlockChunkBytes = 16 + ((sizeof(QeTexInfoRes::Gs) + 15) & ~15u);

// The image of a companion (the master of its `image`), null when gone.
QeMtxRes* QeTexImage(QeTexInfoRes* t);
// TEX0_1 of a texture's current areas (as the register block records it).
u64 QeTexTex0(QeTexInfoRes* t);

// The first texture companion in the global resource list with this 16-byte name.
QeTexInfoRes* FindTexture(const void* name16);
// r when it is a texture companion, else null: an image may store a chunk with the
// companion's type, which opens as a plain resource without a companion's members.
QeTexInfoRes* QeTexInfoOf(QeResource* r);

// Resident textures of a file: restore their recorded places and send all their chains as
// one transfer.
void QeSendAllTexture(QeResourceFile* file);

// Registers the texture, shape-file, shape-animation and lens-flare classes (Mtx, Ysh, Anm,
// Lfd) and the menu-map conversion with the resource opener (QeInitVMem does, at start-up).
void QeGfxInstall();
