/*
 * Releases the file reference held by a motion list entry, and copies model traits out of a
 * resource chunk. Open decides whether the chunk is long enough, and GetCib relies on that
 * decision, so Open comes first.
 */
#include "main/motion/traits.h"

#include <cstring>

#include "main/core/diag.h"

namespace {
// "サイズ番号が変です。Ｓサイズを指定します。"
constexpr char kMsgBadSize[] =
    "\x83\x54\x83\x43\x83\x59\x94\xd4\x8d\x86\x82\xaa\x95\xcf\x82\xc5\x82\xb7\x81\x42\x82\x72"
    "\x83\x54\x83\x43\x83\x59\x82\xf0\x8e\x77\x92\xe8\x82\xb5\x82\xdc\x82\xb7\x81\x42\n";
}  // namespace

// ---- PaResfList -------------------------------------------------------------------------------

const QeRuntimeClass PaResfList::classPaResfList = {"PaResfList", sizeof(PaResfList), &PaNode::classPaNode};
const QeRuntimeClass* PaResfList::GetRuntimeClass() const { return &classPaResfList; }

PaResfList::~PaResfList() {
  if (resf) {
    resf->Release();
    resf = nullptr;
  }
}

// ---- PaCib ------------------------------------------------------------------------------------

PaCib::PaCib()
    : legs4(-1),
      material_foot(-1),
      size_foot(-1),
      amot_wep0(-1),
      inout_wep0(-1),
      is_shield(-1),
      constrain_no(-1),
      inout_wep1(-1),
      atksch_wep(-1),
      waist_type(-1),
      scale{0xFF, 0xFF, 0xFF, 0xFF},
      wep2_kind(-1) {}

float PaCib::GetScale(int no) const {
  if (no < 0 || no > 3) {
    WarningPrintf("%s", kMsgBadSize);
    no = 0;
  }
  // 85 gives 0.85, and a stored 0 gives 0.0, not the default.
  return scale[no] == 0xFF ? 1.0f : scale[no] * 0.01f;
}

PaCibCollect::PaCibCollect() : constrain_no1(-1), atksch_wep1(-1), amot_wep1(-1), pad2(0xFF) {}

// ---- QeCibRes ---------------------------------------------------------------------------------

const QeRuntimeClass QeCibRes::classQeCibRes = {"QeCibRes", sizeof(QeCibRes), &QeResource::classQeResource};
const QeRuntimeClass* QeCibRes::GetRuntimeClass() const { return &classQeCibRes; }

void QeCibRes::Open() {
  // Decided afresh on each Open; a chunk longer than the record is accepted and its tail ignored.
  refused_ = GetDataSize() < kPayloadSize;
  if (refused_) {
    WarningPrintf("model traits [%s] of %s refused: record cut short\n", GetNameStr(), GetFileName());
  }
}

PaCib QeCibRes::GetCib() {
  // The constructor has already set the traits to -1, so skipping the copy returns an unset record
  // whose GetScale gives 1.0 for sizes 0-3.
  PaCib c;
  if (!refused_) std::memcpy(&c, GetData(), kPayloadSize);
  return c;
}
