// The part of an actor that attachments (main/core/attach.h) read and keep: the heads of
// the two attachment chains, the element points, position and heading, and the answers
// that puppet and skeleton actors give. The actor classes derive from it; until they
// exist, tests and the load tasks use it on its own.
//
// Its member functions are defined with the attachments (main/core/attach.cpp), since the
// chains and the deletion protocol are the attachments' business.
#pragma once

#include "console/vu0/vu0.h"

class QeAttachments;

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
  void UnlinkCasterAttachments(QeAttachments* a);
  void LinkTargetAttachments(QeAttachments* a);
  void UnlinkTargetAttachments(QeAttachments* a);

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

  QeAttachments* attached_caster = nullptr;
  QeAttachments* attached_target = nullptr;
  sceVu0FVECTOR pos = {0.0f, 0.0f, 0.0f, 1.0f};
  sceVu0FVECTOR dir = {0.0f, 0.0f, 0.0f, 0.0f};
};
