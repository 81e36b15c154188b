// The character-select figure: a display-only player character built from a name and a
// graphics table that the lobby supplies, not from a character the zone server reports. It
// carries its own character buffer inside the object, fills it from a parameter block and
// then sets itself up as a player character of that race and equipment. The screen moves or
// turns the figure by writing the embedded buffer's position and facing.
// docs/actors.md "Character-select figure".
#pragma once

#include "console/ee/types.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/skeleton_actor.h"

// The figure's parameters: name, graphics table (entry 0 face and race, entries 1 to 8 the
// equipment words of graphics slots 1 to 8), race and body size (0 to 3).
class VmRozevaActorPara {
 public:
  static constexpr int kNameSize = 16;
  static constexpr int kGrapTblSize = 9;

  // The lobby's character record read by the constructor: u16 race at byte 0, the body size
  // at byte 9, eight u16 graphics words (entries 0 to 7) from byte 12.
  static constexpr int kRecordRace = 0;
  static constexpr int kRecordSize = 9;
  static constexpr int kRecordGrapTbl = 12;
  static constexpr int kRecordBytes = kRecordGrapTbl + 2 * 8;

  VmRozevaActorPara() = default;
  // From a name (its first 15 characters) and a record of kRecordBytes bytes; entry 8 of the
  // table stays model 0 of slot 8. A null name reads as empty, a null record as zeros.
  VmRozevaActorPara(const char* pName, const void* pPara);

  char m_strName[kNameSize] = {};
  u16 m_GrapTbl[kGrapTblSize] = {0, 0, 0, 0, 0, 0, 0, 0, 0x8000};
  u16 race = 0;
  u8 size = 0;
};

class VmRozevaActor : public VmSkeletonActor {
 public:
  static const QeRuntimeClass classVmRozevaActor;

  // The figure at vPos facing vDir; its files are requested as for any player character.
  VmRozevaActor(float (&vPos)[4], float (&vDir)[4], VmRozevaActorPara& Para);
  ~VmRozevaActor() override;

  const QeRuntimeClass* GetRuntimeClass() const override;
  // The embedded buffer's position and facing become the proposal, then the skeleton
  // actor's step.
  int OnMove() override;
  void OnDraw() override;
  // The model's point, also while the figure is clipped; a rider's own body points sit on
  // the saddle.
  int GetElem(int eid, float* v) override;

  // Fills a character buffer (the embedded one) from the parameters and places the drawn
  // figure: a player character with the checked graphics table; graphics slot 8 is left 0
  // (the set-up shows model 0 of slot 8).
  void AtelBuffSet(VmAtelBuff* pAtelBuff, float (&vPos)[4], float (&vDir)[4], VmRozevaActorPara& Para);

  VmAtelBuff m_AtelBuff;
};
