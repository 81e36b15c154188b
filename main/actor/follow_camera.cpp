// The follow camera: once a frame it keeps the third-person camera behind the controlled
// character. The camera stick orbits and raises the eye; the look-at eases towards the
// character (or a point between it and its target); the eye keeps between 3 and 6 from the
// look-at, retraces the character's recent path when a wall hides it, and keeps clear of
// walls, floors and ceilings by line tests against the map. Every easing runs once per
// elapsed display frame. State between frames is the module state of the camera manager.
#include <algorithm>
#include <cmath>

#include "console/vu0/vu0.h"
#include "main/actor/actor.h"
#include "main/actor/camera_manager.h"
#include "main/actor/camera_manager_util.h"
#include "main/actor/control_actor.h"
#include "main/core/diag.h"
#include "main/motion/pose.h"
#include "main/render/db.h"
#include "main/render/lu_vect_collision.h"
#include "main/text/config.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/keys.h"

using namespace camfollow;

namespace {

constexpr float kBandNear = 3.0f;        // the eye keeps at least this far from the look-at
constexpr float kBandFar = 6.0f;         // and is pulled in beyond this
constexpr float kClearance = 0.17f;      // from floors, ceilings and side walls
constexpr float kPastWall = 0.2f;        // a blocked eye goes this far past the last wall
constexpr float kProjectionHome = 350.0f;
constexpr float kProjectionMin = 242.0f;  // NU_CONFIG_CAMERAFOVY's range
constexpr float kProjectionMax = 902.0f;

// eye + unit(f - eye) * (|f - eye| + 0.2): just past the crossing f, towards where the line
// was going.
void pastCrossing(const float* eye, const float* f, float* out) {
  float d[4];
  sub(f, eye, d);
  const float len = length(d);
  const float k = len > 0.0f ? (len + kPastWall) / len : 0.0f;
  for (int i = 0; i < 3; ++i) out[i] = eye[i] + d[i] * k;
  out[3] = 1.0f;
}

// The free-run look height: skeleton characters look at 0.6 of their box height above their
// feet; without skeleton data the current look-at height stays.
void freeRunLookPoint(VmActor* actor, const float* pos, const float* at, float* L) {
  copy(pos, L);
  if (const float* box = skeletonBox(actor, actor->GetGameStatus() == G_NOR_PLOOVER))
    L[1] -= 0.6f * (box[1] - box[0]);
  else
    L[1] = at[1];
}

}  // namespace

void QeCameraManager::Follow(VmActor* actor) {
  // ---- Step 0: entry ----------------------------------------------------------------------
  if (!enable_user_control_camera || !actor) return;
  // Off line only characters follow.
  if (!(is_playing && is_netconnected) && !isSkeletonActor(actor)) return;
  if (isModelActor(actor)) return;
  const int n = qedb.neck;
  float old_eye[4];
  copy(eye.data(), old_eye);
  IsControled = IsControled - n > 0 ? IsControled - n : 0;
  const int F = actor->IsFreeRun();

  // ---- Step 1: the user's stick ------------------------------------------------------------
  float h = GetAnalogKey(0x3f, KEY_CAMERAHIGH);
  float v = GetAnalogKey(0x3f, KEY_CAMERAVERTICAL);
  if (GetConfig(NU_CONFIG_CAMERA_H)) h = -h;
  if (GetConfig(NU_CONFIG_CAMERA_V)) v = -v;
  h = h * 0.02792445f * static_cast<float>(n);
  if (!F) {
    const float d = distance(eye.data(), at.data());
    h *= 6.0f / (d > 0.01f ? d : 0.01f);
  } else if (TransModeTimer > 0.0f) {
    h = 0.0f;
  }
  if (h != 0.0f) IsControled = 10;
  {
    // The eye circles the look-at at its horizontal distance and height.
    const float dx = at.x - eye.x, dz = at.z - eye.z;
    const float yaw = wrapAngle(std::atan2(dz, dx) + h);
    const float r = std::sqrt(dx * dx + dz * dz);
    eye.x = at.x - r * std::cos(yaw);
    eye.z = at.z - r * std::sin(yaw);
  }
  v = v * 0.1066667f * static_cast<float>(n);
  if (F && TransModeTimer > 0.0f) v = 0.0f;
  if (v != 0.0f) IsControled = 30;
  eye.y += v;

  VmActor* t = cameraTarget();
  float pos[4];
  copy(actor->GetPos(), pos);
  pos[3] = 1.0f;
  if (actor->IsOnLift()) {
    const float dy = pos[1] - ActorPrevPos.y;
    eye.y += dy;
    if (dy != 0.0f) IsControled = 10;
  }
  ActorPrevPos = VECTOR(pos[0], pos[1], pos[2], pos[3]);

  const int saved = actor->IsFreeRun();
  if (!t || t == actor) actor->IsFreeRun(1);
  const bool free_run = actor->IsFreeRun() != 0;
  MakeMatrix();

  // ---- Step 2: the look point and the look-at ----------------------------------------------
  float L[4];
  if (free_run) {
    freeRunLookPoint(actor, pos, at.data(), L);
  } else {
    copy(t->GetPos(), L);
    L[1] += NoticeModeHeight;
    float dam[4];
    actor->GetElemLocal(VmActor::EID_DAM_N, dam);
    const float P[3] = {pos[0], pos[1] + dam[1], pos[2]};
    for (int i = 0; i < 3; ++i) L[i] = (L[i] + P[i]) * 0.5f;
  }
  bool ease = true;
  if (actor->GetGameStatus() == G_SIT) {
    if (const float* box = skeletonBox(actor, true))
      L[1] = pos[1] - 0.6f * (box[1] - box[0] / 2.0f);
    else
      ease = false;  // seated without a skeleton: the look-at stays this frame
  }
  float a[4];
  copy(at.data(), a);
  a[3] = 1.0f;
  if (ease) {
    for (int k = 0; k < n; ++k)
      for (int i = 0; i < 3; ++i) a[i] += (L[i] - a[i]) * 0.25f;
    SetAt(a);
  }

  float c0[4];  // the end of the final line-of-sight test
  copy(a, c0);

  // ---- Step 3: free run --------------------------------------------------------------------
  if (free_run) {
    if (IsTracking == 1) {
      // The eye retraces the character's path towards the oldest recorded look-at.
      if (IsControled != 0) PosHistory.num = 0;
      if (PosHistory.num < 4) {
        PosHistory.num = 0;
        IsTracking = 0;
      } else {
        for (int k = 0; k < n; ++k) {
          float o[4];
          PosHistory.GetOldestPos(o);
          if (distance(o, eye.data()) <= 0.05f) {
            PosHistory.num = 0;
            IsTracking = 0;
          } else {
            float e[4];
            for (int i = 0; i < 3; ++i) e[i] = eye.data()[i] + (o[i] - eye.data()[i]) * 0.05f;
            e[3] = 1.0f;
            SetEye(e);
          }
        }
        float o[4];
        PosHistory.GetOldestPos(o);
        if (distance(o, a) > 10.0f) {
          PosHistory.num = 0;
          IsTracking = 0;
        }
      }
    } else {
      // Zoom: both keys ease the projection home, one key steps it.
      if (ResetCamera) {
        float p = qedb.scrz + (kProjectionHome - qedb.scrz) / 4.0f;
        if (std::fabs((kProjectionHome - qedb.scrz) / 4.0f) < 1.0f) {
          p = kProjectionHome;
          ResetCamera = 0;
        }
        qedb.SetProjection(p);
        SetConfig(NU_CONFIG_CAMERAFOVY, static_cast<int>(p));
      } else {
        const bool zoom_in = GetKey(0x3f, KEY_ZOOMIN, KEY, -1) != 0;
        const bool zoom_out = GetKey(0x3f, KEY_ZOOMOUT, KEY, -1) != 0;
        bool changed = false;
        if (zoom_in && zoom_out) {
          ResetCamera = 1;
        } else if (zoom_in && qedb.scrz < 900.0f) {
          // The step stops at the setting's range (242 to 902): a projection beyond it would
          // be stored as the default, and leaving first-person view restores the stored one.
          qedb.SetProjection(std::min(qedb.scrz + 12.0f, kProjectionMax));
          changed = true;
        } else if (zoom_out && qedb.scrz > 242.0f) {
          qedb.SetProjection(std::max(qedb.scrz - 12.0f, kProjectionMin));
          changed = true;
        }
        if (changed) SetConfig(NU_CONFIG_CAMERAFOVY, static_cast<int>(qedb.scrz));
      }

      // Distance band.
      if (!actor->IsParallelMove()) {
        for (int k = 0; k < n; ++k) {
          TransModeTimer -= 1.0f;
          if (TransModeTimer > 0.0f) continue;
          TransModeTimer = 0.0f;
          float d[4];
          sub(a, eye.data(), d);
          const float D = length(d);
          if (D >= kBandFar) {
            float e[4];
            for (int i = 0; i < 3; ++i) e[i] = eye.data()[i] + d[i] * 0.012f * (D - kBandFar);
            e[3] = 1.0f;
            SetEye(e);
          } else if (D < kBandNear) {
            float e[4];
            for (int i = 0; i < 3; ++i)
              e[i] = static_cast<float>(static_cast<double>(eye.data()[i]) -
                                        static_cast<double>(d[i]) * 0.125 * (3.0 - static_cast<double>(D)));
            e[3] = 1.0f;
            SetEye(e);
            IsControled = 10;
          }
          float hz[2] = {eye.x - a[0], eye.z - a[2]};
          const float H = std::sqrt(hz[0] * hz[0] + hz[1] * hz[1]);
          if (H < kBandNear) {
            float e[4];
            copy(eye.data(), e);
            if (H > 0.0f) {
              e[0] += hz[0] / H * 0.125f * (kBandNear - H);
              e[2] += hz[1] / H * 0.125f * (kBandNear - H);
            }
            SetEye(e);
            IsControled = 10;
          }
        }
      }

      // Height keeping: restore the previous vertical offset while nobody steers.
      if (IsControled == 0 && TransModeTimer <= 0.0f) {
        const float Y = std::fabs(eye.y - at.y);
        if (Y < PrevYDelta) {
          float e[4];
          copy(eye.data(), e);
          e[1] += eye.y < at.y ? -(PrevYDelta - Y) : PrevYDelta - Y;
          SetEye(e);
        }
      }

      // View blocking: retrace the path, or jump past the wall.
      const bool crossed = lineCrosses(eye.data(), a);
      if (crossed && TransModeTimer <= 0.0f) {
        if (IsControled == 0 && PosHistory.num == 4) {
          IsTracking = 1;
          IsControled = 0;
        } else {
          float nearest[4], farthest[4], e[4];
          LU_GetCrossedPosition(nearest, farthest);
          pastCrossing(eye.data(), farthest, e);
          SetEye(e);
        }
      } else {
        PosHistory.Add(a, 1);
      }
    }

    // Camera centre: the eye eases to three behind the character at its name height.
    if (GetKey(0x3f, KEY_CAMCENTER, KEY, -1)) {
      float b[4], e[4];
      behindActor(actor, b);
      copy(eye.data(), e);
      for (int k = 0; k < n; ++k)
        for (int i = 0; i < 3; ++i) e[i] += (b[i] - e[i]) * 0.125f;
      e[3] = 1.0f;
      SetEye(e);
    }
  }

  // ---- Step 4: target mode -----------------------------------------------------------------
  if (!free_run) {
    const float* tp = t->GetPos();
    alignas(16) float e0[4] = {eye.x - at.x, eye.y - at.y, eye.z - at.z, 0.0f};
    alignas(16) float A[4] = {pos[0] - tp[0], pos[1] - tp[1], pos[2] - tp[2], 0.0f};
    const float Le = std::fmax(length(e0), 0.01f);
    const float D = std::fmax(length(A), 0.01f);
    alignas(16) float ue[4], ua[4];
    for (int i = 0; i < 4; ++i) {
      ue[i] = e0[i] / Le;
      ua[i] = A[i] / D;
    }
    const float k = 0.001f * qedb.scrz;
    const float near_d = (7.2f + 0.125f * D) * k;
    const float far_d = (8.6f + 0.125f * D) * k;
    const float limit = std::atan(4.0f / (D + near_d));

    // Swing: keep the eye within the angle limit of the line from the target through the
    // character.
    float dot = ue[0] * ua[0] + ue[1] * ua[1] + ue[2] * ua[2];
    dot = dot > 1.0f ? 1.0f : dot < -1.0f ? -1.0f : dot;
    const float alpha = std::acos(dot);
    if (alpha > limit) {
      PaFQuat q;
      q.SetQuatFromVector_Rad(ua, ue, alpha - limit);
      q.normalize();
      alignas(16) float r[4];
      q.RotVector(r, e0);
      const float e[4] = {at.x + r[0], at.y + r[1], at.z + r[2], 1.0f};
      SetEye(e);
    }

    // Distance: ease towards half the pair's distance plus the near or far margin.
    const float ex[3] = {eye.x - at.x, eye.y - at.y, eye.z - at.z};
    const float m = D / 2.0f;
    const float wanted = m + near_d > Le ? m + near_d : m + far_d < Le ? m + far_d : Le;
    float delta = wanted - Le, s = 0.0f;
    for (int j = 0; j < n; ++j) {
      s += 0.25f * delta;
      delta -= 0.25f * delta;
    }
    const float e[4] = {at.x + ex[0] + ue[0] * s, at.y + ex[1] + ue[1] * s, at.z + ex[2] + ue[2] * s, 1.0f};
    SetEye(e);

    copy(pos, c0);
    c0[1] -= 1.0f;
    if (lineCrosses(eye.data(), c0)) {
      float nearest[4], farthest[4], p[4];
      LU_GetCrossedPosition(nearest, farthest);
      pastCrossing(eye.data(), farthest, p);
      SetEye(p);
    }
    TransModeTimer = 20.0f;
  }

  // ---- Step 5: common end ------------------------------------------------------------------
  actor->IsFreeRun(static_cast<char>(saved));
  if (distance(eye.data(), old_eye) > 0.01f || InitTimer > 0) {
    // Floor, else ceiling: keep 0.17 clear.
    float g = 0.0f;
    bool floor_moved = false;
    if (floorBelow(eye.x, eye.y, eye.z, 10.0f, &g) && eye.y > g - kClearance) {
      const float e[4] = {eye.x, g - kClearance, eye.z, 1.0f};
      SetEye(e);
      floor_moved = true;
    }
    if (!floor_moved) {
      float c = 0.0f;
      if (ceilingAbove(eye.x, eye.y, eye.z, 10.0f, &c) && eye.y < c + kClearance) {
        const float e[4] = {eye.x, c + kClearance, eye.z, 1.0f};
        SetEye(e);
      }
    }
    // Side walls: one wall between the points 0.17 left and right of the eye pushes the eye
    // to 0.17 from it.
    MATRIX* M = MakeMatrix();
    sceVu0FMATRIX inv;
    sceVu0InversMatrix(inv, M->mat);
    alignas(16) const float lft[4] = {-kClearance, 0.0f, 0.0f, 1.0f}, rgt[4] = {kClearance, 0.0f, 0.0f, 1.0f};
    alignas(16) float pl[4], pr[4];
    sceVu0ApplyMatrix(pl, inv, lft);
    sceVu0ApplyMatrix(pr, inv, rgt);
    if (lineCrosses(pl, pr)) {
      alignas(16) float nearest[4], farthest[4];
      LU_GetCrossedPosition(nearest, farthest);
      if (nearest[0] == farthest[0] && nearest[1] == farthest[1] && nearest[2] == farthest[2]) {
        alignas(16) float c[4];
        nearest[3] = 1.0f;
        sceVu0ApplyMatrix(c, M->mat, nearest);
        alignas(16) const float side[4] = {c[0] < 0.0f ? c[0] + kClearance : c[0] - kClearance, 0.0f, 0.0f, 1.0f};
        alignas(16) float e[4];
        sceVu0ApplyMatrix(e, inv, side);
        SetEye(e);
      }
    }
    MakeMatrix();
  }

  // Line of sight to the look-at (free run) or the character (target mode).
  if (TransModeTimer <= 0.0f && lineCrosses(eye.data(), c0)) {
    float nearest[4], farthest[4], p[4];
    LU_GetCrossedPosition(nearest, farthest);
    pastCrossing(eye.data(), farthest, p);
    SetEye(p);
  }

  // A move below 0.0001 is cancelled, so a resting camera does not rebuild its matrix.
  if (distance(eye.data(), old_eye) < 0.0001f) {
    eye = VECTOR(old_eye[0], old_eye[1], old_eye[2], old_eye[3]);
    MakeMatrix();
  }
  if (InitTimer > 0) --InitTimer;  // once per call, however many frames elapsed
  PrevYDelta = std::fabs(eye.y - at.y);
}
