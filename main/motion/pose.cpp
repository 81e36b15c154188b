/*
 * Does the rotation arithmetic behind an element's pose and keeps nodes in a doubly linked list.
 * PaElem::GetMatrix joins the animated rotation and offset with the packed rest pose into a local
 * matrix, with the translation in row 3. Once such matrices have been chained into world space,
 * PaElemRef::MultiInvGlobalMatrix folds in the scale and the inverse rest pose, in place, so it
 * may run only once per matrix. Both have an SSE2 and a plain branch meant to agree, so a change
 * to one belongs in the other too.
 */
#include "main/motion/pose.h"

#include <cmath>

#if defined(__SSE2__)
#include <xmmintrin.h>
#include <emmintrin.h>
#endif

#include "main/motion/skd.h"

// ---- PaFQuat ------------------------------------------------------------------------------

void PaFQuat::SetQuatFromMat(const float m[4][4]) {
  // The trace of a rotation plus 1 is four times w squared, and m[3][3] supplies that 1. For a
  // quarter turn about z the trace is 1, s is 1.414, w is 0.707 and z is 0.354 * 2 = 0.707.
  const float tr = m[0][0] + m[1][1] + m[2][2];
  if (tr > 0.0f) {
    float s = std::sqrt(tr + m[3][3]);
    fv[3] = 0.5f * s;
    s = 0.5f / s;
    fv[0] = s * (m[1][2] - m[2][1]);
    fv[1] = s * (m[2][0] - m[0][2]);
    fv[2] = s * (m[0][1] - m[1][0]);
    return;
  }
  static constexpr int kNext[3] = {1, 2, 0};
  // With a small or negative trace w may be near zero and dividing by it would lose precision, so
  // the largest diagonal entry picks the component to solve first. A half turn about x has the
  // diagonal 1, -1, -1, which gives i = 0, s = 2 and x = 1.
  int i = 0;
  if (m[1][1] > m[0][0]) i = 1;
  if (m[2][2] > m[i][i]) i = 2;
  const int j = kNext[i];
  const int k = kNext[j];
  float s = std::sqrt(1.0f + m[i][i] - (m[j][j] + m[k][k]));
  fv[i] = 0.5f * s;
  s = 0.5f / s;
  fv[3] = s * (m[j][k] - m[k][j]);
  fv[j] = s * (m[i][j] + m[j][i]);
  fv[k] = s * (m[i][k] + m[k][i]);
}

// Expects a unit quaternion; another length distorts the matrix. Row 3 is reset to no translation,
// so callers write their offset after this call.
void PaFQuat::GetMatrix(float m[4][4]) const {
  const float x = fv[0], y = fv[1], z = fv[2], w = fv[3];
  m[0][0] = 1.0f - 2.0f * (y * y + z * z);
  m[0][1] = 2.0f * (x * y + z * w);
  m[0][2] = 2.0f * (x * z - y * w);
  m[0][3] = 0.0f;
  m[1][0] = 2.0f * (x * y - z * w);
  m[1][1] = 1.0f - 2.0f * (x * x + z * z);
  m[1][2] = 2.0f * (y * z + x * w);
  m[1][3] = 0.0f;
  m[2][0] = 2.0f * (x * z + y * w);
  m[2][1] = 2.0f * (y * z - x * w);
  m[2][2] = 1.0f - 2.0f * (x * x + y * y);
  m[2][3] = 0.0f;
  m[3][0] = 0.0f;
  m[3][1] = 0.0f;
  m[3][2] = 0.0f;
  m[3][3] = 1.0f;
}

void PaFQuat::normalize() {
  const float len = std::sqrt(fv[0] * fv[0] + fv[1] * fv[1] + fv[2] * fv[2] + fv[3] * fv[3]);
  if (!(len > 0.0f)) {  // zero (or not a number): no direction to keep
    Init();
    return;
  }
  for (float& c : fv) c /= len;
}

// Flipping the axis gives the inverse only for a unit quaternion, as there is no division by the
// squared length.
void PaFQuat::inverse() {
  fv[0] = -fv[0];
  fv[1] = -fv[1];
  fv[2] = -fv[2];
}

namespace {

// a x b over x, y, z, normalised; the zero vector when a and b are parallel.
void unitAxis(const float a[4], const float b[4], float out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
  const float len = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
  if (len > 0.0f) {
    for (int i = 0; i < 3; ++i) out[i] /= len;
  } else {
    out[0] = out[1] = out[2] = 0.0f;
  }
}

// The angle h is half the turn wanted. A zero axis with h = 0 gives the identity.
void fromAxisHalfAngle(PaFQuat& q, const float axis[3], float h) {
  const float s = std::sin(h);
  q.fv[0] = axis[0] * s;
  q.fv[1] = axis[1] * s;
  q.fv[2] = axis[2] * s;
  q.fv[3] = std::cos(h);
}

}  // namespace

// Turns from a towards b by the share f of the angle between them; both must have unit length. For
// vectors 90 degrees apart and f = 0.5, h is 22.5 degrees and the result turns by 45.
void PaFQuat::SetQuatFromVector(const float a[4], const float b[4], float f) {
  float c = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  // Rounding can push the product of two unit vectors just past 1, where acos would return not a
  // number.
  if (c > 1.0f) c = 1.0f;
  if (c < -1.0f) c = -1.0f;
  const float h = f * 0.5f * std::acos(c);
  float axis[3];
  unitAxis(a, b, axis);
  fromAxisHalfAngle(*this, axis, h);
}

// Here the vectors supply only the axis, so their lengths do not matter; the angle is in radians.
void PaFQuat::SetQuatFromVector_Rad(const float a[4], const float b[4], float angle) {
  float axis[3];
  unitAxis(a, b, axis);
  fromAxisHalfAngle(*this, axis, angle * 0.5f);
}

// The w of the input is ignored. The product is complete before out is written, so out and in may
// be the same array.
void PaFQuat::RotVector(float out[4], const float in[4]) const {
  PaFQuat conj(-fv[0], -fv[1], -fv[2], fv[3]);
  const PaFQuat v(in[0], in[1], in[2], 0.0f);
  const PaFQuat r = (conj * v) * *this;
  for (int i = 0; i < 4; ++i) out[i] = r.fv[i];
}

// ---- PaElem -------------------------------------------------------------------------------

void PaElem::Init() {
  qrot.Init();
  for (int i = 0; i < 4; ++i) {
    trans[i] = i == 3 ? 1.0f : 0.0f;
    scale[i] = 1.0f;
    global_scale[i] = 1.0f;
  }
  is_disable_calc = 0;
}

void PaElem::GetMatrix(PaSKD* skd, int no, float m[4][4]) const {
  const PaSkeleton s = skd->GetSkeleton(no);
#if defined(__SSE2__)
  // The same products, sums and quotients as below, four lanes at a time.
  const __m128i qi = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s.qrot));
  PaFQuat rest;
  // Pairing each 16-bit value with itself and shifting right by 16 extends its sign. 4096 stands
  // for 1.0, so -2048 becomes -0.5.
  _mm_store_ps(rest.fv, _mm_mul_ps(_mm_cvtepi32_ps(_mm_srai_epi32(_mm_unpacklo_epi16(qi, qi), 16)),
                                   _mm_set1_ps(1.0f / 4096)));
  // The product does not commute, so the animated rotation has to stay on the left. Rounding in
  // the packed rest values is the reason to normalise afterwards.
  PaFQuat q = qrot * rest;
  const float len = std::sqrt(q.fv[0] * q.fv[0] + q.fv[1] * q.fv[1] + q.fv[2] * q.fv[2] + q.fv[3] * q.fv[3]);
  if (len > 0.0f) {
    _mm_store_ps(q.fv, _mm_div_ps(_mm_load_ps(q.fv), _mm_set1_ps(len)));
  } else {
    q.Init();
  }
  q.GetMatrix(m);
  const __m128i ti = _mm_setr_epi32(s.trans[0], s.trans[1], s.trans[2], 0);
  const __m128 scale = _mm_setr_ps(skd->GetScale(0), skd->GetScale(1), skd->GetScale(2), 0.0f);
  alignas(16) float t[4];
  // Only the rest offset is multiplied by the skeleton's scale; the animated offset is added as it
  // stands. The fourth lane is not copied to the matrix.
  _mm_store_ps(t, _mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(ti), scale), _mm_loadu_ps(trans)));
  for (int i = 0; i < 3; ++i) m[3][i] = t[i];
#else
  const PaFQuat rest(s.qrot[0] * (1.0f / 4096), s.qrot[1] * (1.0f / 4096),
                     s.qrot[2] * (1.0f / 4096), s.qrot[3] * (1.0f / 4096));
  PaFQuat q = qrot * rest;
  q.normalize();
  q.GetMatrix(m);
  for (int i = 0; i < 3; ++i) m[3][i] = s.trans[i] * skd->GetScale(i) + trans[i];
#endif
  m[3][3] = 1.0f;
}

void* PaElem::operator new[](std::size_t size) noexcept {
  // The limit is tested before the size is narrowed to 32 bits, where a huge request could wrap to
  // a small one. As the operator is noexcept, a null result makes the new expression yield null
  // without constructing anything.
  return size > kQeMaxRequest ? nullptr : QeGetMem(static_cast<u32>(size), MEM_ELEM, "PaElem");
}
void PaElem::operator delete[](void* p) noexcept { QeFreeMem(p); }

// ---- PaElemRef ------------------------------------------------------------------------------

void PaElemRef::MultiInvGlobalMatrix(PaSKD* skd, const PaGlobalSkeleton* g, const PaElem* e) {
  // The rest transform G: rotation R (not normalised), translation t.
  const PaFQuat rq(g->qrot[0] * (1.0f / 4096), g->qrot[1] * (1.0f / 4096),
                   g->qrot[2] * (1.0f / 4096), g->qrot[3] * (1.0f / 4096));
  float r[4][4];
  rq.GetMatrix(r);
  float t[3];
  // The rest offset uses the same per-axis scale as in PaElem::GetMatrix; a different one would
  // shift the skin from its bones.
  for (int i = 0; i < 3; ++i) t[i] = g->trans[i] * skd->GetScale(i);

#if defined(__SSE2__)
  // The same products and sums as below, four columns at a time.
  const __m128 gs = _mm_loadu_ps(e->global_scale);
  const __m128 xyz = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, 0));
  __m128 c0 = _mm_loadu_ps(r[0]), c1 = _mm_loadu_ps(r[1]), c2 = _mm_loadu_ps(r[2]), c3 = _mm_loadu_ps(r[3]);
  _MM_TRANSPOSE4_PS(c0, c1, c2, c3);  // c_i = (r[0][i], r[1][i], r[2][i], r[3][i])
  __m128 x[4];
  x[0] = _mm_and_ps(_mm_mul_ps(c0, gs), xyz);
  x[1] = _mm_and_ps(_mm_mul_ps(c1, gs), xyz);
  x[2] = _mm_and_ps(_mm_mul_ps(c2, gs), xyz);
  const __m128 sum = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(t[0]), c0), _mm_mul_ps(_mm_set1_ps(t[1]), c1)),
                                _mm_mul_ps(_mm_set1_ps(t[2]), c2));
  // -(sum) * gs over x, y and z; w 1.
  x[3] = _mm_mul_ps(_mm_xor_ps(sum, _mm_set1_ps(-0.0f)), gs);
  x[3] = _mm_or_ps(_mm_and_ps(x[3], xyz), _mm_andnot_ps(xyz, _mm_set1_ps(1.0f)));
  // All four world rows are loaded before the loop, because it overwrites ma.mat row by row.
  const __m128 w0 = _mm_loadu_ps(ma.mat[0]), w1 = _mm_loadu_ps(ma.mat[1]);
  const __m128 w2 = _mm_loadu_ps(ma.mat[2]), w3 = _mm_loadu_ps(ma.mat[3]);
  for (int i = 0; i < 4; ++i) {
    alignas(16) float xi[4];
    _mm_store_ps(xi, x[i]);
    const __m128 row = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(xi[0]), w0), _mm_mul_ps(_mm_set1_ps(xi[1]), w1)),
                                             _mm_mul_ps(_mm_set1_ps(xi[2]), w2)),
                                  _mm_mul_ps(_mm_set1_ps(xi[3]), w3));
    _mm_storeu_ps(ma.mat[i], row);
  }
#else
  // X = S after G^-1: the rigid inverse (rows R^T, translation -t R^T) scaled per column.
  float x[4][4];
  for (int i = 0; i < 3; ++i) {
    for (int k = 0; k < 3; ++k) x[i][k] = r[k][i] * e->global_scale[k];
    x[i][3] = 0.0f;
  }
  // Takes a rest-pose vertex to the element's origin and then scales it. Without rotation, t[0] =
  // 10 and a scale of 2 give -20, so a vertex at 12 ends at 24 - 20 = 4, twice its distance of 2
  // from the element.
  for (int k = 0; k < 3; ++k) x[3][k] = -(t[0] * r[k][0] + t[1] * r[k][1] + t[2] * r[k][2]) * e->global_scale[k];
  x[3][3] = 1.0f;

  // ma = W after X.
  float w[4][4];
  // A copy is needed, since each result row uses all rows of the old matrix.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) w[i][j] = ma.mat[i][j];
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) {
      ma.mat[i][j] = x[i][0] * w[0][j] + x[i][1] * w[1][j] + x[i][2] * w[2][j] + x[i][3] * w[3][j];
    }
  }
#endif
}

void* PaElemRef::operator new[](std::size_t size) noexcept {
  return size > kQeMaxRequest ? nullptr : QeGetMem(static_cast<u32>(size), MEM_ELEM, "PaElemRef");
}
void PaElemRef::operator delete[](void* p) noexcept { QeFreeMem(p); }

// ---- PaNode ---------------------------------------------------------------------------------

const QeRuntimeClass PaNode::classPaNode = {"PaNode", sizeof(PaNode), &QeElemObject::classQeElemObject};
const QeRuntimeClass* PaNode::GetRuntimeClass() const { return &classPaNode; }

// The node's own next is not reset, so it should arrive with nothing linked after it.
void PaNode::Append(PaNode** head) {
  if (!*head) {
    *head = this;
    return;
  }
  PaNode* tail = (*head)->GetTail();
  tail->next = this;
  prev = tail;
}

void PaNode::Delete(PaNode** head) {
  // No neighbours is taken to mean the only node of the list, so the head is emptied. The node
  // must therefore really be in the list given. Its own links are not cleared.
  if (!prev && !next) {
    *head = nullptr;
  } else if (!prev) {
    *head = next;
    next->prev = nullptr;
  } else if (!next) {
    prev->next = nullptr;
  } else {
    prev->next = next;
    next->prev = prev;
  }
}

PaNode* PaNode::GetTail() {
  PaNode* n = this;
  while (n->next) n = n->next;
  return n;
}

// Only x, y and z count; w is ignored.
float VectorLength(const float v[4]) { return LU_Sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }
