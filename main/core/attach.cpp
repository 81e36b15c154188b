// Attachments: chains kept by both actors, element points and the attach matrices.
#include "main/core/attach.h"

#include <cmath>

#include "main/core/hooks.h"
#include "main/core/util.h"

namespace {

// Shared by all attachments. QeAttachSetWorld replaces every entry at once, so changing one means
// starting from a copy of QeAttachGetWorld's table.
QeAttachWorld g_world;

// Puppet chains are short; a longer walk is a loop of puppets owning each other.
constexpr int kMaxPuppetChain = 64;

void zeroPoint(float* out) {
  out[0] = 0.0f;
  out[1] = 0.0f;
  out[2] = 0.0f;
  out[3] = 1.0f;
}

// The actor's current position: what an element point is before the actor computes it.
void currentPoint(VmAttachActor* a, int eid, float* out) {
  // The position goes in first because the base GetElem writes nothing: an actor without element
  // points then gives its position for any eid.
  COPY_VECTOR(out, a->GetPos());
  a->GetElem(eid, out);
}

// Unit matrix turned about y by `angle` and moved to `at`.
void turnedAt(float out[4][4], float angle, const float* at) {
  sceVu0FMATRIX m;
  sceVu0UnitMatrix(m);
  // The turn is made before the move, so `at` itself is not rotated.
  sceVu0RotMatrixY(m, m, angle);
  sceVu0FVECTOR t = {at[0], at[1], at[2], 0.0f};
  sceVu0TransMatrix(out, m, t);
}

// The aim rotation from `from` to `to`, moved to `from`; returns the distance.
float aim(float out[4][4], const float* from, const float* to) {
  float dx = to[0] - from[0];
  float dy = to[1] - from[1];
  float dz = to[2] - from[2];
  float horiz = std::sqrt(dx * dx + dz * dz);
  // Yaw goes into the y angle and pitch into the z angle, which lays the matrix's x axis along the
  // line to `to`. From (0,0,0) to (3,4,0) the yaw is 0, the pitch atan2(4,3), about 0.927, and the
  // distance 5. Equal points give no rotation and distance 0.
  sceVu0FVECTOR rot = {0.0f, -std::atan2(dz, dx), std::atan2(dy, horiz), 0.0f};
  sceVu0FMATRIX m;
  sceVu0UnitMatrix(m);
  sceVu0RotMatrix(m, m, rot);
  sceVu0FVECTOR t = {from[0], from[1], from[2], 0.0f};
  sceVu0TransMatrix(out, m, t);
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void shipPath(float out[4][4]) { g_world.ship_path_matrix(out); }

// Unit matrix at a background light position carried by the ship path's rotation.
void lightAt(float out[4][4], void (*light)(float*)) {
  sceVu0FVECTOR p;
  zeroPoint(p);
  light(p);
  sceVu0FMATRIX sp;
  shipPath(sp);
  // With the translation row cleared, only the ship path's rotation acts on the light position.
  sp[3][0] = 0.0f;
  sp[3][1] = 0.0f;
  sp[3][2] = 0.0f;
  sp[3][3] = 1.0f;
  sceVu0FVECTOR q;
  sceVu0ApplyMatrix(q, sp, p);
  sceVu0UnitMatrix(out);
  out[3][0] = q[0];
  out[3][1] = q[1];
  out[3][2] = q[2];
}

// Climbs from a puppet to the caster of its doll attachments until an actor has none, so a
// puppet's puppet gives the topmost owner. Null gives null; in a loop the actor reached after 64
// steps is returned.
VmAttachActor* masterOf(VmAttachActor* a) {
  for (int i = 0; a && i < kMaxPuppetChain; ++i) {
    QeAttachments* doll = a->GetDollAttachments();
    if (!doll || !doll->caster) return a;
    a = doll->caster;
  }
  return a;
}

}  // namespace

void QeAttachSetWorld(const QeAttachWorld& world) { g_world = world; }
const QeAttachWorld& QeAttachGetWorld() { return g_world; }

namespace {
const char* attachWorldGap() {
  // The entries start at their defaults; one still there was never installed.
  const QeAttachWorld& w = g_world;
  const QeAttachWorld d;
  return QeFirstEmptySlot({{"line_collision", w.line_collision != d.line_collision},
                           {"camera_eye", w.camera_eye != d.camera_eye},
                           {"camera_inv_rot", w.camera_inv_rot != d.camera_inv_rot},
                           {"bg_main_light_pos", w.bg_main_light_pos != d.bg_main_light_pos},
                           {"bg_sub_light_pos", w.bg_sub_light_pos != d.bg_sub_light_pos},
                           {"ship_path_matrix", w.ship_path_matrix != d.ship_path_matrix}});
}
// The variable exists only so that its initialiser registers the table during start-up.
[[maybe_unused]] const bool g_attachWorldListed = QeRegisterHookTable("QeAttachWorld", attachWorldGap);
}  // namespace

// ---- The actor's side ------------------------------------------------------------------

VmAttachActor::VmAttachActor() = default;

VmAttachActor::~VmAttachActor() {
  // An answer of 0 means the attachment still exists, because the unlink writes to it. After any
  // other answer it may be gone, so only its address is compared with the head. An attachment that
  // is still on the target chain afterwards is asked again in the second loop.
  while (QeAttachments* a = attached_caster) {
    // A non-zero answer promises the attachment has left the chain; one that has not is
    // unlinked all the same rather than asked again for ever.
    if (a->OnDeleteCaster() == 0 || attached_caster == a) UnlinkCasterAttachments(a);
  }
  while (QeAttachments* a = attached_target) {
    if (a->OnDeleteTarget() == 0 || attached_target == a) UnlinkTargetAttachments(a);
  }
}

void VmAttachActor::LinkCasterAttachments(QeAttachments* a) {
  // Does not set a->caster; SetCaster does that. Linking an attachment that already sits in a
  // caster chain would overwrite its link and cut off the rest of that chain.
  a->next_attach_caster = attached_caster;
  attached_caster = a;
}

namespace {
// Takes `a` out of the chain that starts at `head` and runs through `link`.
void unlinkFromChain(QeAttachments*& head, QeAttachments* QeAttachments::*link, QeAttachments* a) {
  // p points at the slot that leads to the current entry, the head or a link, so removing the
  // first entry needs no case of its own. Taking B out of A, B, C writes C into A's link.
  for (QeAttachments** p = &head; *p; p = &((*p)->*link)) {
    if (*p == a) {
      *p = a->*link;
      break;
    }
  }
  // Cleared even when `a` was not found in this chain.
  a->*link = nullptr;
}
}  // namespace

void VmAttachActor::UnlinkCasterAttachments(QeAttachments* a) {
  unlinkFromChain(attached_caster, &QeAttachments::next_attach_caster, a);
  // With the field null, the attachment's destructor does not try to unlink from this actor again.
  a->caster = nullptr;
}

void VmAttachActor::LinkTargetAttachments(QeAttachments* a) {
  a->next_attach_target = attached_target;
  attached_target = a;
}

void VmAttachActor::UnlinkTargetAttachments(QeAttachments* a) {
  unlinkFromChain(attached_target, &QeAttachments::next_attach_target, a);
  a->target = nullptr;
}

int VmAttachActor::GetElem(int, float*) { return 0; }

// The base version gives the actor's position without rotation, whatever the element.
void VmAttachActor::GetEidMatrix(int, float out[4][4]) {
  sceVu0UnitMatrix(out);
  const float* p = GetPos();
  out[3][0] = p[0];
  out[3][1] = p[1];
  out[3][2] = p[2];
}

// ---- Links -------------------------------------------------------------------------------

QeAttachments::~QeAttachments() {
  // Without these calls the actors' chains would keep pointing at a destroyed attachment.
  if (caster) caster->UnlinkCasterAttachments(this);
  if (target) target->UnlinkTargetAttachments(this);
}

QeAttachments& QeAttachments::operator=(const QeAttachments& other) {
  // The chain links are not copied, as they describe the other object's place; the setters give
  // this one its own. Assigning an object to itself changes nothing, since both setters return at
  // once for an equal actor.
  attach_data = other.attach_data;
  VmAttachActor* c = other.caster;
  VmAttachActor* t = other.target;
  SetCaster(c);
  SetTarget(t);
  return *this;
}

void QeAttachments::SetCaster(VmAttachActor* a) {
  if (a == caster) return;
  // The old chain must be left first: the unlink clears next_attach_caster, and after a link it
  // would cut off the new chain. Null only detaches.
  if (caster) caster->UnlinkCasterAttachments(this);
  if (a) a->LinkCasterAttachments(this);
  caster = a;
}

void QeAttachments::SetTarget(VmAttachActor* a) {
  if (a == target) return;
  if (target) target->UnlinkTargetAttachments(this);
  if (a) a->LinkTargetAttachments(this);
  target = a;
}

VmAttachActor* QeAttachments::GetMasterCaster() const { return masterOf(caster); }
VmAttachActor* QeAttachments::GetMasterTarget() const { return masterOf(target); }

// ---- Points and matrices ----------------------------------------------------------------------

void QeAttachments::MakeEIDPoint(float* out, int eid, VmAttachActor* actor, VmAttachActor* other,
                                 const float* offset) {
  if (!actor) {
    zeroPoint(out);
    return;
  }
  sceVu0FVECTOR off;
  if (offset) {
    sceVu0FMATRIX m;
    sceVu0UnitMatrix(m);
    // The offset is given relative to the actor's facing and is turned by its heading here. The
    // ground, floor and water cases do not use it.
    sceVu0RotMatrixY(m, m, actor->GetDir()[1]);
    sceVu0FVECTOR o;
    COPY_VECTOR(o, offset);
    sceVu0ApplyMatrix(off, m, o);
  } else {
    zeroPoint(off);
  }

  switch (eid) {
    case VmAttachActor::EID_GROUND: {
      sceVu0FVECTOR cur, start, end, hit;
      currentPoint(actor, VmAttachActor::EID_CURRENT, cur);
      // With the position at y 10, the line runs from 9 to 16. Without a hit the answer is its
      // start, y 9, and not the position.
      COPY_VECTOR(start, cur);
      start[1] -= 1.0f;
      COPY_VECTOR(end, cur);
      end[1] += 6.0f;
      if (g_world.line_collision(start, end, hit)) {
        COPY_VECTOR(out, hit);
      } else {
        COPY_VECTOR(out, start);
      }
      return;
    }
    case VmAttachActor::EID_NEAREST_CASTER:
    case VmAttachActor::EID_NEAREST_TARGET:
    case VmAttachActor::EID_NEAREST_CAMERA: {
      sceVu0FVECTOR ref;
      if (eid == VmAttachActor::EID_NEAREST_CAMERA) {
        zeroPoint(ref);
        g_world.camera_eye(ref);
      } else {
        // Both the caster and the target variant measure against the opposite actor the caller
        // passed, or against the actor itself when there is none.
        COPY_VECTOR(ref, (other ? other : actor)->GetPos());
      }
      // Stands as the answer when no damage point is nearer than the start value of `best`.
      currentPoint(actor, VmAttachActor::EID_CURRENT, out);
      float best = 16777215.0f;
      // Relies on the damage points having consecutive numbers from EID_DAM_N to EID_DAM_NW; of
      // two equally near points the first wins.
      for (int e = VmAttachActor::EID_DAM_N; e <= VmAttachActor::EID_DAM_NW; ++e) {
        sceVu0FVECTOR p;
        currentPoint(actor, e, p);
        p[0] += off[0];
        p[1] += off[1];
        p[2] += off[2];
        float d = QeLength(p, ref);
        if (d < best) {
          best = d;
          COPY_VECTOR(out, p);
        }
      }
      return;
    }
    case VmAttachActor::EID_TOUCH_FLOOR:
    case VmAttachActor::EID_WATER_SURFACE: {
      const float* p = eid == VmAttachActor::EID_TOUCH_FLOOR ? actor->GetTouchFloorPos()
                                                             : actor->GetWaterSurfacePos();
      if (p) {
        COPY_VECTOR(out, p);
      } else {
        currentPoint(actor, VmAttachActor::EID_CURRENT, out);  // not a skeleton actor
      }
      return;
    }
    default: {
      sceVu0FVECTOR p;
      currentPoint(actor, eid, p);
      out[0] = p[0] + off[0];
      out[1] = p[1] + off[1];
      out[2] = p[2] + off[2];
      out[3] = p[3];
      return;
    }
  }
}

float QeAttachments::MakeAttachMatrix(float out[4][4], const float* caster_offset,
                                      const float* target_offset) {
  // Written first, so a return for a missing actor leaves a usable unit matrix.
  sceVu0UnitMatrix(out);
  const int ce = static_cast<int>(attach_data.caster_eid_index());
  const int te = static_cast<int>(attach_data.target_eid_index());
  sceVu0FVECTOR cp, tp;
  // Each point gets the opposite actor as reference, which the nearest-point elements need.
  auto casterPoint = [&](const float* offset) { MakeEIDPoint(cp, ce, caster, target, offset); };
  auto targetPoint = [&](const float* offset) { MakeEIDPoint(tp, te, target, caster, offset); };
  // Cases that read both actors are given both; with one missing the unit matrix stands.
  const bool both = caster && target;

  // The two fields form one case number: attach point 5 with sub point 1 gives 5 + 16 = 21.
  const u32 kase = attach_data.attach_point() + 16u * attach_data.sub_attach_point();
  switch (kase) {
    case 1:
      if (!caster) return 0.0f;
      casterPoint(nullptr);
      turnedAt(out, caster->GetDir()[1], cp);
      return 0.0f;
    case 2:
      if (!target) return 0.0f;
      targetPoint(nullptr);
      turnedAt(out, target->GetDir()[1], tp);
      return 0.0f;
    case 3:
    case 13: {
      if (!both) return 0.0f;
      casterPoint(caster_offset);
      targetPoint(target_offset);
      float d = aim(out, cp, tp);
      // Both cases build the same matrix, but only case 3 reports the distance.
      return kase == 3 ? d : 0.0f;
    }
    case 4:
      if (!both) return 0.0f;
      targetPoint(nullptr);
      // Position and heading come from different actors: the target's point with the caster's
      // direction, and the reverse in case 5.
      turnedAt(out, caster->GetDir()[1], tp);
      return 0.0f;
    case 5:
      if (!both) return 0.0f;
      casterPoint(nullptr);
      turnedAt(out, target->GetDir()[1], cp);
      return 0.0f;
    case 6:
    case 18: {
      if (!both) return 0.0f;
      casterPoint(caster_offset);
      targetPoint(target_offset);
      // The mirror of case 3: the matrix sits at the target's point and aims at the caster's.
      float d = aim(out, tp, cp);
      return kase == 6 ? d : 0.0f;
    }
    case 7:
    case 8: {
      bool on_caster = kase == 7;
      if (!(on_caster ? caster : target)) return 0.0f;
      float* p = cp;
      if (on_caster) {
        casterPoint(nullptr);
      } else {
        targetPoint(nullptr);
        p = tp;
      }
      sceVu0FMATRIX inv;
      sceVu0UnitMatrix(inv);
      // The rotation comes from the camera and only the position from the actor, so the actor's
      // heading has no effect.
      g_world.camera_inv_rot(inv);
      sceVu0FVECTOR t = {p[0], p[1], p[2], 0.0f};
      sceVu0TransMatrix(out, inv, t);
      return 0.0f;
    }
    case 9:
      // The element goes straight to the actor, so MakeEIDPoint's special handling of ground and
      // nearest points does not apply here.
      if (caster) caster->GetEidMatrix(ce, out);
      return 0.0f;
    case 10:
      if (target) target->GetEidMatrix(te, out);
      return 0.0f;
    case 11:
    case 12: {
      bool on_caster = kase == 11;
      VmAttachActor* a = on_caster ? caster : target;
      if (!a) return 0.0f;
      sceVu0FMATRIX m;
      a->GetEidMatrix(on_caster ? ce : te, m);
      float* p = cp;
      if (on_caster) {
        casterPoint(nullptr);
      } else {
        targetPoint(nullptr);
        p = tp;
      }
      // Takes only a heading from the element's matrix, out of the x and z of its third row, and
      // drops any tilt. A unit matrix has (0,0,1) there, which gives -atan2(1,0), about -1.571.
      turnedAt(out, -std::atan2(m[2][2], m[2][0]), p);
      return 0.0f;
    }
    case 14:
      lightAt(out, g_world.bg_main_light_pos);
      return 0.0f;
    case 15:
      lightAt(out, g_world.bg_sub_light_pos);
      return 0.0f;
    case 16:
    case 17: {
      bool on_caster = kase == 16;
      VmAttachActor* a = on_caster ? caster : target;
      VmAttachActor* other = on_caster ? target : caster;
      if (!a) return 0.0f;
      // Both elements are looked up on the same actor, so the matrix runs from one of its points
      // to another. The opposite actor serves only as reference and may be missing.
      MakeEIDPoint(cp, ce, a, other, caster_offset);
      MakeEIDPoint(tp, te, a, other, target_offset);
      return aim(out, cp, tp);
    }
    case 19:
      if (!target) return 0.0f;
      // Uses the name point whatever target element is set, and leaves the rotation at unit.
      MakeEIDPoint(tp, VmAttachActor::EID_NAME, target, caster, nullptr);
      out[3][0] = tp[0];
      out[3][1] = tp[1] + 0.15f;
      out[3][2] = tp[2];
      return 0.0f;
    case 20:
      shipPath(out);
      return 0.0f;
    case 21:
      shipPath(out);
      // Unlike case 20, this keeps the ship path's rotation and drops its position.
      out[3][0] = 0.0f;
      out[3][1] = 0.0f;
      out[3][2] = 0.0f;
      out[3][3] = 1.0f;
      return 0.0f;
    default:  // 0 and every case above 21
      return 0.0f;
  }
}

float QeAttachments::GetPlayerBonus(const PlayerBonusStatus& status, float rate) const {
  VmAttachActor* mc = GetMasterCaster();
  VmAttachActor* mt = GetMasterTarget();
  // A puppet counts as its topmost owner. A side whose player flag is set is left out, even if the
  // controlled actor stands behind it.
  bool involved = (!status.if_caster_is_player() && mc && mc->AmIControlActor()) ||
                  (!status.if_target_is_player() && mt && mt->AmIControlActor());
  // The mode decides who gets `rate`: the involved side when it is on, everyone else when it is
  // off; the others get 1. A rate of 0 selects a default, 1.0 with the mode on and 0.5 with it
  // off.
  if (status.bonus_mode()) {
    if (!involved) return 1.0f;
    return rate == 0.0f ? 1.0f : rate;
  }
  if (involved) return 1.0f;
  return rate == 0.0f ? 0.5f : rate;
}
