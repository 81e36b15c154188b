// The select and delete screens' stage: the figure ring in zone 133, the figures, and the
// camera that glides from figure to figure along two quadratic B-spline segments (one for the
// look-at point, one for the eye), each played in 38 steps of equal arc length.
#include <cmath>
#include <cstring>

#include "main/actor/actor.h"
#include "main/actor/camera_manager.h"
#include "main/actor/rozeva_actor.h"
#include "main/net/lobby_clt/nttcpmakepacket.h"
#include "main/render/db.h"
#include "main/render/lu_vect_collision.h"
#include "main/zone/date_time.h"
#include "main/zone/zone.h"
#include "main/windows/lobby/select_menu.h"

char g_userfile = 0;

namespace {

constexpr int kStageZone = 133;
constexpr float kRadius = 4.0f;
// An eighth of pi is 22.5 degrees, so sixteen entries close the circle. Changing the number of
// slots means changing this step and the wrap-around test of 15 in StartCamMove.
constexpr float kStep = 3.14159265358979f / 8.0f;
constexpr float kNear = 0.35f;      // 1.4 of the radius 4
constexpr float kCalibrate = 100.0f;
constexpr float kPull = 0.8f;       // the look-at's middle point 20 % towards the centre
constexpr float kFrames = 75.0f;    // half-steps of the arc length: 38 frames a move
constexpr float kPi = 3.1415926f;

QeCameraManager& camera() { return qedb.camera_man ? *qedb.camera_man : master_camera; }

void set(float* d, float x, float y, float z) {
  d[0] = x, d[1] = y, d[2] = z, d[3] = 1.0f;
}
void copy(float* d, const float* s) { std::memcpy(d, s, 4 * sizeof(float)); }

// The ground under (x, y, z), or y when there is none.
float ground(float x, float y, float z) {
  // Up is negative y in this scene, so the probe starts one unit above the given point.
  float h = 0.0f;
  return VCalibrate(x, y - 1.0f, z, kCalibrate, &h) ? h : y;
}

// The entry's chest point relative to where it stands; one unit up while it cannot be read.
void chest(SelectMenuCnvForm& e, float* out) {
  set(out, 0.0f, -1.0f, 0.0f);
  // The default already in out stands for empty entries and for figures whose chest cannot be read
  // yet. A successful read also sets is_read_complete, which StartCamMove uses to choose the eye's
  // target and to decide on a retry.
  if (!e.enable) return;
  float v[4] = {};
  if (e.pActor && e.pActor->GetElem(VmActor::EID_CHEST, v)) {
    set(out, v[0] - e.pos[0], v[1] - e.pos[1], v[2] - e.pos[2]);
    e.is_read_complete = 1;
  }
}

// Brings an angle to within half a turn of zero: 7.0 becomes about 0.717.
float wrap(float a) {
  while (a > kPi) a -= 2.0f * kPi;
  while (a < -kPi) a += 2.0f * kPi;
  return a;
}

float dist(const float* a, const float* b) {
  const float x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
  return std::sqrt(x * x + y * y + z * z);
}

}  // namespace

int SelectMenuChrInit(char userfile) {
  g_userfile = userfile;
  CEfSelectMenu* s = g_pEfSelectMenu;
  VmZone::Open(kStageZone);
  if (zone) zone->SetWeather(QeResName("suny"), VmDateTime::GetCurrentDateTime(), VmDateTime(0));
  if (!s) return 0;
  set(s->m_posbase, 0.0f, 0.0f, 0.0f);
  s->m_posbase[1] = ground(0.0f, 0.0f, 0.0f);

  // The vector unit's rotation about the vertical axis, applied once per entry.
  const float c = std::cos(kStep), sn = std::sin(kStep);
  float p[4] = {kRadius, 0.0f, 0.0f, 1.0f};
  for (SelectMenuCnvForm& e : s->m_form) {
    // The rotation comes before the first use, so entry 0 stands at about (3.70, -1.53) and entry
    // 15 closes the ring at about (4, 0).
    const float x = p[0] * c + p[2] * sn, z = -p[0] * sn + p[2] * c;
    p[0] = x, p[2] = z;
    // The angle comes from the vector pointing back to the centre. For entry 0 it is about -157.5
    // degrees.
    const float a = -std::atan2(-p[2], -p[0]);
    float dir[4] = {0.0f, a, 0.0f, 1.0f};
    set(e.pos, p[0], ground(p[0], p[1], p[2]), p[2]);
    // The two camera places lie on the line to the centre: cpos at 65 % of the radius (2.6) and
    // escape at 30 % (1.2), which is further from the figure.
    const float cx = kNear * p[0], cz = kNear * p[2];
    set(e.cpos, e.pos[0] - cx, e.pos[1], e.pos[2] - cz);
    set(e.escape, e.pos[0] - 2.0f * cx, e.pos[1], e.pos[2] - 2.0f * cz);
    e.is_read_complete = 0;
    e.pActor = nullptr;
    // An empty entry has its places filled in by now, because the camera also uses the position of
    // an entry it merely passes.
    if (!e.enable) continue;
    TC_OPERATION_MAKE make;
    std::memset(&make, 0, sizeof make);
    make.mon_no = static_cast<u16>(e.race);
    make.mjob_no = static_cast<u8>(e.job);
    make.face_no = static_cast<u16>(e.face);
    make.hair_no = static_cast<u8>(e.hair);
    make.size = static_cast<u8>(e.size);
    for (int k = 0; k < 8; ++k) make.GrapIDTbl[k] = static_cast<u16>(e.euip[k]);
    VmRozevaActorPara para(e.name, &make);
    float pos[4];
    copy(pos, e.pos);
    auto* fig = new VmRozevaActor(pos, dir, para);
    if (!fig) continue;
    // The figure's own position replaces the computed one, since chest measures its offset from
    // e.pos.
    if (float* fp = fig->GetPos()) copy(e.pos, fp);
    if (float* fd = fig->GetDir()) fd[1] = wrap(fd[1]);
    fig->SetPos(fig->GetPos());
    e.pActor = fig;
  }

  // At rest on entry 0's place, whether or not it holds a character.
  const SelectMenuCnvForm& e0 = s->m_form[0];
  set(s->m_at, e0.pos[0], e0.pos[1] - 1.0f, e0.pos[2]);
  set(s->m_eye, e0.escape[0], e0.escape[1] - 1.0f, e0.escape[2]);
  camera().SetAt(s->m_at);
  camera().SetEye(s->m_eye);
  // A value of 1 marks a path as finished, so CamMove holds these points until StartCamMove resets
  // it.
  s->m_t[0] = s->m_t[1] = 1.0;
  return 0;
}

int SelectMenuChrEnd() {
  if (!g_pEfSelectMenu) return 0;
  for (SelectMenuCnvForm& e : g_pEfSelectMenu->m_form) {
    // Entries cleared by the delete screen are passed over, and the pointer is set to null so that
    // a second call deletes nothing twice.
    if (!e.enable || !e.pActor) continue;
    delete e.pActor;
    e.pActor = nullptr;
  }
  return 0;
}

void CEfSelectMenu::StartCamMove(int forced) {
  const int o = m_oldselect, s = m_select;
  if (s < 0 || s >= kEfSlots || o < 0 || o >= kEfSlots) return;
  if (!forced && s == o) return;
  // A retry is allowed just while the entry the camera last went to is filled and its chest is
  // still unread.
  if (forced && !(m_form[o].enable && m_form[o].is_read_complete == 0)) return;
  m_t[0] = m_t[1] = 0.0;
  SelectMenuCnvForm& eo = m_form[o];
  SelectMenuCnvForm& en = m_form[s];
  float hO[4], hN[4];
  // These calls refresh is_read_complete, so they have to come before readable is worked out.
  chest(eo, hO);
  chest(en, hN);
  const int d = s - o;
  // Indexes 0 and 15 are neighbours on the ring, although they differ by 15.
  const bool near = d == 0 || d == 1 || d == -1 || d == 15 || d == -15;
  QeCameraManager& cam = camera();
  const float* eye = &cam.eye.x;
  const float* at = &cam.at.x;

  float m[4];
  // Between neighbours the middle point is the average of the two escape places, each raised by
  // its chest offset. Longer moves pass over the centre instead.
  if (near) {
    for (int k = 0; k < 3; ++k) m[k] = (eo.escape[k] + en.escape[k] + hO[k] + hN[k]) / 2.0f;
  } else {
    set(m, m_posbase[0], m_posbase[1] - 2.0f, m_posbase[2]);
  }
  const bool readable = en.enable && en.is_read_complete;
  const float* target = readable ? en.cpos : en.escape;
  // A segment of this spline starts and ends halfway between its control points, so the outer ones
  // are mirrored about the wanted ends. On one axis, a start of 1 and a middle of 3 give -1, and
  // halfway between -1 and 3 is 1 again.
  for (int k = 0; k < 3; ++k) {
    m_intercpos[0][k] = 2.0f * eye[k] - m[k];
    m_intercpos[1][k] = m[k];
    m_intercpos[2][k] = 2.0f * (target[k] + hN[k]) - m[k];
  }
  m_intercpos[0][3] = m_intercpos[1][3] = m_intercpos[2][3] = 1.0f;

  if (near) {
    for (int k = 0; k < 3; ++k) m[k] = (at[k] + en.pos[k] + hN[k]) / 2.0f;
  } else {
    // Halfway is counted by index, without wrapping: from 2 to 9 and from 9 to 2 both pass entry
    // 5.
    const SelectMenuCnvForm& half = d > 0 ? m_form[o + d / 2] : m_form[s + (-d) / 2];
    for (int k = 0; k < 3; ++k) m[k] = half.pos[k];
  }
  for (int k = 0; k < 3; ++k) m[k] = (m[k] - m_posbase[k]) * kPull + m_posbase[k];
  for (int k = 0; k < 3; ++k) {
    m_interpos[0][k] = 2.0f * at[k] - m[k];
    m_interpos[1][k] = m[k];
    m_interpos[2][k] = 2.0f * (en.pos[k] + hN[k]) - m[k];
  }
  m_interpos[0][3] = m_interpos[1][3] = m_interpos[2][3] = 1.0f;
  m_oldselect = s;
}

void CEfSelectMenu::CamMove(float) {
  for (int k = 0; k < 2; ++k) {
    if (m_t[k] >= 1.0) continue;
    float (&q)[3][4] = k == 0 ? m_interpos : m_intercpos;
    float t = static_cast<float>(m_t[k]);
    // The speed along the curve is l1 at its start and l2 at its end, and is taken as changing
    // evenly between them. The length is then (l1 + l2) / 2, and a step of (l1 + l2) / 75 covers
    // it in 37.5 steps. The step in t is the root of a*d*d + b*d + c = 0.
    const float l1 = dist(q[0], q[1]), l2 = dist(q[2], q[1]);
    const float a = (l1 + l2) / 2.0f - l1;
    const float b = l1 + 2.0f * a * t;
    const float c = -(l1 + l2) / kFrames;
    // With nearly equal speeds the quadratic would divide by almost zero, so the step is taken as
    // linear.
    if (std::fabs(a) < 0.01f) {
      if (b > 0.0f) t += -c / b;
    } else {
      float det = b * b - 4.0f * a * c;
      if (det <= 0.0f) det = 0.0f;
      t += (-b + std::sqrt(det)) / (2.0f * a);
    }
    // The clamp makes the last step land exactly on the path's end.
    if (t > 1.0f) t = 1.0f;
    m_t[k] = t;
    // The weights add up to 1: one half, one half and 0 at the start, and 0.125, 0.75 and 0.125 in
    // the middle.
    const float w0 = (1.0f - t) * (1.0f - t) / 2.0f, w1 = 0.5f + (1.0f - t) * t, w2 = t * t / 2.0f;
    float* out = k == 0 ? m_at : m_eye;
    set(out, 0.0f, 0.0f, 0.0f);
    for (int j = 0; j < 3; ++j) out[j] = w0 * q[0][j] + w1 * q[1][j] + w2 * q[2][j];
  }
  camera().SetAt(m_at);
  camera().SetEye(m_eye);
}
