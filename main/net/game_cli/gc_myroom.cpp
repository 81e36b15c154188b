// The private-room module: the room's requests, its answers handed to the windows' callbacks,
// the room check and the avatar record of the log-in.
#include "main/net/game_cli/gc_myroom.h"
#include "main/net/game_cli/gc_record_view.h"

#include "console/bytes/bytes.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_print.h"

namespace {

// Builds the private room's requests and passes the server's answers on. A request takes a
// send-queue slot, fills it through a byte view of its layout and queues it with that view's size,
// so slot() comes before the setters and commit() after them. An answer reaches its handler
// through the table gcInitMyroom registers, is checked for length and goes to the callback held in
// the zone's GcMyroom. Failures are reported under this source name with the line of the handler
// or request concerned.
constexpr const char* kFile = "gcmyroom";

// The line comes in as a parameter because __LINE__ written here would give the same number for
// every failure.
void fail(int line) {
  ErrNoSet(kFile, static_cast<u32>(line));
  err_print("ERR_GOTO\n");
}

// ---- requests as byte views over the queue slot ----------------------------------------------

class GP_CLI_MYROOM_ENTER {
  GC_REC_VIEW(GP_CLI_MYROOM_ENTER, 6)
  GC_REC_U16(Value, 4)
};
// Two bytes longer than a bare header, but without setters, because gcMyroomExit has no value to
// give.
class GP_CLI_MYROOM_EXIT {
  GC_REC_VIEW(GP_CLI_MYROOM_EXIT, 6)
};
// The setters end at byte 10, while the record is 12 bytes long and byte 11 has no setter. The
// coordinates and v are signed bytes, so each carries -128 to 127.
class GP_CLI_MYROOM_LAYOUT {
  GC_REC_VIEW(GP_CLI_MYROOM_LAYOUT, 12)
  GC_REC_U16(MyroomItemNo, 4)
  GC_REC_U8(MyroomItemIndex, 6)
  GC_REC_S8(x, 7)
  GC_REC_S8(y, 8)
  GC_REC_S8(z, 9)
  GC_REC_S8(v, 10)
};
class GP_CLI_MYROOM_BANKIN {
  GC_REC_VIEW(GP_CLI_MYROOM_BANKIN, 8)
  GC_REC_U16(MyroomItemNo, 4)
  GC_REC_U8(MyroomItemIndex, 6)
};
// Both item numbers come before both indices, unlike the order of gcMyroomPlantAddSet's
// parameters, which go pot first, then addition.
class GP_CLI_MYROOM_PLANT_ADD {
  GC_REC_VIEW(GP_CLI_MYROOM_PLANT_ADD, 10)
  GC_REC_U16(MyroomPlantItemNo, 4)
  GC_REC_U16(MyroomAddItemNo, 6)
  GC_REC_U8(MyroomPlantItemIndex, 8)
  GC_REC_U8(MyroomAddItemIndex, 9)
};
// Checking, harvesting and stopping a pot share one layout; the harvest's byte 7 says whether
// it is called off.
class GP_CLI_MYROOM_PLANT {
  GC_REC_VIEW(GP_CLI_MYROOM_PLANT, 8)
  GC_REC_U16(MyroomPlantItemNo, 4)
  GC_REC_U8(MyroomPlantItemIndex, 6)
  GC_REC_U8(CancellFlg, 7)
};
class GP_CLI_MYROOM_JOB {
  GC_REC_VIEW(GP_CLI_MYROOM_JOB, 6)
  GC_REC_U8(MainJobIndex, 4)
  GC_REC_U8(SupportJobIndex, 5)
};
// The header alone: the command number is the whole request.
class GP_CLI_MYROOM_ROZEVA {
  GC_REC_VIEW(GP_CLI_MYROOM_ROZEVA, 4)
};


// A slot for the request; null (reported) without one.
GP_GAME* slot(unsigned command, unsigned key, int line) {
  // The one key is passed for both key arguments of the search, so callers choose a single number
  // that tells their waiting requests apart.
  GP_GAME* g = gcZoneSendQueSearch(command, key, key);
  if (!g) fail(line);
  return g;
}

// The size sent is the view's, so View has to be the one the slot was filled through. It cannot be
// deduced from the arguments, which is why each caller names it.
template <class View>
char commit(GP_GAME* g, int line) {
  if (!gcZoneSendQueSet(g, View::kSize, 0)) {
    fail(line);
    return 0;
  }
  return 1;
}

// Hands an answer to the callback of its kind when one is set and the record holds its view.
template <class View>
char handOn(GC_ZONE* pZone, GP_GAME* pRecv, int kind, int line) {
  // The length test comes before the callback, so a window never gets a record too short for its
  // view. A missing zone or an empty callback slot is no error: the answer is dropped and the
  // result is still 1.
  if (!gcRecordAs<View>(pRecv, gcShortError(kFile, line))) return 0;
  if (pZone) {
    if (GC_MYROOM_FUNC cb = pZone->GcMyroom.CB[kind]) cb(pRecv);
  }
  return 1;
}

}  // namespace

// ---- set-up and end -----------------------------------------------------------------------------

char gcInitMyroom() {
  struct Handler {
    unsigned command;
    GC_ZONE_RECV_FUNC func;
  };
  // Pairs each server command with its handler. A new answer needs a row here as well as a
  // callback slot in GC_MYROOM_CB_KIND.
  static constexpr Handler kHandlers[] = {
      {GP_SERV_COMMAND_MYROOM_ENTER, gcRecvMyroomEnter},     {GP_SERV_COMMAND_MYROOM_EXIT, gcRecvMyroomExit},
      {GP_SERV_COMMAND_MYROOM_IS, gcRecvMyroomIs},           {GP_SERV_COMMAND_MYROOM_EXIST, gcRecvMyroomExist},
      {GP_SERV_COMMAND_MYROOM_PLANT, gcRecvMyroomPlant},     {GP_SERV_COMMAND_MYROOM_RAISE, gcRecvMyroomRaise},
      {GP_SERV_COMMAND_MYROOM_HARVEST, gcRecvMyroomHarvest}, {GP_SERV_COMMAND_MYROOM_DIARY, gcRecvMyroomDiary},
      {GP_SERV_COMMAND_MYROOM_PLACE, gcRecvMyroomJob},       {GP_SERV_COMMAND_MYROOM_OPERATION, RecvOperation},
  };
  for (const Handler& h : kHandlers) {
    if (!gcZoneRecvCallBack(h.command, h.func)) {
      // Stops at the first refusal. Handlers registered earlier in the loop are not taken back
      // here.
      fail(__LINE__);
      return 0;
    }
  }
  return 1;
}

// Leaves the registered handlers and the zone's callback slots as they are.
char gcEndMyroom() { return 1; }

// ---- answers ------------------------------------------------------------------------------------

char gcRecvMyroomEnter(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  return handOn<GP_MYROOM_GATE>(pZone, pRecv, GC_MYROOM_CB_ENTER, __LINE__);
}
char gcRecvMyroomExit(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  return handOn<GP_MYROOM_GATE>(pZone, pRecv, GC_MYROOM_CB_EXIT, __LINE__);
}
char gcRecvMyroomIs(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  return handOn<GP_MYROOM_GATE>(pZone, pRecv, GC_MYROOM_CB_IS, __LINE__);
}
char gcRecvMyroomExist(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  return handOn<GP_MYROOM_GATE>(pZone, pRecv, GC_MYROOM_CB_EXIST, __LINE__);
}
char gcRecvMyroomPlant(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  return handOn<GP_MYROOM_PLANT>(pZone, pRecv, GC_MYROOM_CB_PLANT, __LINE__);
}
char gcRecvMyroomRaise(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  return handOn<GP_MYROOM_PLANT>(pZone, pRecv, GC_MYROOM_CB_RAISE, __LINE__);
}
char gcRecvMyroomHarvest(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  return handOn<GP_MYROOM_PLANT>(pZone, pRecv, GC_MYROOM_CB_HARVEST, __LINE__);
}
char gcRecvMyroomDiary(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  return handOn<GP_MYROOM_DIARY>(pZone, pRecv, GC_MYROOM_CB_DIARY, __LINE__);
}
char gcRecvMyroomJob(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  return handOn<GP_MYROOM_JOB>(pZone, pRecv, GC_MYROOM_CB_JOB, __LINE__);
}
// Accepts the result of a furniture or pot operation without reading it, so no window hears of it
// through this module.
char RecvOperation(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 1; }

// ---- requests -----------------------------------------------------------------------------------

char gcMyroomEnter(u16 value) {
  // The fixed key 1 makes all enter requests count as the same one, whatever their value.
  GP_GAME* g = slot(GP_CLI_COMMAND_MYROOM_ENTER, 1, __LINE__);
  if (!g) return 0;
  GP_CLI_MYROOM_ENTER::at(g)->SetValue(value);
  return commit<GP_CLI_MYROOM_ENTER>(g, __LINE__);
}

char gcMyroomExit() {
  GP_GAME* g = slot(GP_CLI_COMMAND_MYROOM_EXIT, 1, __LINE__);
  if (!g) return 0;
  return commit<GP_CLI_MYROOM_EXIT>(g, __LINE__);
}

char gcMyroomLayoutSet(u8 index, u16 itemNo, s8 x, s8 y, s8 z, s8 v) {
  // Keyed by the furniture slot: moves of slots 3 and 5 can wait side by side, while a second move
  // of slot 3 takes the place of the first.
  GP_GAME* g = slot(GP_CLI_COMMAND_MYROOM_LAYOUT, index, __LINE__);
  if (!g) return 0;
  GP_CLI_MYROOM_LAYOUT* r = GP_CLI_MYROOM_LAYOUT::at(g);
  r->SetMyroomItemNo(itemNo);
  r->SetMyroomItemIndex(index);
  r->Setx(x);
  r->Sety(y);
  r->Setz(z);
  r->Setv(v);
  return commit<GP_CLI_MYROOM_LAYOUT>(g, __LINE__);
}

char gcMyroomBankSet(u8 index, u16 itemNo) {
  GP_GAME* g = slot(GP_CLI_COMMAND_MYROOM_BANKIN, index, __LINE__);
  if (!g) return 0;
  GP_CLI_MYROOM_BANKIN* r = GP_CLI_MYROOM_BANKIN::at(g);
  r->SetMyroomItemNo(itemNo);
  r->SetMyroomItemIndex(index);
  return commit<GP_CLI_MYROOM_BANKIN>(g, __LINE__);
}

char gcMyroomPlantAddSet(u8 potIndex, u16 potItemNo, u8 addIndex, u16 addItemNo) {
  // Keyed by the pot and not by the added item, so two different additions to one pot share a key.
  GP_GAME* g = slot(GP_CLI_COMMAND_MYROOM_PLANT_ADD, potIndex, __LINE__);
  if (!g) return 0;
  GP_CLI_MYROOM_PLANT_ADD* r = GP_CLI_MYROOM_PLANT_ADD::at(g);
  r->SetMyroomPlantItemNo(potItemNo);
  r->SetMyroomAddItemNo(addItemNo);
  r->SetMyroomPlantItemIndex(potIndex);
  r->SetMyroomAddItemIndex(addIndex);
  return commit<GP_CLI_MYROOM_PLANT_ADD>(g, __LINE__);
}

namespace {
// Common path of the check, crop and stop requests, which differ in command and cancel byte only.
// The caller's line serves both error reports, so a report names the public function and not this
// helper.
char plantRequest(unsigned command, u8 potIndex, u16 potItemNo, u8 cancel, int line) {
  GP_GAME* g = slot(command, potIndex, line);
  if (!g) return 0;
  GP_CLI_MYROOM_PLANT* r = GP_CLI_MYROOM_PLANT::at(g);
  r->SetMyroomPlantItemNo(potItemNo);
  r->SetMyroomPlantItemIndex(potIndex);
  r->SetCancellFlg(cancel);
  return commit<GP_CLI_MYROOM_PLANT>(g, line);
}
}  // namespace

char gcMyroomPlantCheckSet(u8 potIndex, u16 potItemNo) {
  return plantRequest(GP_CLI_COMMAND_MYROOM_PLANT_CHECK, potIndex, potItemNo, 0, __LINE__);
}

// The only one of the three pot requests that lets the caller set the cancel byte; check and stop
// send 0.
char gcMyroomPlantCropSet(u8 potIndex, u16 potItemNo, u8 cancel) {
  return plantRequest(GP_CLI_COMMAND_MYROOM_PLANT_CROP, potIndex, potItemNo, cancel, __LINE__);
}

char gcMyroomPlantStopSet(u8 potIndex, u16 potItemNo) {
  return plantRequest(GP_CLI_COMMAND_MYROOM_PLANT_STOP, potIndex, potItemNo, 0, __LINE__);
}

char gcMyroomJobChangeSet(u8 mainJob, u8 supportJob) {
  // Key 0 stands apart from the key 1 of the enter, exit and appearance requests.
  GP_GAME* g = slot(GP_CLI_COMMAND_MYROOM_JOB, 0, __LINE__);
  if (!g) return 0;
  GP_CLI_MYROOM_JOB* r = GP_CLI_MYROOM_JOB::at(g);
  r->SetMainJobIndex(mainJob);
  r->SetSupportJobIndex(supportJob);
  return commit<GP_CLI_MYROOM_JOB>(g, __LINE__);
}

char gcMyroomRozevaChengeSet() {
  GP_GAME* g = slot(GP_CLI_COMMAND_MYROOM_ROZEVA, 1, __LINE__);
  if (!g) return 0;
  // Nothing is filled in between taking the slot and queueing it, since the view has no fields.
  return commit<GP_CLI_MYROOM_ROZEVA>(g, __LINE__);
}

// ---- state --------------------------------------------------------------------------------------

char gcMyRoomCheck() { return (gcZoneFlg() & GC_ZONE_FLG_R) ? 1 : 0; }

// Points into the zone object itself, so the result is good only as long as that zone is; fetch it
// again after a zone change.
GP_MYROOM_ROZEVA* gcMyroomRozevaGet() { return pGlobalNowZone ? &pGlobalNowZone->GcMyroom.Radoze : nullptr; }
