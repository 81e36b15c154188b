// Keyframe curves, vertex lists and the disintegration vertex list.
#include "main/effect/keyframe.h"

#include <algorithm>
#include <cstring>

// The last field names the base class, and IsKindOf relies on this chain. A QeKeyFrameRes
// therefore passes where PreSet asks for a QeKeyFrame.
const QeRuntimeClass QeKeyFrame::classQeKeyFrame = {"QeKeyFrame", sizeof(QeKeyFrame),
                                                    &QeEditEnableResource::classQeEditEnableResource};
const QeRuntimeClass QeKeyFrameRes::classQeKeyFrameRes = {"QeKeyFrameRes", sizeof(QeKeyFrameRes),
                                                          &QeKeyFrame::classQeKeyFrame};
const QeRuntimeClass QeVtxRes::classQeVtxRes = {"QeVtxRes", sizeof(QeVtxRes), &QeResource::classQeResource};
const QeRuntimeClass* QeKeyFrame::GetRuntimeClass() const { return &classQeKeyFrame; }
const QeRuntimeClass* QeKeyFrameRes::GetRuntimeClass() const { return &classQeKeyFrameRes; }
const QeRuntimeClass* QeVtxRes::GetRuntimeClass() const { return &classQeVtxRes; }

// ---- Keyframes ------------------------------------------------------------------------------

QeKeyFrame::QeKeyFrame() {
  SetType(KeyFrame);
  GetHeader()->setBnum(1);
}

// The stored count is limited to the keys that the data has room for: 10 stored with room for 3
// gives 3. Loops over the keys must use this count.
int QeKeyFrame::GetKeyNum() const {
  const u32 bytes = GetDataSize();
  if (bytes < kHeaderBytes) return 0;
  const s32 stored = le::loadS32(const_cast<QeKeyFrame*>(this)->GetData());
  const s32 fits = static_cast<s32>((bytes - kHeaderBytes) / 8);
  return std::clamp(stored, 0, fits);
}

// A key is 8 bytes, the time and then the value. The index is not checked, so it must lie between
// 0 and GetKeyNum() - 1.
float QeKeyFrame::GetKeyTime(int i) const {
  return le::loadF32(static_cast<const u8*>(const_cast<QeKeyFrame*>(this)->GetData()) + kHeaderBytes + 8 * i);
}
float QeKeyFrame::GetKeyValue(int i) const {
  return le::loadF32(static_cast<const u8*>(const_cast<QeKeyFrame*>(this)->GetData()) + kHeaderBytes + 8 * i + 4);
}

// This only reports a bad count and leaves the stored one as it is; GetKeyNum applies the limit at
// each read.
void QeKeyFrame::Open() {
  const u32 bytes = GetDataSize();
  const s32 stored = bytes >= kHeaderBytes ? le::loadS32(GetData()) : 0;
  if (stored < 0 || stored != GetKeyNum()) {
    WarningPrintf("KeyFrame[%s]: %d keys do not fit its %u bytes; %d used\n", GetNameStr(), stored, bytes,
                  GetKeyNum());
  }
}

void QeKeyFrame::Close() { QeResource::Close(); }

namespace {

// The segment of t: the last key whose time is at most t (0 before the first key).
int segmentOf(const QeKeyFrame* k, int n, float t) {
  // The times must ascend, as the scan stops at the first later key. With times 0, 0.5 and 1, t =
  // 0.5 gives key 1, and among keys of equal time the last one wins.
  int i = 0;
  while (i + 1 < n && k->GetKeyTime(i + 1) <= t) ++i;
  return i;
}

float valueAt(const QeKeyFrame* k, int i, const float* first) {
  return (i == 0 && first) ? *first : k->GetKeyValue(i);
}

float linear(const QeKeyFrame* k, float t, const float* first) {
  const int n = k->GetKeyNum();
  if (n == 0) return 0.0f;
  t = std::clamp(t, 0.0f, 1.0f);
  // Before the first key its value holds, and after the last key that one's. Between the keys (0,
  // 2) and (0.5, 6), t = 0.25 gives 2 + 4 × 0.5 = 4.
  if (n == 1 || t <= k->GetKeyTime(0)) return valueAt(k, 0, first);
  const int i = segmentOf(k, n, t);
  if (i + 1 >= n) return valueAt(k, n - 1, first);
  const float t0 = k->GetKeyTime(i), t1 = k->GetKeyTime(i + 1);
  const float v0 = valueAt(k, i, first), v1 = valueAt(k, i + 1, first);
  // Guards the division below. Written as a negation, the test also catches a NaN time.
  if (!(t1 > t0)) return v1;
  return v0 + (v1 - v0) * ((t - t0) / (t1 - t0));
}

// The curve passes through p1 at u = 0 and p2 at u = 1; p0 and p3 only shape the slope. For 0, 1,
// 2, 3 and u = 0.5 it gives 1.5.
float catmullRom(float p0, float p1, float p2, float p3, float u) {
  const float u2 = u * u, u3 = u2 * u;
  return 0.5f * ((2.0f * p1) + (-p0 + p2) * u + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * u2 +
                 (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * u3);
}

}  // namespace

float QeKeyFrame::GetFrameValue(float t) const { return linear(this, t, nullptr); }
float QeKeyFrame::GetFrameValue(float t, float first) const { return linear(this, t, &first); }

float QeKeyFrameSpline::Eval(float t, const float* first) const {
  if (!key_) return 0.0f;
  const int n = key_->GetKeyNum();
  if (n == 0) return 0.0f;
  t = std::clamp(t, 0.0f, 1.0f);
  if (n == 1 || t <= key_->GetKeyTime(0)) return valueAt(key_, 0, first);
  const int i = segmentOf(key_, n, t);
  if (i + 1 >= n) return valueAt(key_, n - 1, first);
  const float t0 = key_->GetKeyTime(i), t1 = key_->GetKeyTime(i + 1);
  if (!(t1 > t0)) return valueAt(key_, i + 1, first);
  const float p1 = valueAt(key_, i, first), p2 = valueAt(key_, i + 1, first);
  // At either end the missing neighbour is replaced by the end point itself. A replaced first
  // value also counts as a neighbour, so it bends the second segment as well.
  const float p0 = i > 0 ? valueAt(key_, i - 1, first) : p1;
  const float p3 = i + 2 < n ? valueAt(key_, i + 2, first) : p2;
  return catmullRom(p0, p1, p2, p3, (t - t0) / (t1 - t0));
}

float QeKeyFrameSpline::GetFrameValue(float t) const { return Eval(t, nullptr); }
float QeKeyFrameSpline::GetFrameValue(float t, float first) const { return Eval(t, &first); }

// ---- Vertex lists ------------------------------------------------------------------------------

int QeVtxList::GetVtxNum() const {
  if (bytes_ < kHeaderBytes) return 0;
  const s32 fits = static_cast<s32>((bytes_ - kHeaderBytes) / 16);
  return std::clamp(GetStoredVtxNum(), 0, fits);
}

// An index outside the list gives the origin with w = 1, so code that reads fixed indices, such as
// the eight box corners in GeneratePass, gets a defined point from a short list.
VECTOR QeVtxList::operator[](int i) const {
  if (i < 0 || i >= GetVtxNum()) return VECTOR(0.0f, 0.0f, 0.0f, 1.0f);
  const u8* v = p_ + kHeaderBytes + 16 * static_cast<u32>(i);
  return VECTOR(le::loadF32(v), le::loadF32(v + 4), le::loadF32(v + 8), le::loadF32(v + 12));
}

void QeVtxList::GetSplinePos(float* out, float t) const {
  const int n = GetVtxNum();
  if (n < 2) {
    const VECTOR v = (*this)[0];
    out[0] = v.x, out[1] = v.y, out[2] = v.z, out[3] = v.w;
    return;
  }
  t = std::clamp(t, 0.0f, 1.0f);
  // The vertices are spaced evenly over t. With 5 vertices and t = 0.6, f is 2.4, so the point
  // lies 0.4 of the way from vertex 2 to vertex 3.
  const float f = t * static_cast<float>(n - 1);
  int i = static_cast<int>(f);
  // t = 1 falls on the last vertex, which starts no segment; the last segment is used instead,
  // with u = 1.
  if (i >= n - 1) i = n - 2;
  const float u = f - static_cast<float>(i);
  const VECTOR p0 = (*this)[i > 0 ? i - 1 : i], p1 = (*this)[i], p2 = (*this)[i + 1],
               p3 = (*this)[i + 2 < n ? i + 2 : i + 1];
  out[0] = catmullRom(p0.x, p1.x, p2.x, p3.x, u);
  out[1] = catmullRom(p0.y, p1.y, p2.y, p3.y, u);
  out[2] = catmullRom(p0.z, p1.z, p2.z, p3.z, u);
  out[3] = 1.0f;
}

QeVtxRes::QeVtxRes() {
  SetType(Vtx);
  GetHeader()->setBnum(1);
}

void QeVtxRes::Open() {
  QeVtxList l = GetVtxList();
  l.SetSplineWord(0);
  // The users of the path are counted from zero after loading; DiePathLineMove takes its count off
  // again.
  l.SetSplineRefCnt(0);
  if (l.GetStoredVtxNum() != l.GetVtxNum()) {
    WarningPrintf("Vtx[%s]: %d vertices do not fit its %u bytes; %d used\n", GetNameStr(), l.GetStoredVtxNum(),
                  GetDataSize(), l.GetVtxNum());
  }
}

void QeVtxRes::Close() {
  // The spline is computed from the vertices where it is read; nothing is held to free.
  GetVtxList().SetSplineWord(0);
  QeResource::Close();
}

// ---- Disintegration lists ------------------------------------------------------------------------

DisintegrateVtxList* DisintegrateVtxList::Create(int n) {
  // The upper bound keeps the size calculation within 32 bits: 0x100000 vertices take 16 MiB.
  if (n < 0 || n > 0x100000) return nullptr;
  const u32 bytes = kListOffset + QeVtxList::kHeaderBytes + 16u * static_cast<u32>(n);
  void* p = QeGetMem(bytes, MEM_WORK, "DisintegrateVtxList");
  if (!p) return nullptr;
  // Clearing the block sets the vertices to zero before the count is stored.
  std::memset(p, 0, bytes);
  le::store32(static_cast<u8*>(p) + kListOffset, static_cast<u32>(n));
  return static_cast<DisintegrateVtxList*>(p);
}

DisintegrateVtxList* DisintegrateVtxList::At(u32 a) { return a ? ee::ptr<DisintegrateVtxList>(a) : nullptr; }

QeVtxList DisintegrateVtxList::GetVtxList() {
  // The size comes from the allocator and not from the stored count, so GetVtxNum can check that
  // count against the real block.
  const u32 size = QeGetMemSize(this);
  return QeVtxList(b() + kListOffset, size > kListOffset ? size - kListOffset : 0);
}

// Counts of 0 and 1 both free the block. After true the object is gone, and the caller must drop
// its address, as ElemDie does.
bool DisintegrateVtxList::Release() {
  const u32 n = ref_cnt();
  if (n > 1) {
    set_ref_cnt(n - 1);
    return false;
  }
  set_ref_cnt(0);
  QeFreeMem(this);
  return true;
}
