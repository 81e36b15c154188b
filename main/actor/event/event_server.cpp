// The event machine's password, weather-table, room and map-mark opcodes, and the event
// module's wind restore, region-report check and game master's report.
#include "main/actor/event/event_server.h"

#include <cstring>

#include "console/bytes/bytes.h"
#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/event/event_ops.h"
#include "main/actor/event/event_state.h"
#include "main/core/diag.h"
#include "main/core/mcb.h"
#include "main/files/file_manager.h"
#include "main/net/game_cli/game_cli.h"
#include "main/net/game_prot/game_prot.h"
#include "main/ui/passwd.h"
#include "main/ui/window_hooks.h"
#include "main/zone/zone.h"

namespace {

// GP_CLI_PASSWARDS: offsets in the record's data (record offset - 4).
constexpr int kPassUniqueNo = 0;  // u32
constexpr int kPassActIndex = 4;  // u16; the two bytes after it stay zero
constexpr int kPassString = 8;    // 16 bytes
constexpr int kPassRecordSize = 28;
constexpr int kPassSize = 16;

// Map marks of the event's map: the group, the open modes, the mark name's length.
constexpr int kEventMarkGroup = 1;
constexpr int kMapModeShow = 1;
constexpr int kMapModeStore = 3;
constexpr int kMapFloorAuto = -1;
constexpr int kMarkNameSize = 16;
constexpr int kSetEventMarkSize = 25;

// The LOADROOM states in a row: state 0 (4 bytes), 1 (2), 2 (2); the room operand of state 0
// as seen from state 2.
constexpr int kLoadRoomOperandFromState2 = -4;
constexpr int kSubMapIndoor = 2;

void wipe(u8* p, int n) {
  volatile u8* v = p;
  for (int i = 0; i < n; ++i) v[i] = 0;
}

// A sub-state byte the code never holds: the instruction waits without looping in the frame.
void unknownState(VmEvent& e, const char* op) {
  if (e.WarnOnce(kEventWarnSubState))
    WarningPrintf("event %s: sub-state byte %u is not one of its states\n", op, e.eventgetbyte(1));
  eventop::yield(e);
}

bool zoneReadingExtData() { return ::zone ? ::zone->IsReadingExtData() != 0 : false; }

// The weather entry for (zone, t) in the table read into WeatherData, or null when the zone's
// record is not in the index table or the entry is not in the table's bytes.
const u8* weatherEntry(s32 zoneNo, s32 t) {
  if (!WeatherData || !WeatherHead || zoneNo < kWeatherZoneBase) return nullptr;
  const u32 row = static_cast<u32>(zoneNo - kWeatherZoneBase);
  if (row >= WeatherHeadSize) return nullptr;
  const u32 record = WeatherHead[row];
  const s32 k = ((t % static_cast<s32>(kWeatherEntryNum)) + static_cast<s32>(kWeatherEntryNum)) %
                static_cast<s32>(kWeatherEntryNum);
  const u64 at = static_cast<u64>(record) * kWeatherRecordSize + static_cast<u64>(k) * kWeatherEntrySize;
  if (at + kWeatherEntrySize > WeatherDataSize) return nullptr;
  return WeatherData + at;
}

void freeWeatherData() {
  if (WeatherData) QeFreeMem(WeatherData);
  WeatherData = nullptr;
  WeatherDataSize = 0;
}

}  // namespace

// ---- OPENPASSWIN ------------------------------------------------------------------------------

void PassCall(void*, char* text) {
  std::memset(PassBuff, 0, sizeof PassBuff);
  if (text) {
    for (int i = 0; i < kPassSize && text[i]; ++i) PassBuff[i] = static_cast<u8>(text[i]);
  }
  PassBuffRecFlag = 0;
}

void VmEvent::CodeOPENPASSWIN() {
  if (!eventop::fits(*this, 2)) return;
  switch (eventgetbyte(1)) {
    case 0:
      RecPassWdWindowFLag = 1;
      PassBuffRecFlag = 1;
      if (g_pRoWndPasswd) g_pRoWndPasswd->Open(PassCall, nullptr);
      eventop::advance(*this, 2);
      break;
    case 1: {
      if (PassBuffRecFlag) break;  // the player has not answered yet
      GP_GAME* slot = gcZoneSendQueSearch(GP_CLI_COMMAND_PASSWARDS, 0, 0);
      if (!slot) break;  // tried again next frame
      u8* d = slot->Data();
      le::store32(d + kPassUniqueNo, CliEventUniqueNo);
      le::store16(d + kPassActIndex, CliEventIndex);
      std::memcpy(d + kPassString, PassBuff, kPassSize);
      gcZoneSendQueSet(slot, kPassRecordSize, 0);
      wipe(PassBuff, kPassSize);  // the password stays only in the request
      eventop::advance(*this, 2);
      break;
    }
    case 2:
      if (!RecPassWdWindowFLag) eventop::advance(*this, 2);
      break;
    default:
      unknownState(*this, "OPENPASSWIN");
      return;
  }
  eventop::yield(*this);
}

// ---- GETWEATER --------------------------------------------------------------------------------

void _WeatherReadCallBack(char* buffer, int result, void* user) {
  s8* done = user ? static_cast<s8*>(user) : &weather_read_done;
  if (result < 0 || !buffer) {
    if (buffer) QeFreeMem(buffer);
    *done = -1;
    return;
  }
  // The buffer and its size first: the main thread reads them once it sees the flag.
  WeatherData = reinterpret_cast<u8*>(buffer);
  WeatherDataSize = static_cast<u32>(result);
  *done = 1;
}

void VmEvent::CodeGETWEATER() {
  if (!eventop::fits(*this, 2)) return;
  switch (eventgetbyte(1)) {
    case 0: {
      weather_read_done = 0;
      const int queued = g_vmFileManager ? g_vmFileManager->readFileCB(kWeatherFileNo, 0, 0, &weather_read_done,
                                                                       _WeatherReadCallBack, nullptr)
                                         : -1;
      if (queued < 0) {
        ErrPrintf("ERROR!:Weather file ga nee! [%d]\n", kWeatherFileNo);
        eventop::advance(*this, 8);  // past both states: the work words stay as they are
      } else {
        eventop::advance(*this, 2);
      }
      break;
    }
    case 1: {
      if (!eventop::fits(*this, 6)) return;
      // A read the file manager no longer holds was dropped without its callback (the file is
      // missing): it counts as failed rather than waiting for ever. The queue is asked before
      // the flag, so a callback that ran in between is not taken for a drop.
      const bool pending = g_vmFileManager && g_vmFileManager->isReadingFileCB(kWeatherFileNo);
      const s8 done = weather_read_done;  // the flag before the buffer
      if (done == 0 && pending) break;
      if (done == 1) {
        if (const u8* entry = weatherEntry(getworkofs(2), getworkofs(4))) {
          Work_Zone[2] = entry[0];
          Work_Zone[3] = entry[1];
          Work_Zone[4] = entry[2];
        }
        freeWeatherData();
      }
      // A failed or dropped read, a zone outside the index table or an entry outside the table:
      // the work words stay as they are and the script goes on.
      eventop::advance(*this, 6);
      break;
    }
    default:
      unknownState(*this, "GETWEATER");
      return;
  }
  eventop::yield(*this);
}

// ---- LOADROOM ---------------------------------------------------------------------------------

void VmEvent::CodeLOADROOM() {
  if (!eventop::fits(*this, 2)) return;
  const u8 state = eventgetbyte(1);
  if (state > 2) {
    unknownState(*this, "LOADROOM");
    return;
  }
  if (zoneReadingExtData()) {  // one sub-map load at a time, also before starting this one
    eventop::yield(*this);
    return;
  }
  if (state == 0) {
    if (!eventop::fits(*this, 4)) return;
    const s32 room = getworkofs(2);
    if (::zone) ::zone->OpenIndoorNoSend(room);
    eventop::advance(*this, 4);
  } else if (state == 1) {
    eventop::advance(*this, 2);  // reached only once the sub-map is loaded
  } else {
    if (!eventop::fits(*this, 2) || !CodeFits(kLoadRoomOperandFromState2, 2)) {
      CodeFault = true;
      return;
    }
    const s32 room = getworkofs(kLoadRoomOperandFromState2);
    if (gcZoneSubMapChangeSet(kSubMapIndoor, static_cast<u16>(room)))
      eventop::advance(*this, 2);
    else
      eventop::yield(*this);  // no connection or no send slot: again next frame
  }
}

// ---- SETEVENTMARK -----------------------------------------------------------------------------

void VmEvent::CodeSETEVENTMARK() {
  if (!eventop::fits(*this, kSetEventMarkSize)) return;
  const s16 map = static_cast<s16>(getworkofs(1));
  const s16 mark = static_cast<s16>(getworkofs(3));
  const float x = static_cast<float>(getworkofs(5)) / 1000.0f;
  const float z = static_cast<float>(getworkofs(7)) / 1000.0f;
  char name[kMarkNameSize + 1] = {};
  for (int i = 0; i < kMarkNameSize; ++i) name[i] = static_cast<char>(eventgetbyte(9 + i));

  if (MenuMapOpenFlag == 0) {
    // No map on screen: the mark is stored through a map opened and closed at once.
    const DuWindowHooks& w = DuWindows();
    w.map_open(kMapModeStore, map, kMapFloorAuto);
    if (w.map_is_open()) {
      w.map_add_mark(kEventMarkGroup, mark, x, z);
      w.map_rename_mark(kEventMarkGroup, mark, name);
      w.map_close();
    }
  } else {
    if (map != MenuMapOpenFlag) {
      DuWindows().map_close();
      DuWindows().map_open(kMapModeShow, map, kMapFloorAuto);
    }
    MenuMapOpenFlag = map;
    if (DuWindows().map_is_open()) {
      DuWindows().map_add_mark(kEventMarkGroup, mark, x, z);
      DuWindows().map_show_mark(kEventMarkGroup, mark);
      DuWindows().map_rename_mark(kEventMarkGroup, mark, name);
    }
  }
  eventop::advance(*this, kSetEventMarkSize);
}

// ---- routines called from outside -------------------------------------------------------------

void LoadWind() {
  if (SaveWindFlag && ::zone) {
    ::zone->wind_power_base = SaveWindBase;
    ::zone->wind_power_width = SaveWindWidth;
  }
  SaveWindFlag = 0;
}

int RectEventSendCheck() { return (EventExecFlag == 0 || RectEventSendFlag == 0) ? 1 : 0; }

const char TestStatsuName[kTestStatsuNameNum][16] = {
    "(N_IDLE)",   "(B_IDLE)",   "(N_DEAD)",   "(B_DEAD)",   "(EVT)",      "(PLOOVER)", "(FISHING)",  "(OBL)",
    "(D_OPEN)",   "(D_CLOSE)",  "(L1)",       "(L2)",       "(L3)",       "(L4)",      "(L5)",       "(L6)",
    "(L7)",       "(L8)",       "(M1)",       "(M2)",       "(M3)",       "(M4)",      "(M5)",       "(M6)",
    "(M7)",       "(M8)",       "(ES0)",      "(ES1)",      "(ES2)",      "(ES3)",     "(ES4)",      "(ES5)",
    "(RLOG)",     "(CAMP)",     "(EFF0)",     "(EFF1)",     "(EFF2)",     "(EFF3)",    "(FISHING1)", "(FISHING2)",
    "(FISHING3)", "(FISHING4)", "(FISHING5)", "(FISHING6)", "(ITEMMAKE)", "(D_OPEN2)", "(D_CLOSE2)", "(SIT)",
};

const char EventTaskName[kEventTaskNameNum][16] = {
    "NONE",         "EVEFILE1READ",   "EVEFILE2READ",   "SETUP1", "SETUP2", "SETUPEND",
    "WAITRECVCHAR", "WAITCASTMOTION", "WAITLOCKSTATUS", "NONE",   "NONE",   "NONE",
};

const char* EventStatusName(s32 s) { return s >= 0 && s < kTestStatsuNameNum ? TestStatsuName[s] : "(?)"; }

const char* EventTaskStepName(int n) { return n >= 0 && n < kEventTaskNameNum ? EventTaskName[n] : "NONE"; }

void ReqEventInfo() {
  VmAtelBuff* b = EventPlayerBuff();
  if (!b || !b->ResFlag || !b->actp) return;
  gcGmPrintSend("EventInfo:CSTAT=%s,SSTAT=%s,UC=%d,EF=%d,Slock=%d,ETask=%s\n", EventStatusName(b->game_status),
                EventStatusName(b->server_statsu), CliEventUcFlag, EventExecFlag,
                b->actp->IsLockedStatus() != 0 ? 1 : 0, EventTaskStepName(EventTaskCounter));
}

// ---- the weather index table --------------------------------------------------------------------

void EventWeatherHeadFree() {
  if (WeatherHead) QeFreeMem(WeatherHead);
  WeatherHead = nullptr;
  WeatherHeadSize = 0;
}

int EventWeatherHeadRead() {
  EventWeatherHeadFree();
  VmFileManager* files = g_vmFileManager;
  const int n = files ? files->getFileSize(kWeatherHeadFileNo) : -1;
  if (n <= 0) return 0;
  auto* buf = static_cast<u8*>(QeGetReadBuffer(static_cast<u32>(n)));
  if (!buf) return 0;
  if (files->readFileNow(kWeatherHeadFileNo, reinterpret_cast<char*>(buf), n, 0) != n) {
    QeFreeMem(buf);
    return 0;
  }
  WeatherHead = buf;
  WeatherHeadSize = static_cast<u32>(n);
  return 1;
}

void EventFillServerOps(EventExecFn* fn) {
  fn[113] = eventop::member<&VmEvent::CodeOPENPASSWIN>;
  fn[114] = eventop::member<&VmEvent::CodeGETWEATER>;
  fn[117] = eventop::member<&VmEvent::CodeLOADROOM>;
  fn[139] = eventop::member<&VmEvent::CodeSETEVENTMARK>;
}
