// Skeletons: the SKD resource (type Skd) and the accessors over its payload.
//
// Payload (little-endian, offsets from its start; docs/motion.md, "SKD"):
//   0 nbelem s32 (1-128), 4 scale float[3] (the unit of each axis' stored offsets),
//   16 eidtab u32 (offset of the table area, 0 for none; an EE address while open),
//   20 jntEidNo s32, 24 pad, 28 pad1[3], 31 version_no u8,
//   32 one 20-byte skeleton record per element.
// Table area at eidtab: 0x000 128 element points (8 bytes), 0x400 3 bounding boxes (32),
//   0x460 3 look-at limits (16), 0x490 32 collision spheres (20), 0x710 the rest pose in
//   model space, one 16-byte record per element.
//
// The payload is read in place through PaSKD, a class without fields of its own laid at the
// payload's first byte: every field is read with the little-endian accessors. QeSkdRes checks
// the payload against its chunk when it opens; a skeleton that fails is refused and reads as
// no skeleton (GetSkd() is null), so nothing reads outside the chunk.
#pragma once

#include "console/bytes/bytes.h"
#include "console/ee/types.h"
#include "main/core/core.h"
#include "main/motion/pose.h"

// A skeleton record, as stored (20 bytes).
struct PaSkeleton {
  s16 qrot[4];  // rest rotation x, y, z, w in units of 1/4096
  s16 trans[3]; // rest offset from the parent in units of the skeleton's scale
  s8 parent;    // negative for a root
  u8 flip;      // mirror element, unsigned
  u8 flipaxis;
  u8 pad[3];
};
static_assert(sizeof(PaSkeleton) == 20);

// A rest-pose record in model space, as stored (16 bytes).
struct PaGlobalSkeleton {
  s16 qrot[4];   // units of 1/4096
  s16 trans[3];  // units of the skeleton's scale
  s16 pad;
};
static_assert(sizeof(PaGlobalSkeleton) == 16);

// An element point (8 bytes): where effects, names, weapons and the camera attach.
struct PaEid {
  u8 elemno;     // the element that carries the point
  u8 eidno;      // the point's own number
  s16 trans[3];  // offset in the element's rest frame, units of 0.01
  // The unit matrix with row 3 = (trans * 0.01, 1).
  void GetMatrix(float m[4][4]) const;
};
static_assert(sizeof(PaEid) == 8);

struct PaBoundingBox {
  float top, bottom, left, right, front, back, len;
  u32 pad;
};
static_assert(sizeof(PaBoundingBox) == 32);

// Look-at limits of one level (0 neck, 1 chest): ra = rb = 0 turns that level off.
struct PaElemLimit {
  float ra, rb, dis;
  u32 pad;
};
static_assert(sizeof(PaElemLimit) == 16);

// A collision sphere: centre in the carrying element's rest frame, radius, element.
struct PaColliObj {
  float trans[3];
  float r;
  s32 elemno;
  // The unit matrix with row 3 = (trans, 1).
  void GetMatrix(float m[4][4]) const;
};
static_assert(sizeof(PaColliObj) == 20);

class PaSKD {
 public:
  static constexpr u32 kHeaderSize = 32;
  static constexpr u32 kSkeletonSize = 20;
  static constexpr int kMaxElem = 128;
  static constexpr u32 kEidNum = 128, kEidSize = 8;
  static constexpr u32 kBoundingBoxNum = 3, kBoundingBoxSize = 32;
  static constexpr u32 kElemLimitNum = 3, kElemLimitSize = 16;
  static constexpr u32 kColliObjNum = 32, kColliObjSize = 20;
  static constexpr u32 kGlobalSize = 16;
  static constexpr u32 kEidOffset = 0x000;
  static constexpr u32 kBoundingBoxOffset = 0x400;
  static constexpr u32 kElemLimitOffset = 0x460;
  static constexpr u32 kColliObjOffset = 0x490;
  static constexpr u32 kGlobalOffset = 0x710;
  static_assert(kEidOffset + kEidNum * kEidSize == kBoundingBoxOffset);
  static_assert(kBoundingBoxOffset + kBoundingBoxNum * kBoundingBoxSize == kElemLimitOffset);
  static_assert(kElemLimitOffset + kElemLimitNum * kElemLimitSize == kColliObjOffset);
  static_assert(kColliObjOffset + kColliObjNum * kColliObjSize == kGlobalOffset);

  // Null when `size` payload bytes at p hold a skeleton whose every record and table lies
  // inside them, whose parents come before their children and whose points and spheres name
  // its own elements; otherwise why not. `eidtab` is read as an offset (a closed payload).
  static const char* Check(const u8* p, u32 size);

  // eidtab: plus the payload's EE address (Open) or minus it (Close), when not 0.
  void Open();
  void Close();

  int GetNbElem() const { return le::loadS32(bytes()); }
  float GetScale(int axis) const { return le::loadF32(bytes() + 4 + 4 * axis); }  // axis 0-2
  u32 GetEidTab() const;           // the stored word
  bool HasTable() const { return GetEidTab() != 0; }

  // Element `no`'s parent (negative for a root) and mirror element. An element outside the
  // skeleton warns and answers 0, the root.
  int GetParentNo(int no);
  int GetFlipNo(int no);
  // Element `no`'s record; outside the skeleton the same warning, then element 0's.
  PaSkeleton GetSkeleton(int no);

  // The rest pose in model space of element `no` (the identity without a table area).
  PaGlobalSkeleton GetGlobalSkeleton(int no);
  void GetGlobalQRot(int no, PaFQuat* q);     // qrot / 4096, not normalised
  void GetGlobalTrans(int no, float* v);      // trans * scale, x y z only
  void GetGlobalMatrix(int no, float m[4][4]);

  // The tables (zeroed records without a table area or for an index past the table).
  PaEid GetEid(int eid);
  PaBoundingBox GetBoundingBoxTab(int i);
  PaElemLimit GetElemLimitTab(int i);
  PaColliObj GetColliObjTab(int i);

 private:
  u8* bytes() { return reinterpret_cast<u8*>(this); }
  const u8* bytes() const { return reinterpret_cast<const u8*>(this); }
  const u8* table(u32 offset) const;  // the open table area + offset; null without one
  bool checkElem(int no);              // warns when no is outside the skeleton
};

// The resource class of Skd chunks: movable, followed by the PaSKD payload.
class QeSkdRes : public QeHandleResource {
 public:
  static const QeRuntimeClass classQeSkdRes;
  const QeRuntimeClass* GetRuntimeClass() const override;
  // Around a move by the heap compactor: offsets while the block moves, addresses after.
  void OnBeginGarbageCollection(QeMcb* new_place) override;
  void OnEndGarbageCollection(QeMcb* old_place) override;
  ~QeSkdRes() override = default;
  // Close: the table offset again. Open: checks the payload the first time (a skeleton that
  // fails is refused with a warning naming the file), then relocates the table offset.
  void Close() override;
  void Open() override;

  // The skeleton while the resource is open; null when it was refused or is closed.
  PaSKD* GetSkd();
  bool IsRefused() const { return state_ == kRefused; }

 private:
  enum : u8 { kUnchecked, kClosed, kOpen, kRefused };
  u8 state_ = kUnchecked;
};
