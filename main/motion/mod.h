// Motions: the MOD resource (type Mod), its key channels and the evaluation of a motion at a
// key time into an array of pose elements.
//
// Payload (little-endian; docs/motion.md, "MOD"): 0 nbFrame u16 (key count; the last key
// index while open), 2 nbChannel u16, 4 scale float[3] (translation steps), 16 speed float,
// 20 version_no u8, 21 pad, then nbChannel channel records from byte 32, each a 4-byte head
// {eno s8, chno u8 (0 rotation, 1-3 translation, 4-6 scale), nbframe u8, data_size u8
// (rotation: four 2-bit stream widths)} and its keys.
//
// PaMOD and PaModCh are classes without fields of their own laid at the payload and at a
// record; every field is read with the little-endian accessors. QeModRes walks every record
// against its chunk when it opens and refuses a motion that does not fit; a refused motion
// reads as no motion data (GetMod() is null) and evaluates nothing.
#pragma once

#include "console/ee/types.h"
#include "main/core/core.h"
#include "main/motion/pose.h"

class PaModCh {
 public:
  static constexpr u32 kHeadSize = 4;

  int eno() const;      // element (0-127)
  int chno() const;     // component
  int nbframe() const;  // keys: 1 constant, else the motion's key count
  int data_size() const;
  // The record's size from its head: rotation 12 (one key) or 20 plus its streams,
  // translation 6 or 4 + 2 * nbframe, scale 6 or 6 + 2 * nbframe. A byte stream is padded to
  // an even length; width code 3 counts three bytes a sample.
  static u32 SizeOf(const u8* head);
  PaModCh* GetNext();

  // The channel at key time t (key index with fraction). A time outside 0 to the channel's
  // last key takes the nearest end key. Rotation: the 16-bit replay of the difference
  // streams, the two keys around t blended (PaFQuat::lerp, not normalised).
  PaFQuat GetRotAtTime(float time) const;
  // The same through the replay cursor of `owner` (PaMOD::NewCursorOwner; 0 none) for the
  // channel at position `channel` of its motion: from the key the cursor was left at when the
  // time has moved a few keys on, else from key 0. The result is the same either way.
  PaFQuat GetRotAtTime(float time, u32 owner, int channel) const;
  float GetTransAtTime(float time, float scale) const;
  float GetScaleAtTime(float time) const;

 private:
  const u8* bytes() const { return reinterpret_cast<const u8*>(this); }
};

class PaMOD {
 public:
  static constexpr u32 kHeaderSize = 32;
  static constexpr int kLayers = 7;

  // Null when `size` payload bytes at p hold a motion of at least one frame whose every
  // record lies inside them, with elements below 128, components up to 6, at least one key a
  // channel and no rotation stream of width code 3; otherwise why not.
  static const char* Check(const u8* p, u32 size);

  // nbFrame minus one (Open) or plus one (Close). When the owner is not a movable resource
  // the error is printed first; the count changes all the same.
  void Open(QeResource* owner);
  void Close(QeResource* owner);

  int nbFrame() const;    // as held: the last key index while open
  int nbChannel() const;
  float GetScale(int axis) const;
  float GetSpeed() const;
  PaModCh* GetChannel();  // the first record

  // Evaluates the motion at `time` with `weight` for motion layer `layer` (0-6) into the first
  // nbelem pose elements and their flags (bit 0: calculated; bit L + 1: layer L wrote it).
  // `cursor`: the caller's replay cursor owner (NewCursorOwner), 0 for none; the result is the
  // same, a cursor only spares replaying the rotation channels from key 0 every frame.
  void CalcMotionData(int layer, float time, float weight, PaElem* ebuf, int nbelem, u8* aflg,
                      u32 cursor = 0);
  // A new replay cursor owner for a motion evaluated repeatedly at nearby times (a queued
  // motion); never 0. One owner must keep to one motion.
  static u32 NewCursorOwner();

 private:
  PaModCh* SkipElement(PaModCh* ch, int eno, int& cnt);
  PaModCh* CalcElement(PaModCh* ch, int eno, int& cnt, int layer, float time, PaElem* ebuf,
                       int nbelem, u8* aflg, u32 cursor);
  PaModCh* BlendElement(PaModCh* ch, int eno, int& cnt, int layer, float time, float wt0,
                        PaElem* ebuf, int nbelem, u8* aflg, u32 cursor);
  void BlendElementDefVal(int eno, float wt0, PaElem* ebuf);
  // The chunk's bytes. The view class has no size of its own, so the pointer is passed
  // through an empty asm: object-size checks would otherwise take the chunk for one byte.
  u8* bytes() {
    u8* p = reinterpret_cast<u8*>(this);
    asm("" : "+r"(p));
    return p;
  }
  const u8* bytes() const { return const_cast<PaMOD*>(this)->bytes(); }
};

// The resource class of Mod chunks: movable, followed by the PaMOD payload.
class QeModRes : public QeHandleResource {
 public:
  static const QeRuntimeClass classQeModRes;
  const QeRuntimeClass* GetRuntimeClass() const override;
  void OnBeginGarbageCollection(QeMcb* new_place) override;  // Close
  void OnEndGarbageCollection(QeMcb* old_place) override;    // Open
  ~QeModRes() override = default;
  // Open checks the records the first time (a motion that fails is refused with a warning
  // naming the file), then makes nbFrame the last key index; Close restores the count.
  void Open() override;
  void Close() override;

  // The motion while the resource is open; null when it was refused or is closed.
  PaMOD* GetMod();
  bool IsRefused() const { return state_ == kRefused; }

 private:
  enum : u8 { kUnchecked, kClosed, kOpen, kRefused };
  u8 state_ = kUnchecked;
};
