// Keyframe curves (resource type KeyFrame) and vertex lists (type Vtx), and the vertex list
// an actor's disintegration hands to effects.
//
// KeyFrame payload: count (s32), flags (u32, none defined: 0), then count pairs of floats
// (time, value) with times rising from 0 to 1.0. Vtx payload: vtx_num (s32), spline and
// spline_ref_cnt (run-time words, 0 in the file), a padding word, then vtx_num vertices of
// four floats (x, y, z, w). docs/schedules.md.
#pragma once

#include "main/core/core.h"
#include "main/render/math.h"

class QeKeyFrame : public QeEditEnableResource {
 public:
  static const QeRuntimeClass classQeKeyFrame;
  const QeRuntimeClass* GetRuntimeClass() const override;
  QeKeyFrame();  // type KeyFrame, no keys
  ~QeKeyFrame() override = default;
  // Checks the key count against the chunk; a count that does not fit is reported and
  // only the keys that do are used.
  void Open() override;
  void Close() override;

  // t clamped to 0-1; linear between the keys; 0 without keys.
  float GetFrameValue(float t) const;
  // The same with the first key's value replaced by `first` for this evaluation.
  float GetFrameValue(float t, float first) const;

  // Keys usable (those the chunk holds), and key i.
  int GetKeyNum() const;
  float GetKeyTime(int i) const;
  float GetKeyValue(int i) const;

  static constexpr u32 kHeaderBytes = 8;
};

class QeKeyFrameRes : public QeKeyFrame {
 public:
  static const QeRuntimeClass classQeKeyFrameRes;
  const QeRuntimeClass* GetRuntimeClass() const override;
  ~QeKeyFrameRes() override = default;
};

// The same keys read as a Catmull-Rom spline through the values (each segment between two
// keys runs its own parameter 0-1); the end keys are repeated beyond the ends.
class QeKeyFrameSpline {
 public:
  explicit QeKeyFrameSpline(const QeKeyFrame* key) : key_(key) {}
  float GetFrameValue(float t) const;
  float GetFrameValue(float t, float first) const;

 private:
  float Eval(float t, const float* first) const;
  const QeKeyFrame* key_;
};

// The vertices of a vertex-list payload, read in place.
class QeVtxList {
 public:
  static constexpr u32 kHeaderBytes = 16;
  // data: the payload; bytes: its size (vertices beyond it are not read).
  QeVtxList(void* data, u32 bytes) : p_(static_cast<u8*>(data)), bytes_(bytes) {}

  // vtx_num, limited to the vertices the payload holds (0 when negative).
  int GetVtxNum() const;
  s32 GetStoredVtxNum() const { return bytes_ >= 4 ? le::loadS32(p_) : 0; }
  u32 GetSplineWord() const { return bytes_ >= 8 ? le::load32(p_ + 4) : 0; }
  void SetSplineWord(u32 v) { if (bytes_ >= 8) le::store32(p_ + 4, v); }
  s32 GetSplineRefCnt() const { return bytes_ >= 12 ? le::loadS32(p_ + 8) : 0; }
  void SetSplineRefCnt(s32 v) { if (bytes_ >= 12) le::store32(p_ + 8, static_cast<u32>(v)); }

  // Vertex i; the zero vector (0, 0, 0, 1) past the end.
  VECTOR operator[](int i) const;
  // The point at t (0 to 1) on the Catmull-Rom spline through the vertices, t uniform over
  // the segments; ends repeated, t clamped. One vertex gives itself, none the zero vector.
  void GetSplinePos(float* out, float t) const;

 private:
  u8* p_;
  u32 bytes_;
};

class QeVtxRes : public QeResource {
 public:
  static const QeRuntimeClass classQeVtxRes;
  const QeRuntimeClass* GetRuntimeClass() const override;
  QeVtxRes();
  ~QeVtxRes() override = default;
  // Clears the list's two run-time words and reports a count the chunk cannot hold.
  void Open() override;
  // The spline goes with its list.
  void Close() override;
  QeVtxList GetVtxList() { return QeVtxList(GetData(), GetDataSize()); }
};

// The vertex list of a disintegrating actor: a 32-byte header, then vtx_num, padding_p and
// ref_cnt (one per element that uses it) and the vertices. Made by the actor in the element
// heap; the last element that lets it go frees it.
class DisintegrateVtxList {
 public:
  static constexpr u32 kHeaderBytes = 32;
  static constexpr u32 kListOffset = 32;  // vtx_num
  // A list of n vertices, all zero; null when no memory.
  static DisintegrateVtxList* Create(int n);
  static DisintegrateVtxList* At(u32 ee_address);

  s32 vtx_num() const { return le::loadS32(b() + kListOffset); }
  u32 ref_cnt() const { return le::load32(b() + kListOffset + 8); }
  void set_ref_cnt(u32 v) { le::store32(b() + kListOffset + 8, v); }
  // Its vertices, read as a vertex list.
  QeVtxList GetVtxList();
  // One reference less; the list is freed at 0 (true then).
  bool Release();

 private:
  const u8* b() const { return reinterpret_cast<const u8*>(this); }
  u8* b() { return reinterpret_cast<u8*>(this); }
};
