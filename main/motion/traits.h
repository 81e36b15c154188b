// A character's list of motion resource files, and the model traits its skeleton and
// equipment files carry (the Cib resource: one 16-byte PaCib record).
#pragma once

#include "console/ee/types.h"
#include "main/core/core.h"
#include "main/motion/pose.h"

// One entry of a character's motion file list.
class PaResfList : public PaNode {
 public:
  enum CATEGORY : int {
    RFL_STANDARD = 0,
    RFL_BATTLE = 1,
    RFL_EVENT = 2,
    RFL_EMOTION0 = 3,
    RFL_ETC = 4,
    RFL_COMMON = 5,
    RFL_TECH = 6,
    RFL_PLOOVER = 7,
    RFL_FISHING = 8,
  };

  static const QeRuntimeClass classPaResfList;
  const QeRuntimeClass* GetRuntimeClass() const override;

  // Unlinked; layer_no -1, ref_cnt 0, no file. The creator sets cate_no and dvdno.
  PaResfList() = default;
  // Releases one reference of the file when there is one (the owner unlinks the entry first).
  ~PaResfList() override;

  CATEGORY cate_no = RFL_STANDARD;
  s32 layer_no = -1;
  s32 dvdno = 0;
  s32 ref_cnt = 0;
  QeResourceFile* resf = nullptr;
};

// Model traits. Every byte -1 (0xFF) leaves a trait unset; in a scale byte it means 1.0.
struct PaCib {
  s8 legs4;          // stance kind
  s8 material_foot;  // footstep material
  s8 size_foot;      // footstep size
  s8 amot_wep0;      // attack motion of the first weapon
  s8 inout_wep0;
  s8 is_shield;
  s8 constrain_no;   // element point the right weapon joint follows
  s8 inout_wep1;
  s8 atksch_wep;
  s8 waist_type;
  u8 scale[4];       // model scale for sizes 0-3 in hundredths
  s8 wep2_kind;
  u8 pad1;

  // legs4 to wep2_kind (the scale bytes included) -1; pad1 untouched.
  PaCib();
  // The model scale of size `no` (0-3): 1.0 for 0xFF, else the byte / 100. Another size
  // warns and takes size 0.
  float GetScale(int no) const;
};
static_assert(sizeof(PaCib) == 16);

// The traits a character collects from all its files.
struct PaCibCollect : PaCib {
  s8 constrain_no1;  // element point the left weapon joint follows
  s8 atksch_wep1;
  s8 amot_wep1;
  u8 pad2;

  PaCibCollect();  // the PaCib defaults and the four bytes here -1
};
static_assert(sizeof(PaCibCollect) == 20);

// The resource class of Cib chunks: the chunk header followed by one PaCib record.
class QeCibRes : public QeResource {
 public:
  static constexpr u32 kPayloadSize = 16;
  static const QeRuntimeClass classQeCibRes;
  const QeRuntimeClass* GetRuntimeClass() const override;
  ~QeCibRes() override = default;
  // Checks that the chunk holds the record; a shorter one is refused with a warning.
  void Open() override;
  // The record, copied out of the chunk; every trait unset when the chunk was refused.
  PaCib GetCib();
  bool IsRefused() const { return refused_; }

 private:
  bool refused_ = false;
};
