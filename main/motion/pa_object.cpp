/*
 * Keeps one matrix per skeleton element and works out points on the posed model from them.
 * ConnectSKD sizes the element arrays and has to come first, since the element count stays zero
 * without it and the matrix code then returns early. UpdateMotion has the pose written into the
 * caller's element buffer; the full matrix pass turns that buffer into world matrices, parents
 * before children, and ends by folding the inverse rest pose into them. The point getters
 * therefore multiply the rest matrix back in. Look-at reads these matrices but turns elements only
 * in the buffer, so its effect shows after the next matrix pass.
 */
#include "main/motion/pa_object.h"

#include <cmath>
#include <cstring>
#include <new>

#include "console/vu0/vu0.h"
#include "main/core/diag.h"
#include "main/core/kernel_config.h"
#include "main/motion/osm.h"
#include "main/net/sys_ps2/sys_ps2.h"
#include "main/render/db.h"

namespace {

// "オブジェクトに関連付けたOSMデータが、最大個数を超えました。\n"
const char kTooManyOsm[] =
    "\x83I\x83u\x83W\x83" "F\x83N\x83g\x82\xC9\x8A\xD6\x98" "A\x95t\x82\xAF\x82\xBDOSM\x83" "f"
    "\x81[\x83^\x82\xAA\x81" "A\x8D\xC5\x91\xE5\x8C\xC2\x90\x94\x82\xF0\x92\xB4\x82\xA6\x82\xDC"
    "\x82\xB5\x82\xBD\x81" "B\n";

using Mat = float[4][4];

// The size is taken from the type Mat: both parameters are really pointers here, so sizeof out
// would copy only a pointer's worth of bytes.
void copyMat(Mat out, const Mat in) { std::memcpy(out, in, sizeof(Mat)); }

// out = a after b.
void after(Mat out, const Mat a, const Mat b) { sceVu0MulMatrix(out, a, b); }

// x, y, z scaled to unit length (w kept); a zero vector stays zero.
void normalise3(float v[4]) {
  const float len = VectorLength(v);
  // Written as a negated test so that a length that is not a number also leaves the vector alone.
  if (!(len > 0.0f)) return;
  for (int i = 0; i < 3; ++i) v[i] /= len;
}

void sub3(float out[4], const float a[4], const float b[4]) {
  for (int i = 0; i < 3; ++i) out[i] = a[i] - b[i];
  out[3] = 0.0f;
}

// The rest matrix of element e (model space).
void restMatrix(PaSKD* skd, int e, Mat m) { skd->GetGlobalMatrix(e, m); }

}  // namespace

const QeRuntimeClass PaObject::classPaObject = {"PaObject", sizeof(PaObject), &PaNode::classPaNode};
const QeRuntimeClass* PaObject::GetRuntimeClass() const { return &classPaObject; }

PaObject::PaObject() {
  for (auto& p : colli_posprev) {
    p[0] = p[1] = p[2] = 0.0f;
    p[3] = 1.0f;
  }
  const int n = config.boot_mode == 1 ? kOsmSlotsBoot1 : kOsmSlots;
  // The block is raw memory, so the slots are constructed in place. If the request fails, nbslot_
  // stays 0 and ConnectOSM refuses the first part.
  void* block = QeGetMem(static_cast<u32>(n * sizeof(PaOsmWork)), MEM_ELEM, "PaOsmWork");
  if (block) {
    osm_work = static_cast<PaOsmWork*>(block);
    for (int i = 0; i < n; ++i) new (&osm_work[i]) PaOsmWork();
    nbslot_ = n;
  }
}

PaObject::~PaObject() {
  if (osm_work) {
    // Slots built with placement new need their destructors called by hand before the raw block
    // goes back.
    for (int i = 0; i < nbslot_; ++i) osm_work[i].~PaOsmWork();
    QeFreeMem(osm_work);
    osm_work = nullptr;
  }
  if (skd_res) {
    if (QeResource* m = skd_res->GetMaster())
      if (QeResourceFile* f = m->GetParent()) f->Release();
  }
  delete[] elempos;
  if (elemActiveFlg) QeFreeMem(elemActiveFlg);
}

// ---- connection and parts -------------------------------------------------------------------

void PaObject::ConnectSKD(QeSkdRes* res) {
  // A second skeleton replaces the first one's arrays rather than leaking them.
  delete[] elempos;
  // The old arrays and the count are cleared before the skeleton is looked up, so a missing one
  // leaves an object with no elements rather than dangling pointers.
  elempos = nullptr;
  if (elemActiveFlg) QeFreeMem(elemActiveFlg);
  elemActiveFlg = nullptr;
  nbelem_ = 0;
  skd_res = res;
  PaSKD* skd = GetSkdp();
  if (!skd) return;
  const int n = skd->GetNbElem();
  elempos = new PaElemRef[static_cast<u32>(n)];
  elemActiveFlg = static_cast<u8*>(QeGetMem(static_cast<u32>(n), MEM_WORK, "elemActiveFlg"));
  // PaElemRef's own operator new[] returns null instead of throwing, so this test does catch a
  // failed allocation. Both arrays are given up together.
  if (!elempos || !elemActiveFlg) {
    WarningPrintf("PaObject: no memory for the matrices of %d elements\n", n);
    delete[] elempos;
    elempos = nullptr;
    if (elemActiveFlg) QeFreeMem(elemActiveFlg);
    elemActiveFlg = nullptr;
    return;
  }
  // The count has to be set before the weapon joints are looked up: GetElemBaseNo answers 0 for an
  // element number at or beyond nbelem_, and element 0 would be flagged in their place.
  nbelem_ = n;
  std::memset(elemActiveFlg, 0, static_cast<u32>(n));
  elemActiveFlg[GetElemBaseNo(EID_L_WEPON_JOINT)] = 1;
  elemActiveFlg[GetElemBaseNo(EID_R_WEPON_JOINT)] = 1;
  if (n > kMaxDrawElem && !warned_big_) {
    warned_big_ = true;
    WarningPrintf("PaObject: skeleton of %d elements; elements from %d on draw with element 0\n",
                  n, kMaxDrawElem);
  }
}

void PaObject::ConnectOSM(QeResource* res, QeResourceFile* rf) {
  if (nbosm >= nbslot_) {
    ErrNoSet(__FILE__, __LINE__);
    err_print("%s", kTooManyOsm);
    return;
  }
  PaOsmWork& w = osm_work[nbosm];
  w.osm_res = res;
  w.resf = rf;
  // Called for its side effect: with a skeleton connected it sets the part's active-element flags
  // now. Otherwise it returns null and a later GetOsmp does that work.
  GetOsmp(nbosm);
  ++nbosm;
}

PaOsmWork* PaObject::GetOsmWork(int no) {
  return no >= 0 && no < nbslot_ ? &osm_work[no] : nullptr;
}

PaOSM* PaObject::GetOsmp(int no) {
  PaOsmWork* w = GetOsmWork(no);
  if (!w || !w->osm_res) return nullptr;
  if (w->is_init == 1) return w->GetOsmp_();
  PaSKD* skd = GetSkdp();
  if (!skd || nbelem_ < 1) return nullptr;
  PaOSM* osm = w->GetOsmp_();
  if (!osm) return nullptr;
  osm->SetupActiveFlg(elemActiveFlg, skd);
  w->is_init = 1;
  return osm;
}

QeResourceFile* PaObject::GetOsmResFile(int no) {
  PaOsmWork* w = GetOsmWork(no);
  return w ? w->resf : nullptr;
}

u32 PaObject::GetOsmResId(int no) {
  PaOsmWork* w = GetOsmWork(no);
  return w ? w->GetResId() : 0;
}

void PaObject::IsHideOsm(int no, char f) {
  if (PaOsmWork* w = GetOsmWork(no)) w->is_hide = f;
}

PaSKD* PaObject::GetSkdp() {
  if (!skd_res) return nullptr;
  QeResource* m = skd_res->GetMaster();
  // The master is checked for its runtime class before the cast, so a resource of another kind
  // counts as no skeleton.
  if (!m || !m->IsKindOf(&QeSkdRes::classQeSkdRes)) return nullptr;
  return static_cast<QeSkdRes*>(m)->GetSkd();
}

// Flags are only set here, never cleared, so the rules matched by several parts add up. For
// example, parts number 1 with type 5 gives 0x8E, binary 10001110, which sets flags 1, 2, 3 and 7.
void PaObject::ControlHideGroupParts() {
  struct Rule {
    int parts_no, type_no;
    u8 flags;  // bit g: hide-group flag g
  };
  static constexpr Rule kRules[] = {
      {1, 2, 0x02}, {1, 3, 0x06}, {1, 4, 0x0E}, {1, 5, 0x8E},
      {3, 2, 0x10}, {5, 2, 0x40}, {6, 2, 0x20},
  };
  for (int i = 0; i < nbosm; ++i) {
    PaOSM* osm = osm_work[i].GetOsmp_();
    PaModelHd* hd = osm ? osm->GetModelHd() : nullptr;
    if (!hd) continue;
    for (const Rule& r : kRules) {
      if (r.parts_no != hd->GetPartsNo() || r.type_no != hd->GetTypeNo()) continue;
      for (int g = 0; g < 8; ++g)
        if (r.flags & (1u << g)) is_hidegroup[g] = 1;
    }
  }
}

void PaObject::HideModelProc(VmActor* actor) {
  for (int i = 0; i < nbosm; ++i) {
    PaOSM* osm = GetOsmp(i);
    if (osm && !osm->GetIsHide()) osm->HideModelProc(actor);
  }
}

// ---- pose and matrices ----------------------------------------------------------------------

void PaObject::UpdateMotion(VmActor*, PaElem* ebuf) {
  if (nbelem_ < 1 || !ebuf) return;
  // Status bit 2 records that a pose has been calculated. Until it is set, GetElem answers with
  // the object's position for the points that need a matrix.
  if (motionMan.CalcMotion(ebuf, nbelem_, elemActiveFlg) == 1) status |= 2;
}

// The rotations do not commute, so the order Z, Y, X is part of the result. The position is added
// to row 3 last and is therefore not rotated. The object's scale does not enter this matrix.
void PaObject::GetWorldMatrix(float wmtx[4][4]) {
  sceVu0UnitMatrix(wmtx);
  sceVu0RotMatrixZ(wmtx, wmtx, rot[2]);
  sceVu0RotMatrixY(wmtx, wmtx, rot[1]);
  sceVu0RotMatrixX(wmtx, wmtx, rot[0]);
  for (int i = 0; i < 3; ++i) wmtx[3][i] += pos[i];
}

// On entry elempos[no] holds the local matrix and elempos[pno] a finished world matrix; on return
// elempos[no] is in world space. Calling this twice for one element would apply the parent twice.
// Scale is not put into the rotation rows: it gathers in global_scale and moves only the offset.
// With a parent scale of 2, an own scale of 1.5 becomes 3 and a local offset of 10 becomes 20.
void PaObject::CalcLocalWorldMatrix(int no, int pno, PaElem* ebuf, int) {
  PaElem& e = ebuf[no];
  Mat& m = elempos[no].ma.mat;  // the element's local matrix, from the pass's first step
  if (pno < 0) {
    // A second root: placed like the first, with nothing above it to scale it.
    for (int k = 0; k < 4; ++k) e.global_scale[k] = e.scale[k];
  } else {
    const PaElem& p = ebuf[pno];
    for (int k = 0; k < 4; ++k) e.global_scale[k] = e.scale[k] * p.global_scale[k];
    for (int k = 0; k < 3; ++k) m[3][k] *= p.global_scale[k];
    Mat out;
    after(out, elempos[pno].ma.mat, m);
    copyMat(m, out);
  }
  // Widens the box around the element origins. Only elements placed by this method count, so
  // element 0 is not among them.
  for (int k = 0; k < 4; ++k) {
    if (m[3][k] < min[k]) min[k] = m[3][k];
    if (m[3][k] > max[k]) max[k] = m[3][k];
  }
}

void PaObject::GetElemWorldMatrix(float wmtx[4][4], PaElem* ebuf, int is_constrain, int wep0_eno,
                                  int wep1_eno) {
  min[0] = min[1] = min[2] = 256.0f;
  max[0] = max[1] = max[2] = -256.0f;
  min[3] = max[3] = 1.0f;
  PaSKD* skd = GetSkdp();
  const int n = nbelem_;
  if (!skd || n < 1 || !ebuf) return;
  // All local matrices are written first, because CalcLocalWorldMatrix reads each one from elempos
  // and replaces it there.
  for (int i = 0; i < n; ++i) ebuf[i].GetMatrix(skd, i, elempos[i].ma.mat);
  {
    Mat out;
    after(out, wmtx, elempos[0].ma.mat);
    copyMat(elempos[0].ma.mat, out);
  }
  const int a = GetElemBaseNo(static_cast<u32>(wep0_eno));
  const int b = GetElemBaseNo(static_cast<u32>(wep1_eno));
  const int rj = GetElemBaseNo(EID_R_WEPON_JOINT);
  const int lj = GetElemBaseNo(EID_L_WEPON_JOINT);
  // Ascending order is needed: a child reads its parent's finished matrix and scale, so the parent
  // must have the lower number.
  for (int i = 1; i < n; ++i) {
    const int p = skd->GetParentNo(i);
    if (is_constrain) {
      // A held weapon and, through the parent's flag, everything below it is put off until the
      // weapon has been moved to its hand joint.
      const bool parent_off = p >= 0 && ebuf[p].is_disable_calc;
      if ((wep0_eno != -1 && i == a) || (wep1_eno != -1 && i == b) || parent_off) {
        ebuf[i].is_disable_calc = 1;
        continue;
      }
    }
    CalcLocalWorldMatrix(i, p, ebuf, 1);
  }
  if (is_constrain) {
    // The weapon elements take over the joints' world matrices whole. This has to happen before
    // their children are placed and before the inverse rest pose is folded in.
    if (wep0_eno != -1) elempos[a] = elempos[rj];
    if (wep1_eno != -1) elempos[b] = elempos[lj];
    for (int i = 1; i < n; ++i) {
      if (!ebuf[i].is_disable_calc) continue;
      const int p = skd->GetParentNo(i);
      if (i == a || i == b) {
        // The weapon's matrix is already final, so only its scale is worked out, and that still
        // comes from its skeleton parent and not from the joint.
        for (int k = 0; k < 4; ++k)
          ebuf[i].global_scale[k] = (p >= 0 ? ebuf[p].global_scale[k] : 1.0f) * ebuf[i].scale[k];
      } else {
        CalcLocalWorldMatrix(i, p, ebuf, 0);
      }
    }
  }
  // A separate loop, since the children above needed their parents' plain world matrices. From
  // here on elempos holds skinning matrices.
  for (int i = 0; i < n; ++i) {
    const PaGlobalSkeleton g = skd->GetGlobalSkeleton(i);
    elempos[i].MultiInvGlobalMatrix(skd, &g, &ebuf[i]);
  }
}

// Places one element by first recursing to its root, so only the elements on that chain are
// written. Each step goes to a lower number, which ends the recursion. The results are plain world
// matrices, without the inverse rest pose.
void PaObject::GetElemWorldMatrix(int no, float wmtx[4][4], PaElem* ebuf) {
  PaSKD* skd = GetSkdp();
  if (!skd || no < 0 || no >= nbelem_ || !ebuf) return;
  Mat l;
  ebuf[no].GetMatrix(skd, no, l);
  const int p = skd->GetParentNo(no);
  if (p < 0 || p >= no) {  // parents come before their children in a checked skeleton
    after(elempos[no].ma.mat, wmtx, l);
    return;
  }
  GetElemWorldMatrix(p, wmtx, ebuf);
  for (int k = 0; k < 4; ++k) ebuf[no].global_scale[k] = ebuf[p].global_scale[k] * ebuf[no].scale[k];
  for (int k = 0; k < 3; ++k) l[3][k] *= ebuf[p].global_scale[k];
  after(elempos[no].ma.mat, elempos[p].ma.mat, l);
}

// Folds the inverse rest pose into the chain from element no up to its root, the step the
// single-element GetElemWorldMatrix leaves out. The matrices are changed in place, so a second
// call on the same chain would apply the inverse again.
void PaObject::GetElemWorldMatrix_MulScaleInvGlobalMat(int no, float[4][4], PaElem* ebuf) {
  PaSKD* skd = GetSkdp();
  if (!skd || !ebuf) return;
  for (int e = no, steps = 0; e >= 0 && e < nbelem_ && steps < PaSKD::kMaxElem; ++steps) {
    const PaGlobalSkeleton g = skd->GetGlobalSkeleton(e);
    elempos[e].MultiInvGlobalMatrix(skd, &g, &ebuf[e]);
    const int p = skd->GetParentNo(e);
    if (p >= e) break;
    e = p;
  }
}

// ---- element points and spheres -------------------------------------------------------------

int PaObject::GetElemBaseNo(u32 index) {
  PaSKD* skd = GetSkdp();
  // The index is unsigned, so a caller's -1 becomes a huge number and fails the range test. The
  // answer 0 means either element 0 or no such point.
  if (!skd || index >= PaSKD::kEidNum) return 0;
  const int e = skd->GetEid(static_cast<int>(index)).elemno;
  return e < nbelem_ ? e : 0;
}

int PaObject::GetElem(u32 index, float* fv) {
  PaSKD* skd = GetSkdp();
  if (!skd || nbelem_ < 1 || index >= PaSKD::kEidNum) {
    std::memcpy(fv, pos, sizeof pos);
    return 0;
  }
  const PaEid eid = skd->GetEid(static_cast<int>(index));
  if (index == EID_NAME) {
    // This point hangs on the object's position and needs no pose. The offset is in hundredths: a
    // trans of 150 with a scale of 2 gives 3 units.
    for (int k = 0; k < 3; ++k) fv[k] = pos[k] + scale * (eid.trans[k] * 0.01f);
    fv[3] = pos[3];
    return 1;
  }
  if (!(status & 2)) {
    std::memcpy(fv, pos, sizeof pos);
    return 0;
  }
  Mat m;
  GetEidMatrix(index, m);
  std::memcpy(fv, m[3], 4 * sizeof(float));
  return 1;
}

void PaObject::GetElemLocal(u32 index, float* fv) {
  // When GetElem falls back to the object's position, the difference below comes out as zero.
  GetElem(index, fv);
  for (int k = 0; k < 3; ++k) fv[k] -= pos[k];
}

void PaObject::GetEidMatrix(u32 index, float ma[4][4]) {
  PaSKD* skd = GetSkdp();
  sceVu0UnitMatrix(ma);
  if (!skd || nbelem_ < 1 || index >= PaSKD::kEidNum) return;
  const PaEid eid = skd->GetEid(static_cast<int>(index));
  const int e = GetElemBaseNo(index);
  Mat off, rest, t;
  eid.GetMatrix(off);
  restMatrix(skd, e, rest);
  // The offset is applied first, then the rest matrix, then the skinning matrix. The rest matrix
  // cancels the inverse inside the skinning matrix, which leaves the element's world placement.
  after(t, rest, off);
  after(ma, elempos[e].ma.mat, t);
}

void PaObject::GetColliObjPos(int cno, float* fv) {
  PaSKD* skd = GetSkdp();
  if (!skd || nbelem_ < 1 || cno < 0 || cno >= static_cast<int>(PaSKD::kColliObjNum)) {
    std::memcpy(fv, pos, sizeof pos);
    return;
  }
  const PaColliObj c = skd->GetColliObjTab(cno);
  // A sphere tied to an element outside the skeleton is attached to element 0.
  const int e = c.elemno >= 0 && c.elemno < nbelem_ ? c.elemno : 0;
  Mat off, rest, t, m;
  c.GetMatrix(off);
  restMatrix(skd, e, rest);
  after(t, rest, off);
  after(m, elempos[e].ma.mat, t);
  std::memcpy(fv, m[3], 4 * sizeof(float));
}

void PaObject::GetTargetableElemPos(int no, float* fv, float m[4][4]) {
  PaSKD* skd = GetSkdp();
  if (!skd || no < 0 || no >= nbelem_) {
    std::memcpy(fv, pos, sizeof pos);
    return;
  }
  Mat rest, t, p;
  restMatrix(skd, no, rest);
  after(t, elempos[no].ma.mat, rest);
  after(p, m, t);
  // Perspective division: a row 3 of (8, 4, 2, 2) gives (4, 2, 1), and the undivided w of 2 is
  // kept in fv[3].
  for (int k = 0; k < 3; ++k) fv[k] = p[3][k] / p[3][3];
  fv[3] = p[3][3];
}

void PaObject::GetPos(float* fv) const { std::memcpy(fv, pos, sizeof pos); }
void PaObject::SetPos(const float* fv) { std::memcpy(pos, fv, sizeof pos); }
void PaObject::SetRot(const float* fv) { std::memcpy(rot, fv, sizeof rot); }
void PaObject::SetVec(const float* fv) { std::memcpy(vec, fv, sizeof vec); }

// ---- look-at --------------------------------------------------------------------------------

int PaObject::LookAtLimit(float* fv2, const float* zd, const float* fv1, const PaElemLimit* lim) {
  // The frame whose z axis is zd: x = (0, 1, 0) x z normalised, y = z x x.
  float z[4] = {zd[0], zd[1], zd[2], 0.0f};
  float x[4] = {z[2], 0.0f, -z[0], 0.0f};  // (0, 1, 0) x z
  normalise3(x);
  const float y[4] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0], 0};
  float v[3] = {2.0f * (fv1[0] * x[0] + fv1[1] * x[1] + fv1[2] * x[2]),
                2.0f * (fv1[0] * y[0] + fv1[1] * y[1] + fv1[2] * y[2]),
                2.0f * (fv1[0] * z[0] + fv1[1] * z[1] + fv1[2] * z[2])};
  // Zero radii are replaced by a small one so that the ratio k stays defined.
  const float ra = lim->ra == 0.0f ? 0.001f : lim->ra;
  const float rb = lim->rb == 0.0f ? 0.001f : lim->rb;
  float r, k;
  const bool wide = ra > rb;
  // The narrower axis is stretched by k, which turns the ellipse into a circle of radius r. With
  // ra 2, rb 1 and dis 4, the direction (0, 0.6, 0.8) lands at height 6, is pulled back to 2 and
  // then divided by k to give 1, which is rb. The doubling of v cancels in the division by v[2].
  if (wide) {
    r = ra;
    k = ra / rb;
    v[1] *= k;
  } else {
    r = rb;
    k = rb / ra;
    v[0] *= k;
  }
  // A direction pointing sideways or backwards keeps its side but is projected with a small
  // positive depth, which also avoids a division by zero.
  const float div = v[2] <= 0.0f ? 0.01f : v[2];
  const float px = v[0] * lim->dis / div, py = v[1] * lim->dis / div;
  if (std::sqrt(px * px + py * py) <= r) {
    std::memcpy(fv2, fv1, 4 * sizeof(float));
    return 0;
  }
  const double ang = std::atan2(static_cast<double>(py), static_cast<double>(px));
  float o[3] = {static_cast<float>(r * std::cos(ang)), static_cast<float>(r * std::sin(ang)), lim->dis};
  if (wide) o[1] /= k;
  else o[0] /= k;
  float out[4] = {o[0] * x[0] + o[1] * y[0] + o[2] * z[0], o[0] * x[1] + o[1] * y[1] + o[2] * z[1],
                  o[0] * x[2] + o[1] * y[2] + o[2] * z[2], 0.0f};
  normalise3(out);
  std::memcpy(fv2, out, sizeof out);
  return 1;
}

void PaObject::LookAt(float* fv, PaElem* ebuf, int stat) {
  PaSKD* skd = GetSkdp();
  if (!skd || nbelem_ < 1 || !ebuf) return;
  alignas(16) float a[4], b[4], d0[4], c[4], e[4];
  GetElem(EID_NECK, a);
  GetElem(EID_LOOK_AT, b);
  if (stat == G_NOR_PLOOVER) b[1] -= 1.0f;
  sub3(d0, b, a);
  normalise3(d0);
  sub3(c, lookat_pos, a);
  const float len = VectorLength(c);
  normalise3(c);
  sub3(e, fv, a);
  normalise3(e);
  // Each round mixes in 1/32 of the wanted direction, so for small angles about 22 rounds cover
  // half the way. With a count of 0 the gaze stays where it was.
  for (int k = 0; k < qedb.neck; ++k) {
    for (int j = 0; j < 3; ++j) c[j] = e[j] * (1.0f / 32) + c[j] * (31.0f / 32);
    normalise3(c);
  }
  // The old distance from the neck is kept. lookat_pos[3] is left alone because it is the share of
  // the turn passed to SetQuatFromVector below.
  for (int j = 0; j < 3; ++j) lookat_pos[j] = a[j] + c[j] * len;

  const int levels = stat == G_NOR_PLOOVER || stat == G_SIT ? 1 : 2;
  static constexpr u32 kLevelEid[2] = {EID_NECK, EID_CHEST};
  PaFQuat q[2];
  bool on[2] = {false, false};
  for (int i = 0; i < levels; ++i) {
    const PaElemLimit lim = skd->GetElemLimitTab(i);
    // Two zero radii switch this level off, and c goes on unchanged to the next.
    if (lim.ra == 0.0f && lim.rb == 0.0f) continue;
    on[i] = true;
    LookAtLimit(e, d0, c, &lim);
    q[i].SetQuatFromVector(d0, e, lookat_pos[3]);
    alignas(16) float t[4];
    q[i].RotVector(t, c);
    std::memcpy(c, t, sizeof t);
  }
  for (int i = 0; i < levels; ++i) {
    if (!on[i]) continue;
    const int el = GetElemBaseNo(kLevelEid[i]);
    const int p = skd->GetParentNo(el);
    if (p < 0 || p >= nbelem_) continue;
    PaFQuat rq;
    skd->GetGlobalQRot(p, &rq);
    Mat r, m;
    rq.GetMatrix(r);
    // The matrix in elempos has the inverse rest pose folded in, so the parent's rest rotation is
    // multiplied back to get its world rotation.
    after(m, elempos[p].ma.mat, r);
    m[3][0] = m[3][1] = m[3][2] = 0.0f;
    // SetQuatFromMat adds this entry to the trace, so it has to be exactly 1.
    m[3][3] = 1.0f;
    PaFQuat qp;
    qp.SetQuatFromMat(m);
    PaFQuat qpi = qp;
    qpi.inverse();
    // The turn was found in world space; wrapping it between the parent's inverse rotation and its
    // rotation expresses it in the parent's space, where qrot applies.
    const PaFQuat turn = qpi * q[i] * qp;
    ebuf[el].qrot = turn * ebuf[el].qrot;
  }
}
