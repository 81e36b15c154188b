// Attachments: the second base of objects that act for one actor (the caster) and often
// towards another (the target): their links into both actors' chains, element points,
// the attach matrix of the 22 attach cases, and the player factor of an effect.
#pragma once

#include "console/vu0/vu0.h"
#include "main/core/mcb.h"

class QeAttachments;

// The part of an actor that attachments read and keep: the heads of the two attachment
// chains, the element points, position and heading, and the answers that puppet and
// skeleton actors give. The actor classes (main/actor) derive from it; the load tasks and
// the attachments' tests use it on its own. The chains and the deletion protocol are the
// attachments' business, so its member functions are defined with them (attach.cpp).
class VmAttachActor {
 public:
  // Element points of an actor (6 bits in the attach data hold any value up to 63).
  enum EID_INDEX : int {
    EID_CURRENT = 0,
    EID_WAIST = 1,
    EID_NAME = 2,
    EID_HEIGHT = 12,
    EID_DAM_N = 13,
    EID_DAM_NE = 14,
    EID_DAM_E = 15,
    EID_DAM_SE = 16,
    EID_DAM_S = 17,
    EID_DAM_SW = 18,
    EID_DAM_W = 19,
    EID_DAM_NW = 20,
    EID_GROUND = 48,
    EID_NEAREST_CASTER = 49,
    EID_NEAREST_TARGET = 50,
    EID_NEAREST_CAMERA = 51,
    EID_TOUCH_FLOOR = 52,
    EID_WATER_SURFACE = 53,
  };

  VmAttachActor();
  // Empties both chains by the deletion protocol: OnDeleteCaster (OnDeleteTarget) on the
  // head; a result of 0 means the actor unlinks it itself.
  virtual ~VmAttachActor();
  VmAttachActor(const VmAttachActor&) = delete;
  VmAttachActor& operator=(const VmAttachActor&) = delete;

  // Pushes at the head of the chain; unlinking removes it if present and in any case
  // clears the attachment's link and its caster (target).
  void LinkCasterAttachments(QeAttachments* a);
  virtual void UnlinkCasterAttachments(QeAttachments* a);
  void LinkTargetAttachments(QeAttachments* a);
  virtual void UnlinkTargetAttachments(QeAttachments* a);

  // The player's controlled character; false in the base.
  virtual bool AmIControlActor() { return false; }
  // Position (x, y, z, w) and direction as rotation angles (y: heading about the vertical).
  virtual float* GetPos() { return pos; }
  virtual float* GetDir() { return dir; }
  // World position of an element point; the base writes nothing and returns 0.
  virtual int GetElem(int eid, float* out);
  // World matrix of an element; the base writes the unit matrix moved to GetPos().
  virtual void GetEidMatrix(int eid, float out[4][4]);
  // A puppet actor answers its own attachment part (whose caster is the actor it belongs
  // to); every other actor null.
  virtual QeAttachments* GetDollAttachments() { return nullptr; }
  // A skeleton actor answers its floor-contact and water-surface points; others null.
  virtual const float* GetTouchFloorPos() { return nullptr; }
  virtual const float* GetWaterSurfacePos() { return nullptr; }
  // The actor's size against the standard body (effects fitted to it scale by these); 1
  // in the base.
  virtual float GetWidthScale() { return 1.0f; }
  virtual float GetHeightScale() { return 1.0f; }

  // What effect elements ask of the actor they are cast by or on; the base answers as an
  // actor without a body would.
  // The depth scale (z offsets fitted to the actor); 1 in the base.
  virtual float GetDepthScale() { return 1.0f; }
  // Cuts the model along a sphere (x, y, z, radius) or inside a box (centre, half sizes);
  // nothing in the base.
  virtual void DisintegrateByBSP(float* /*plane*/) {}
  virtual void DisintegrateByBBX(float* /*min*/, float* /*max*/) {}
  // The disintegrated triangles and vertices (element-heap blocks the caller then owns or
  // references); null in the base.
  virtual void* GetDisintegratedTriList() { return nullptr; }
  virtual void* GetDisintegrateVtxList() { return nullptr; }
  // Screen position of the name point: scr x, y, depth, the scale and colour; 0 when off
  // screen (the base always is).
  virtual int NameCalc(float* /*pos*/, int* /*scr*/, float& /*scale*/, u32& /*color*/) { return 0; }
  // The footprint matrix of a skeleton actor; false (nothing written) for other actors.
  virtual bool GetFootMarkMatrixIf(float (*/*ma*/)[4]) { return false; }
  // The id of the area the actor stands in; -1 for an actor that tracks none.
  virtual s32 GetCurrentAreaId() { return -1; }

  QeAttachments* attached_caster = nullptr;
  QeAttachments* attached_target = nullptr;
  sceVu0FVECTOR pos = {0.0f, 0.0f, 0.0f, 1.0f};
  sceVu0FVECTOR dir = {0.0f, 0.0f, 0.0f, 0.0f};
};

// One word of bit fields, from the least significant bit: attach_point 4,
// caster_eid_index 6, target_eid_index 6, sub_attach_point 4, fit_pos_mode 4,
// fit_model_mode 4.
struct QeAttachData {
  u32 word = 0;

  u32 attach_point() const { return word & 15u; }
  u32 caster_eid_index() const { return (word >> 4) & 63u; }
  u32 target_eid_index() const { return (word >> 10) & 63u; }
  u32 sub_attach_point() const { return (word >> 16) & 15u; }
  u32 fit_pos_mode() const { return (word >> 20) & 15u; }
  u32 fit_model_mode() const { return (word >> 24) & 15u; }
  void set_attach_point(u32 v) { put(0, 15u, v); }
  void set_caster_eid_index(u32 v) { put(4, 63u, v); }
  void set_target_eid_index(u32 v) { put(10, 63u, v); }
  void set_sub_attach_point(u32 v) { put(16, 15u, v); }
  void set_fit_pos_mode(u32 v) { put(20, 15u, v); }
  void set_fit_model_mode(u32 v) { put(24, 15u, v); }

 private:
  void put(int shift, u32 mask, u32 v) { word = (word & ~(mask << shift)) | ((v & mask) << shift); }
};
static_assert(sizeof(QeAttachData) == 4);

// bonus_mode, if_caster_is_player, if_target_is_player (bits 0, 1, 2).
struct PlayerBonusStatus {
  u32 word = 0;
  bool bonus_mode() const { return word & 1u; }
  bool if_caster_is_player() const { return word & 2u; }
  bool if_target_is_player() const { return word & 4u; }
  void set(bool bonus, bool caster_is_player, bool target_is_player) {
    word = (bonus ? 1u : 0u) | (caster_is_player ? 2u : 0u) | (target_is_player ? 4u : 0u);
  }
};

// The neutral answers of the world's entries: no map hit, the point handed in (the callers'
// origin) left as it is, unit matrices.
namespace attach_default {
inline bool noHit(const float*, const float*, float*) { return false; }
inline void origin(float*) {}
inline void unit(float out[4][4]) { sceVu0UnitMatrix(out); }
}  // namespace attach_default

// What attachments read of the world beyond the actors. Every entry starts at its neutral
// answer of attach_default, which a host without the world (a test of the effects or the
// actors alone) gets; the attachments call the entries without a test, and start-up's check
// names an entry its installer left at the default.
struct QeAttachWorld {
  // Map line test from start to end; true with the first crossing point on a hit.
  bool (*line_collision)(const float* start, const float* end, float* crossed) = attach_default::noHit;
  void (*camera_eye)(float* out) = attach_default::origin;           // the camera manager's eye
  void (*camera_inv_rot)(float out[4][4]) = attach_default::unit;    // camera-facing rotation
  void (*bg_main_light_pos)(float* out) = attach_default::origin;    // the zone's background lights
  void (*bg_sub_light_pos)(float* out) = attach_default::origin;
  void (*ship_path_matrix)(float out[4][4]) = attach_default::unit;
};
void QeAttachSetWorld(const QeAttachWorld& world);
const QeAttachWorld& QeAttachGetWorld();

// Copies one 16-byte aligned vector of 4 floats.
inline void COPY_VECTOR(float* dst, const float* src) {
  dst[0] = src[0];
  dst[1] = src[1];
  dst[2] = src[2];
  dst[3] = src[3];
}

class QeAttachments {
 public:
  QeAttachments() = default;
  // Leaves both actors' chains. As a base part it frees nothing.
  virtual ~QeAttachments();
  QeAttachments(const QeAttachments&) = delete;
  // Copies the attach data and takes the other's caster and target (re-linking into
  // both actors' chains); builder, master and chain links are not copied.
  QeAttachments& operator=(const QeAttachments& other);

  // The deletion protocol (VmAttachActor::~VmAttachActor): 0 lets the actor unlink this
  // attachment itself; non-zero means the override has left the chain already.
  virtual int OnDeleteCaster() { return 0; }
  virtual int OnDeleteTarget() { return 0; }
  virtual QeObject* GetQeObject() { return nullptr; }

  void SetCaster(VmAttachActor* a);
  void SetTarget(VmAttachActor* a);
  VmAttachActor* GetCaster() const { return caster; }
  VmAttachActor* GetTarget() const { return target; }
  // The caster (target), or for a puppet actor the actor at the end of its puppet chain.
  VmAttachActor* GetMasterCaster() const;
  VmAttachActor* GetMasterTarget() const;

  // World position of an element point of `actor` (4 floats); `other` is the reference
  // actor of the nearest-point cases; `offset` (may be null) turns with the actor.
  static void MakeEIDPoint(float* out, int eid, VmAttachActor* actor, VmAttachActor* other,
                           const float* offset);
  // The attach matrix of this attachment's case; the distance for the aiming cases that
  // return it, else 0.
  float MakeAttachMatrix(float out[4][4], const float* caster_offset, const float* target_offset);
  // The factor of an effect for the player.
  float GetPlayerBonus(const PlayerBonusStatus& status, float rate) const;

  QeAttachData attach_data;
  VmAttachActor* caster = nullptr;
  QeAttachments* next_attach_caster = nullptr;
  VmAttachActor* target = nullptr;
  QeAttachments* next_attach_target = nullptr;
  QeObject* builder = nullptr;
  QeObject* master = nullptr;
};
