/*
 * Corrects a nine-entry graphics table in place and reports through the error print. Entry 0 is
 * split into its two bytes, the other words are compared with a constant table indexed by slot,
 * and a flag that can only drop from 1 to 0 becomes the result.
 */
#include "main/net/game_cli/grap_check.h"

#include "main/net/sys_ps2/sys_ps2.h"

namespace {

constexpr u32 kFaceMax = 32;
constexpr u32 kRaceMin = 1, kRaceMax = 31;
constexpr const char kSource[] = "gpequip";

// Per entry of the table: the kind code its slot bits must hold and the models below which
// exist (entry 0, the face and race, has none).
struct GP_GRAP_KIND_DATA {
  // Already sits in bits 12 to 15, so it doubles as the replacement word.
  u16 kind;
  u16 limit;
};
constexpr GP_GRAP_KIND_DATA kGrapKind[kGrapTblSize] = {
    {0x0000, 0},   {0x1000, 256}, {0x2000, 256}, {0x3000, 256}, {0x4000, 256},
    {0x5000, 256}, {0x6000, 512}, {0x7000, 512}, {0x8000, 256},
};

}  // namespace

int gpGrapCheck(u16 tbl[kGrapTblSize]) {
  int ok = 1;
  u32 face = tbl[0] & 0xFFu;
  u32 race = (tbl[0] >> 8) & 0xFFu;
  if (face >= kFaceMax) {
    ErrNoSet(kSource, __LINE__);
    err_print("gpGrapCheck(): Illigal FaceNo (%d)\n", static_cast<int>(face));
    face = 0;
    ok = 0;
  }
  if (race < kRaceMin || race > kRaceMax) {
    ErrNoSet(kSource, __LINE__);
    err_print("gpGrapCheck(): Illigal RaceNo (%d)\n", static_cast<int>(race));
    race = kRaceMin;
    ok = 0;
  }
  // Valid bytes go back unchanged; 0x2005 holds race 32 and becomes 0x0105.
  tbl[0] = static_cast<u16>(race << 8 | face);

  for (int slot = 1; slot < kGrapTblSize; ++slot) {
    const u16 def = kGrapKind[slot].kind;
    const u16 e = tbl[slot];
    // In slot 6, 0x61FF (model 511) passes and 0x6200 becomes 0x6000.
    if ((e & 0xF000u) != def) {
      if (e != 0) {
        ErrNoSet(kSource, __LINE__);
        err_print("gpGrapCheck(): Illigal Parts Data(0x%4x : 0x%4x)\n", static_cast<unsigned>(def),
                  static_cast<unsigned>(e));
      }
      tbl[slot] = def;
      ok = 0;
    } else if ((e & 0x0FFFu) >= kGrapKind[slot].limit) {
      ErrNoSet(kSource, __LINE__);
      err_print("gpGrapCheck(): Illigal Config No(0x%x)\n", static_cast<unsigned>(e));
      tbl[slot] = def;
      ok = 0;
    }
  }
  return ok;
}
