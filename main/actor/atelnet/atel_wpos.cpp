/*
 * Applies position records to character buffers, with a mode byte choosing between a move, an
 * arrival, a fade and a turn. RecvWpos drops a record unless the entry still holds the character
 * it names, then acts on the mode. Moves go through warp, and placeCamera must follow it because
 * it reads the position warp has just stored. SetWarp ignores the mode and only moves.
 */
#include "main/actor/atelnet/atel_wpos.h"

#include "console/bytes/bytes.h"
#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_fade.h"
#include "main/actor/atelnet/atel_place.h"
#include "main/actor/atelnet/atel_session.h"
#include "main/actor/camera_manager.h"
#include "main/actor/event/event.h"
#include "main/actor/event/event_state.h"
#include "main/core/app.h"
#include "main/net/engine_net/en_acv.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_prot/game_prot.h"
#include "main/render/lu_vect_collision.h"
#include "main/zone/zone.h"

namespace le = console::le;

namespace {

// How far below the reported place the arrival looks for the ground.
constexpr float kArrivalReach = 30.0f;

struct Wpos {
  float x, y, z;
  u32 uniqueNo;
  u16 actIndex;
  u8 mode;
  u8 dir;
};

Wpos read(const GP_GAME* g) {
  using namespace wpos_rec;
  const u8* r = g->bytes();
  return {le::loadF32(r + kX), le::loadF32(r + kY), le::loadF32(r + kZ), le::load32(r + kUniqueNo),
          le::load16(r + kActIndex), r[kMode], r[kDir]};
}

// Types 0 to 2 have their actor placed directly; for doors, lifts and models only the buffer
// changes.
bool isFigure(const VmAtelBuff& b) { return b.type <= 2; }

// The one-byte heading becomes the turn about the y axis. dir and sdir get the same value, as pos
// and spos do in warp, so no old heading is left in either.
void setDir(VmAtelBuff* b, u8 netDir) {
  const float d = enDirNetToCli(netDir);
  b->dir[0] = 0.0f, b->dir[1] = d, b->dir[2] = 0.0f, b->dir[3] = 1.0f;
  b->sdir[0] = 0.0f, b->sdir[1] = d, b->sdir[2] = 0.0f, b->sdir[3] = 1.0f;
}

// False as well while there is no own id yet.
bool isPlayer(const Wpos& w) {
  const CHAR_ID* me = gcZoneCharID();
  return me && me->UniqueNo == w.uniqueNo;
}

// The camera looks at the own character again from behind it.
void placeCamera(const Wpos& w) {
  if (!isPlayer(w)) return;
  VmAtelBuff* own = AtelBuffAt(LoginActIndex);
  if (!own) return;
  master_camera.SetAt(own->pos);
  const float behind[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  if (own->ResFlag && own->actp) master_camera.SetCameraPos(behind, own->actp);
}

void warp(const Wpos& w) {
  VmAtelBuff* b = AtelBuffAt(w.actIndex);
  if (!b || w.uniqueNo == 0) return;
  b->pos[0] = b->spos[0] = w.x;
  b->pos[1] = b->spos[1] = w.y;
  b->pos[2] = b->spos[2] = w.z;
  b->pos[3] = b->spos[3] = 1.0f;
  setDir(b, w.dir);
  // Without a loaded actor the buffer alone keeps the new place. The hit check has to follow the
  // placing, so that it works from the new position.
  if (b->ResFlag && b->actp && isFigure(*b)) {
    AtelPlaceActor(b->actp, b->pos, b->dir);
    b->actp->ExecHitCheck();
  }
}

}  // namespace

void SetWarp(GP_GAME* pkt) {
  if (pkt) warp(read(pkt));
}

char RecvWpos(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  if (!pRecv) return 0;
  Wpos w = read(pRecv);
  // Entries from 1792 on are not the server's characters: the record is dropped.
  if (w.actIndex >= kActerBuffCharNum) return 0;
  VmAtelBuff* b = AtelBuffAt(w.actIndex);
  // An entry can pass to another character, so an index alone is not enough: a record for the
  // former holder is dropped here.
  if (!b || b->id.UniqueNo != w.uniqueNo) return 0;
  switch (w.mode) {
    case 0:
      warp(w);
      placeCamera(w);
      break;
    case 1:
      warp(w);
      // The event keeps its own place and heading; without this copy they would still be those
      // from before the warp.
      if (b->ResFlag && b->EventFlag && b->evep) {
        for (int i = 0; i < 4; ++i) {
          b->evep->Eventpos[i] = b->pos[i];
          b->evep->Eventdir[i] = b->dir[i];
        }
      }
      RecPendingXZYFlag = 0;
      placeCamera(w);
      break;
    case 2:
      RecPendingXZYFlag = 0;
      break;
    case 3:
    case 6:
      warp(w);
      b->hideflag = 0;
      // The mode, 3 or 6, is kept here before ObjectDelete runs, so the reason for the removal is
      // already in the buffer.
      b->ReqPopFlag = static_cast<s8>(w.mode);
      b->ObjectDelete();
      break;
    case 5: {
      float h = 0.0f;
      // Must precede warp, which stores w.y. If the ground is found at 12.5, a reported height of
      // 10 becomes 12.5; with any answer but 1 the reported height stays.
      if (VCalibrate(w.x, w.y, w.z, kArrivalReach, &h) == 1) w.y = h;
      warp(w);
      placeCamera(w);
      ZoneChgReqFlag = 0;
      CliEventUcFlag = 0;
      CliZoneFadeInFlag = 1;
      app.app_phase = APP_ZONEIN;
      break;
    }
    case 7:
      if (zone) zone->OpenIndoor(0);
      warp(w);
      placeCamera(w);
      break;
    case 8:
      // Modes 8 and 9 move nobody: they only raise a fade flag and switch the phase.
      CliZoneFadeOutFlag = 1;
      app.app_phase = APP_ZONEOUT;
      break;
    case 9:
      CliZoneFadeInFlag = 1;
      app.app_phase = APP_ZONEIN;
      break;
    case 10:
      if (w.uniqueNo != 0) setDir(b, w.dir);
      // The qualified call runs VmActor's own SetDir even where the actor's class overrides it.
      // The position stays as it is.
      if (b->ResFlag && b->actp && isFigure(*b)) b->actp->VmActor::SetDir(b->dir);
      break;
    default:  // 4, 11 and more
      break;
  }
  // Modes without a case also answer 1; 0 is kept for records dropped before the switch.
  return 1;
}

char RecvWpos2(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv) { return RecvWpos(pZone, pHead, pRecv); }
