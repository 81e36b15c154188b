// Effect elements: construction with the generator's lists, the life step, view-space
// position and depth, the local matrix, turning ahead, screen matrices, hiding.
#include "main/effect/elem.h"

#include <cmath>
#include <cstring>

#include "console/vu0/vu0.h"
#include "main/effect/effect_internal.h"
#include "main/render/db.h"

// Runs one effect element from birth to deletion. The constructor and destructor tie it to its
// generator's lists. Each frame one of the move steps counts its life down through ExecTag, which
// also runs the generator's idle codes and may delete the element, then CalcTrans finds the
// view-space position and depth. CalcMatrix and CalcRotAhead build the local matrix from that
// frame's pos, rot and scale. GetScreenMatrix later joins local_mtx and trans_pos with the camera
// rotation, so it relies on the move step and on PreCalcCamera having run first.
const QeRuntimeClass QeElem::classQeElem = {"QeElem", sizeof(QeElem), &QeSortElem::classQeSortElem};
const QeRuntimeClass* QeElem::GetRuntimeClass() const { return &classQeElem; }

MATRIX QeElem::disable_cam_x_mtx;
MATRIX QeElem::disable_cam_y_mtx;
MATRIX QeElem::disable_cam_yx_mtx;

namespace {

void copyMatrix(float (*dst)[4], const float (*src)[4]) { std::memcpy(dst, src, 64); }

}  // namespace

// AddElem receives the element before a derived kind's constructor body has run, so a virtual call
// made from there reaches the QeElem version.
QeElem::QeElem(QeGenerater* gen) : QeSortElem(0.0f) {
  local_mtx.Unit();
  document = gen;
  if (gen) {
    model = gen->GetModel();
    gen->AddElem(this);
  }
  ++QeGenerater::sys_generated_num;
}

// Both document pointers are cleared before the generators are told, so code reached from SubElem
// or SubAttachElem sees an element that is already detached. The child likewise loses its
// parent_elem link before KillAll runs.
QeElem::~QeElem() {
  QeGenerater* d = document;
  QeGenerater* ad = attach_document;
  document = nullptr;
  attach_document = nullptr;
  if (d) d->SubElem(this);
  if (ad) ad->SubAttachElem(this);
  if (QeGenerater* c = child) {
    child = nullptr;
    c->parent_elem = nullptr;
    bool gone = false;
    if (c->IsNever()) {
      c->KillAll(nullptr);
      gone = c->SubRef() != 0;  // its last reference: the clone is gone, not to be touched again
    }
    if (!gone) c->SubRef();
  }
}

void QeElem::SetAttachDocument(QeGenerater* gen) {
  attach_document = gen;
  if (gen) gen->AddAttachElem(this);
}

// The offset comes from the virtual runtime class, so the call is valid only once the object is
// fully constructed: inside a base constructor it would give the base kind's smaller size.
u8* QeElem::GetWork() { return reinterpret_cast<u8*>(this) + GetRuntimeClass()->size; }

// An attach document ends the search even when its own ref_mtx is null; the document is not tried
// after it. Callers test this result for null before they read the fit scales.
float (*QeElem::GetRefMatrix())[4] {
  if (ref_mtx) return reinterpret_cast<float(*)[4]>(ref_mtx);
  if (attach_document) return attach_document->ref_mtx;
  return document ? document->ref_mtx : nullptr;
}

const float* QeElem::GetFitPosScale() {
  // The own block is laid out as 64 bytes of matrix, 16 of position scale at offset 64 and 16 of
  // model scale at offset 80, 96 in all.
  if (ref_mtx) return reinterpret_cast<const float*>(ref_mtx + 64);
  if (attach_document) return attach_document->fit_pos_scale;
  return document ? document->fit_pos_scale : nullptr;
}

const float* QeElem::GetFitModelScale() {
  if (ref_mtx) return reinterpret_cast<const float*>(ref_mtx + 80);
  if (attach_document) return attach_document->fit_model_scale;
  return document ? document->fit_model_scale : nullptr;
}

int QeElem::IsNever() { return document ? document->IsNever() : 0; }

float QeElem::GetCameraDistance() {
  // An element behind the camera counts as distance 0. trans_pos is the value left by the last
  // CalcTrans.
  if (trans_pos.z < 0.0f) return 0.0f;
  return QeLength(trans_pos.data());
}

// ---- The life step -------------------------------------------------------------------------

int QeElem::ExecTag() {
  // An org_life of 0 means no countdown: such an element is not ended here.
  if (org_life != 0) {
    life -= qedb.neck;
    if (life <= 0) {
      if (document) document->ElemDie(this);
      // life is tested again because ElemDie is handed the element and can raise it; a positive
      // value keeps the element going.
      if (life <= 0) {
        if (status & elem_status::live_with_child) {
          // Holding life at 0 keeps the element until its child's reference count falls below 2.
          // Until then the expiry branch, ElemDie included, is entered again on later frames.
          life = 0;
          if (child && child->ref_cnt < 2) {
            // After this delete no member may be touched; the 1 tells the move steps to return at
            // once.
            delete this;
            return 1;
          }
        } else {
          delete this;
          return 1;
        }
      }
    }
  }
  if (!document) return 0;
  if ((org_life == 0 || document->IsNever()) && document->is_tracking()) document->Tracking(GetRefMatrix());
  document->ElemIdle(this);
  return 0;
}

// The old position is saved before ExecTag because the idle codes change pos, and CalcRotAhead
// needs the difference. An element that is clipped or behind the camera skips the matrix work,
// leaving refresh_matrix set for a later frame.
int QeElem::OnMove() {
  float prev[4];
  std::memcpy(prev, pos.data(), sizeof prev);
  if (ExecTag()) return 1;
  CalcTrans();
  if (alpha_clip == 0.0f) return 0;
  if (trans_pos.z < 0.0f) {
    alpha_clip = 0.0f;
    return 0;
  }
  CalcMatrix();
  CalcRotAhead(prev);
  return 0;
}

// Unlike OnMove, this has no test for an origin behind the camera, so such an element keeps its
// alpha_clip and still gets its matrix.
int QeElem::VumOnMove() {
  float prev[4];
  std::memcpy(prev, pos.data(), sizeof prev);
  if (ExecTag()) return 1;
  CalcTrans();
  if (alpha_clip == 0.0f) return 0;
  CalcMatrix();
  CalcRotAhead(prev);
  return 0;
}

int QeElem::VuOnMove() {
  if (ExecTag()) return 1;
  CalcTrans();
  if (alpha_clip == 0.0f) return 0;
  CalcMatrix();
  // The translation is written after CalcMatrix, which zeroes that row whenever it rebuilds. It
  // stays in the reference matrix's space, with only the fit scale applied.
  if (GetRefMatrix()) {
    const float* s = GetFitPosScale();
    local_mtx.mat[3][0] = pos.x * s[0];
    local_mtx.mat[3][1] = pos.y * s[1];
    local_mtx.mat[3][2] = pos.z * s[2];
  } else {
    local_mtx.mat[3][0] = pos.x;
    local_mtx.mat[3][1] = pos.y;
    local_mtx.mat[3][2] = pos.z;
  }
  return 0;
}

int QeElem::NoDrawOnMove() {
  if (ExecTag()) return 1;
  CalcTrans();
  return 0;
}

// ---- Positions and matrices ------------------------------------------------------------------------

void QeElem::GetWorldPos(float* out) {
  float (*r)[4] = GetRefMatrix();
  if (!r) {
    std::memcpy(out, pos.data(), 16);
    return;
  }
  const float* s = GetFitPosScale();
  // pos.w is passed through unchanged; it has to be 1 for the matrix translation to count in full.
  sceVu0FVECTOR p = {pos.x * s[0], pos.y * s[1], pos.z * s[2], pos.w};
  sceVu0ApplyMatrix(out, r, p);
}

void QeElem::CalcTrans() {
  if (status & elem_status::cam_trans_disable) {
    if (status & elem_status::cam_rot_disable) {
      trans_pos = pos;
    } else {
      sceVu0ApplyMatrix(trans_pos.data(), qedb.camera_rot.mat, pos.data());
    }
  } else if (status & elem_status::cam_angle_disable) {
    // Only the origin of the reference matrix goes through the camera; pos is then added along the
    // view axes. With the origin at view (0, 0, 100) and pos (5, 0, 0) the result is (5, 0, 100),
    // whichever way the camera is turned.
    sceVu0FVECTOR o = {0.0f, 0.0f, 0.0f, 1.0f};
    float (*r)[4] = GetRefMatrix();
    if (r) std::memcpy(o, r[3], sizeof o);
    sceVu0ApplyMatrix(trans_pos.data(), qedb.camera.mat, o);
    trans_pos.x += pos.x;
    trans_pos.y += pos.y;
    trans_pos.z += pos.z;
  } else {
    sceVu0FVECTOR w;
    GetWorldPos(w);
    sceVu0ApplyMatrix(trans_pos.data(), qedb.camera.mat, w);
  }
  if (status & elem_status::z_absolute) {
    depth = z_offset;
  } else {
    depth = trans_pos.z + z_offset;
  }
  // This bit overrides z_absolute. With view z 300 and z_offset 50, depth is 350 normally, 50 with
  // z_absolute and 10350 with this bit. alpha_clip_depth keeps the plain 300.
  if (status & elem_status::z_absolute_offset) depth = trans_pos.z + z_offset + 10000.0f;
  alpha_clip_depth = trans_pos.z;
}

void QeElem::CalcMatrix() {
  // An element that takes its matrix from the document rebuilds on each call, even with
  // refresh_matrix at 0.
  const bool follows = !ref_mtx && document && document->ref_mtx;
  if (!refresh_matrix && !follows) return;
  refresh_matrix = 0;
  sceVu0FMATRIX s;
  sceVu0UnitMatrix(s);
  float sx = scale.x, sy = scale.y, sz = scale.z;
  if (document && document->attach_data.fit_model_mode() != 0) {
    if (const float* f = GetFitModelScale()) sx *= f[0], sy *= f[1], sz *= f[2];
  }
  s[0][0] = sx, s[1][1] = sy, s[2][2] = sz;
  sceVu0FMATRIX r;
  sceVu0UnitMatrix(r);
  if (status & elem_status::on_xyz_rot) {
    if (rot.x != 0.0f) sceVu0RotMatrixX(r, r, rot.x);
    if (rot.y != 0.0f) sceVu0RotMatrixY(r, r, rot.y);
    if (rot.z != 0.0f) sceVu0RotMatrixZ(r, r, rot.z);
  } else {
    sceVu0FMATRIX unit;
    sceVu0UnitMatrix(unit);
    LU_Vu0RotMatrix(r, unit, rot.data());
  }
  // The right-hand matrix acts first. For a quarter turn about z and scale (2, 1, 1), the point
  // (1, 0, 0) ends at (0, 1, 0) with on_rot_scale, turned and then scaled, and at (0, 2, 0)
  // without it.
  if (status & elem_status::on_rot_scale) {
    sceVu0MulMatrix(local_mtx.mat, s, r);
  } else {
    sceVu0MulMatrix(local_mtx.mat, r, s);
  }
  local_mtx.mat[3][0] = local_mtx.mat[3][1] = local_mtx.mat[3][2] = 0.0f;
  local_mtx.mat[3][3] = 1.0f;
}

namespace {

// (0, 0, 0) rows normalised, translation dropped.
void normalisedRotation(float (*out)[4], const float (*m)[4]) {
  copyMatrix(out, m);
  for (int i = 0; i < 3; ++i) {
    sceVu0Normalize(out[i], out[i]);
    out[i][3] = 0.0f;
  }
  out[3][0] = out[3][1] = out[3][2] = 0.0f;
  out[3][3] = 1.0f;
}

}  // namespace

// Turns the local x axis along the movement (modes 1 and 2) or towards the camera eye (mode 3). It
// must follow CalcMatrix, since it multiplies onto local_mtx.
void QeElem::CalcRotAhead(const float* prev) {
  const u32 mode = GetRotAhead();
  if (mode == 0 || mode >= 4) return;
  sceVu0FMATRIX t;
  sceVu0UnitMatrix(t);
  float (*r)[4] = GetRefMatrix();
  if (mode == 3) {
    sceVu0FVECTOR c;
    effect_detail::CameraEye(c);
    // pos lies in the reference matrix's space, so the eye is brought into that space before the
    // two are subtracted.
    if (r) {
      sceVu0FMATRIX inv;
      sceVu0InversMatrix(inv, r);
      sceVu0ApplyMatrix(c, inv, c);
    }
    const float dx = c[0] - pos.x, dy = c[1] - pos.y, dz = c[2] - pos.z;
    const float h = std::sqrt(dx * dx + dz * dz);
    sceVu0RotMatrixZ(t, t, std::atan2(dy, h));
    sceVu0RotMatrixY(t, t, -std::atan2(dz, dx));
  } else {
    sceVu0FVECTOR d;
    const u32 kind = document ? document->AttachKind() : 0;
    sceVu0FMATRIX nr;
    const bool world = r && (kind == 3 || kind == 6);
    if (world) {
      const float* s = GetFitPosScale();
      // Both positions go through the current matrix, so its translation cancels and its own
      // motion does not count as movement. The inverse of the normalised rotation then turns the
      // difference back.
      sceVu0FVECTOR a = {prev[0] * s[0], prev[1] * s[1], prev[2] * s[2], 1.0f};
      sceVu0FVECTOR b = {pos.x * s[0], pos.y * s[1], pos.z * s[2], 1.0f};
      sceVu0ApplyMatrix(a, r, a);
      sceVu0ApplyMatrix(b, r, b);
      sceVu0FVECTOR dw = {b[0] - a[0], b[1] - a[1], b[2] - a[2], 0.0f};
      normalisedRotation(nr, r);
      sceVu0FMATRIX inv;
      sceVu0InversMatrix(inv, nr);
      sceVu0ApplyMatrix(d, inv, dw);
    } else {
      d[0] = pos.x - prev[0], d[1] = pos.y - prev[1], d[2] = pos.z - prev[2];
    }
    d[3] = 0.0f;
    if (status & elem_status::on_billboard) {
      sceVu0FVECTOR axis = {0.0f, 0.0f, -1.0f, 0.0f};
      sceVu0FMATRIX inv;
      if (world) {
        sceVu0FMATRIX cr;
        sceVu0MulMatrix(cr, qedb.camera_rot.mat, nr);
        sceVu0InversMatrix(inv, cr);
      } else if (document && document->NeedsActor() && r) {
        sceVu0FMATRIX rr, cr;
        copyMatrix(rr, r);
        rr[3][0] = rr[3][1] = rr[3][2] = 0.0f;
        sceVu0MulMatrix(cr, qedb.camera_rot.mat, rr);
        sceVu0InversMatrix(inv, cr);
      } else {
        copyMatrix(inv, qedb.camera_inv_rot.mat);
      }
      sceVu0FVECTOR v;
      sceVu0ApplyMatrix(v, inv, axis);
      v[3] = 0.0f;
      sceVu0FVECTOR row1, row0, zaxis = {0.0f, 0.0f, 1.0f, 0.0f};
      // The second row is at right angles to both the movement and the view axis, which keeps the
      // face towards the viewer. Movement (1, 0, 0) with view axis (0, 0, -1) gives (0, 1, 0).
      sceVu0OuterProduct(row1, d, v);
      sceVu0Normalize(row1, row1);
      sceVu0Normalize(row0, d);
      sceVu0OuterProduct(t[2], zaxis, row1);
      std::memcpy(t[0], row0, 16);
      std::memcpy(t[1], row1, 16);
      t[0][3] = t[1][3] = t[2][3] = 0.0f;
    } else {
      const float h = std::sqrt(d[0] * d[0] + d[2] * d[2]);
      // Mode 2 skips the pitch and turns about y only. An element that has not moved gets two zero
      // angles and so no turn.
      if (mode == 1) sceVu0RotMatrixZ(t, t, std::atan2(d[1], h));
      sceVu0RotMatrixY(t, t, -std::atan2(d[2], d[0]));
    }
  }
  sceVu0MulMatrix(local_mtx.mat, t, local_mtx.mat);
  // local_mtx now contains the turn, so the next CalcMatrix has to rebuild it; otherwise the turns
  // would pile up frame after frame.
  refresh_matrix = 1;
}

// Fills the shared matrices that GetPreCalcCamera hands out, so it has to run again whenever
// qedb.camera_rot changes.
void QeElem::PreCalcCamera() {
  const MATRIX& c = qedb.camera_rot;
  disable_cam_y_mtx = c;
  disable_cam_y_mtx.mat[0][0] = 1.0f, disable_cam_y_mtx.mat[0][1] = 0.0f, disable_cam_y_mtx.mat[0][2] = 0.0f;
  disable_cam_y_mtx.mat[2][0] = 0.0f, disable_cam_y_mtx.mat[2][1] = 0.0f, disable_cam_y_mtx.mat[2][2] = 1.0f;
  disable_cam_x_mtx = c;
  disable_cam_x_mtx.mat[1][0] = 0.0f, disable_cam_x_mtx.mat[1][1] = 1.0f, disable_cam_x_mtx.mat[1][2] = 0.0f;
  disable_cam_x_mtx.mat[0][1] = 0.0f, disable_cam_x_mtx.mat[2][1] = 0.0f;
  // With both sets of changes applied, the rotation part is the identity.
  disable_cam_yx_mtx = disable_cam_y_mtx;
  disable_cam_yx_mtx.mat[1][0] = 0.0f, disable_cam_yx_mtx.mat[1][1] = 1.0f, disable_cam_yx_mtx.mat[1][2] = 0.0f;
  disable_cam_yx_mtx.mat[0][1] = 0.0f, disable_cam_yx_mtx.mat[2][1] = 0.0f;
}

const float (*QeElem::GetPreCalcCamera())[4] {
  static MATRIX unit = [] {
    MATRIX m;
    m.Unit();
    return m;
  }();
  if (status & elem_status::cam_rot_disable) return unit.mat;
  const bool x = status & elem_status::cam_rotx_disable;
  const bool y = status & elem_status::cam_roty_disable;
  if (!x && !y) return qedb.camera_rot.mat;
  if (x && !y) return disable_cam_x_mtx.mat;
  if (!x && y) return disable_cam_y_mtx.mat;
  return disable_cam_yx_mtx.mat;
}

// The cases are tried in order and the first match wins. Most place the element with trans_pos;
// cam_trans_disable instead turns pos together with the local matrix.
void QeElem::GetScreenMatrix(float out[4][4]) {
  const float (*c)[4] = GetPreCalcCamera();
  float (*r)[4] = GetRefMatrix();
  sceVu0FMATRIX m;
  if ((status & elem_status::on_billboard) && GetRotAhead() == 0) {
    copyMatrix(out, local_mtx.mat);
    sceVu0TransMatrix(out, out, trans_pos.data());
    return;
  }
  if (status & elem_status::cam_trans_disable) {
    copyMatrix(m, local_mtx.mat);
    sceVu0TransMatrix(m, m, pos.data());
    sceVu0MulMatrix(out, c, m);
    return;
  }
  if (status & elem_status::cam_angle_disable) {
    copyMatrix(out, local_mtx.mat);
    sceVu0TransMatrix(out, out, trans_pos.data());
    return;
  }
  const bool x = status & elem_status::cam_rotx_disable;
  const bool y = status & elem_status::cam_roty_disable;
  if (!x && !y && r) {
    sceVu0FMATRIX rr, cr;
    copyMatrix(rr, r);
    // The reference translation is dropped because trans_pos already includes it.
    rr[3][0] = rr[3][1] = rr[3][2] = 0.0f;
    sceVu0MulMatrix(cr, c, rr);
    sceVu0MulMatrix(out, cr, local_mtx.mat);
  } else {
    sceVu0MulMatrix(out, c, local_mtx.mat);
  }
  sceVu0TransMatrix(out, out, trans_pos.data());
}

float QeElem::GetZOffset() {
  if ((status & elem_status::z_absolute) || z_offset == 0.0f) return 0.0f;
  if (status & elem_status::z_absolute_offset) return -z_offset * 2000.0f;
  // The result is the change in screen z caused by the offset. A depth of 100 with offset 20
  // projects z 80 and z 100 and returns the first minus the second.
  sceVu0FVECTOR a = {0.0f, 0.0f, alpha_clip_depth - z_offset, 1.0f};
  sceVu0FVECTOR b = {0.0f, 0.0f, alpha_clip_depth, 1.0f};
  sceVu0IVECTOR sa, sb;
  sceVu0RotTransPers(sa, qedb.screen.mat, a, 1);
  sceVu0RotTransPers(sb, qedb.screen.mat, b, 1);
  return static_cast<float>(sa[2] - sb[2]);
}

// ---- Hiding ----------------------------------------------------------------------------------------

namespace {
u64 byteOf(u64 v, int i) { return (v >> (8 * i)) & 0xFFu; }
u64 withByte(u64 v, int i, u64 b) { return (v & ~(0xFFull << (8 * i))) | ((b & 0xFFu) << (8 * i)); }
}  // namespace

// A non-zero byte 1 marks the element as hidden and holds its old selectors. For example
// 0x8000000048 becomes 0x8000484A: 0x48 is kept in byte 1, the fixed alpha 0x80 in byte 3, and the
// upper half is free for the specular colour.
void QeElem::Hide() {
  if (byteOf(alpha_mode, 1) != 0) return;
  u64 m = alpha_mode;
  m = withByte(m, 1, byteOf(m, 0));  // the blend selectors
  m = withByte(m, 3, byteOf(m, 4));  // the fixed alpha
  m &= 0xFFFFFFFFull;
  if (u32* spec = SpecularColor()) {
    m |= static_cast<u64>(*spec) << 32;
    *spec = 0;
  }
  // A = 2, B = 2, C = 0, D = 1: (0 - 0) x As + Cd, the frame unchanged.
  m = withByte(m, 0, 2u | (2u << 2) | (0u << 4) | (1u << 6));
  alpha_mode = m;
}

void QeElem::Show() {
  if (byteOf(alpha_mode, 1) == 0) return;
  u64 m = alpha_mode;
  m = withByte(m, 0, byteOf(m, 1));
  // The colour is read back before the upper half is cleared, and the fixed alpha returns to byte
  // 4 only after that.
  if (u32* spec = SpecularColor()) *spec = static_cast<u32>(m >> 32);
  m &= 0xFFFFFFFFull;
  m = withByte(m, 4, byteOf(m, 3));
  m = withByte(m, 1, 0);
  alpha_mode = m;
}
