// The zone server's event, weather, effect, dig and assist records as the zone connection hands
// them to the zone session, with frames between them: items until the input ends, each a
// selector byte; selectors 0 to 11 (modulo 13) are a record of the recipe (49), event start
// (50), event start with strings (51) or numbers (52), event message (59), release (82),
// friend pass (89), pending numbers (92), weather (87), dig (47), effect (48) or assist (88),
// followed by a length byte (Size2, raised to the command's least length as the receiver does,
// at most 65) and the bytes after the header (zeros past the input), in a buffer of exactly
// its length; selector 12 is a frame: a byte of the event's doings (bit 0 ends the event, bit
// 1 reports its end, bit 2 cancels the status effect of the next byte, bit 3 takes the player
// out of the making, bit 4 lets the actors' actions end) and the next byte, then the weather
// hand-over, every buffer's effect step, the message queue and the load tasks (no schedule
// file exists, so a schedule ends as soon as its load fails). Whatever the records say:
// every handler answers 0 or 1, the event strings stay within 16 characters, no weather order
// or current weather names a number beyond the 20 weathers, the effect steps stay among their
// states, the target is only ever a figure that was there, and every request queued has its
// record's length.
#include <cstring>
#include <memory>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_dig.h"
#include "main/actor/atelnet/atel_event.h"
#include "main/actor/atelnet/atel_send.h"
#include "main/actor/atelnet/atel_status.h"
#include "main/actor/atelnet/atel_tables.h"
#include "main/actor/atelnet/atel_target.h"
#include "main/actor/atelnet/atel_weather.h"
#include "main/actor/event/event.h"
#include "main/actor/event/event_mess.h"
#include "main/actor/event/event_state.h"
#include "main/core/app.h"
#include "main/core/load_task.h"
#include "main/core/resource.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_prot/game_prot.h"
#include "main/render/db.h"
#include "main/text/msg_zur.h"
#include "main/ui/input_ctrl.h"
#include "tests/fuzz/fuzz.h"
#include "tests/fuzz/server_record.h"

namespace {

constexpr u16 kOwnIndex = 0x123;
constexpr u32 kOwnUnique = 0x401;
// Other characters: a monster figure, a player-like model (type 1) and a door, each with an
// actor, and one buffer without.
struct Other {
  u16 index;
  u32 unique;
  u8 type;
  u8 res;
};
constexpr Other kOthers[] = {{0x10, 0x01000010, 2, 1}, {0x11, 0x01000011, 1, 1}, {0x12, 0x01000012, 3, 1},
                             {0x13, 0x00000402, 0, 0}};
constexpr unsigned kCommands[12] = {GP_SERV_COMMAND_RECIPE,    GP_SERV_COMMAND_EVENT,      GP_SERV_COMMAND_EVENTSTR,
                                    GP_SERV_COMMAND_EVENTNUM,  GP_SERV_COMMAND_EVENTMES,   GP_SERV_COMMAND_EVENTUCOFF,
                                    GP_SERV_COMMAND_FRIENDPASS, GP_SERV_COMMAND_PENDINGNUM, GP_SERV_COMMAND_WEATHER,
                                    GP_SERV_COMMAND_DIG,       GP_SERV_COMMAND_EFFECT,     GP_SERV_COMMAND_ASSIST};

// A template table of the zone: two spoken lines.
const u8 kSevMess[] = {0, 0, 0, 0, 8, 0, 0, 0, 12, 0, 0, 0, 'H', 'i', '.', 0, 'B', 'y', 'e', 0};

// An actor whose actions run until the frame lets them end.
class PlayActor : public VmActor {
 public:
  void SetAction(u32, VmActor*, CVmSchStatus*) override { moving = 1; }
  int IsMovingAction(u32, VmActor*) override { return moving; }
  int moving = 0;
};

char deliver(unsigned command, GP_GAME* g) {
  switch (command) {
    case GP_SERV_COMMAND_RECIPE: return RecvRecipe(nullptr, nullptr, g);
    case GP_SERV_COMMAND_EVENT: return RecvEventCalc(nullptr, nullptr, g);
    case GP_SERV_COMMAND_EVENTSTR: return RecvEventCalcStr(nullptr, nullptr, g);
    case GP_SERV_COMMAND_EVENTNUM: return RecvEventCalcNum(nullptr, nullptr, g);
    case GP_SERV_COMMAND_EVENTMES: return RecvEventMes(nullptr, nullptr, g);
    case GP_SERV_COMMAND_EVENTUCOFF: return RecvUcOff(nullptr, nullptr, g);
    case GP_SERV_COMMAND_FRIENDPASS: return RecvFriendPass(nullptr, nullptr, g);
    case GP_SERV_COMMAND_PENDINGNUM: return RecvPendingNum(nullptr, nullptr, g);
    case GP_SERV_COMMAND_WEATHER: return RecvWeather(nullptr, nullptr, g);
    case GP_SERV_COMMAND_DIG: return RecvDig(nullptr, nullptr, g);
    case GP_SERV_COMMAND_EFFECT: return RecvEffect(nullptr, nullptr, g);
    default: return RecvAssist(nullptr, nullptr, g);
  }
}

unsigned requestSize(unsigned command) {
  switch (command) {
    case GP_CLI_COMMAND_EVENTEND: return event_end_rec::kSize;
    case GP_CLI_COMMAND_EFFECTEND: return effect_end_rec::kSize;
    case GP_CLI_COMMAND_BUFFCANCEL: return buff_cancel_rec::kSize;
    default: return 0;
  }
}

void clearEventState() {
  EventExecFlag = 0;
  CliEventMode = CliEventModeLocal = 0;
  CliEventNum = CliEventPara = CliEventPara2 = CliEventIndex = 0;
  CliEventUniqueNo = 0;
  ServerReqEventCancel = 0;
  CliEventUcFlag = CliEventUcFlag2 = RecPendingFlag = RecPassWdWindowFLag = 0;
  RecRecipeFlag = RecFriendPassFlag = CliEventCancelFlag = 0;
  CliEventMessOpenFlag = 0;
  CancelEvent = 0;
  ServerEventIndex = 0;
  ReqWeatherFlag = 0;
  ReqWeatherNumber = 0;
  WeatherNumber = WeatherOffsetTime = 0;
  WeatherStartTime = 0;
  std::memset(Work_Zone, 0, sizeof Work_Zone);
  std::memset(EventStrBuf, 0, sizeof EventStrBuf);
  EventLock(0);
}

void frame(VmAtelBuff* own, std::vector<PlayActor*>& actors, u8 doings, u8 arg) {
  if (doings & 1) {
    EventExecFlag = 0;
    EventLock(0);
    ClrZoneWork();
  }
  if (doings & 2) SendEventEnd();
  if (doings & 4) SendBuffCancel(arg);
  own->game_status = (doings & 8) ? G_NOR_IDLE : G_NOR_ITEMMAKE;
  if (doings & 16)
    for (PlayActor* a : actors) a->moving = 0;
  RecWeatherTask();
  for (VmAtelBuff* b : ActerBuffPtr)
    if (b) b->ItemEffectTask();
  EventMessQueueIdle();
  // The effect's schedule files: there are none, so each start learns of its failed load.
  QeLoadResourceTask::SysIdle();
}

void check(CDuInputCtrl& ctrl) {
  for (const auto& s : EventStrBuf)
    if (strnlen(s, sizeof s) > 16) fuzz::fail("an event string of %zu characters", strnlen(s, sizeof s));
  if (ReqWeatherFlag && ReqWeatherNumber >= kWeatherNumberNum) fuzz::fail("weather order %u", ReqWeatherNumber);
  if (WeatherNumber >= kWeatherNumberNum) fuzz::fail("weather %u", WeatherNumber);
  for (VmAtelBuff* b : ActerBuffPtr) {
    if (!b) continue;
    const s8 n = b->ItemEffectCount;
    if (n != 0 && n != 1 && n != 2 && n != 3 && n != 4 && n != 10 && n != 11) fuzz::fail("effect step %d", n);
  }
  if (const CHAR_ID* id = ctrl.CheckValidTarget()) {
    const VmAtelBuff* b = AtelBuffAt(id->GuideNo);
    if (!b || b->id.UniqueNo != id->UniqueNo || (b->type != 0 && b->type != 2) || !b->ResFlag)
      fuzz::fail("a target at index %u that is no figure", static_cast<unsigned>(id->GuideNo));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  fuzz::runOnEe([&] {
    qedb.neck = 1;
    // The resource files and load tasks of an earlier input lived in heaps that are gone.
    QeResourceFile::root_head = nullptr;
    QeLoadResourceTask::SysInit();
    gcZoneSendQueOpen(8);
    pGlobalNowZone->UniqueNo = kOwnUnique;
    pGlobalNowZone->ActIndex = kOwnIndex;
    const auto savedPhase = app.app_phase;
    app.app_phase = APP_ZONEIN;
    clearEventState();
    CDuMsgZurData* store = DuNewMsgZurData();
    g_pMsgZurData = store;
    AtelInstallTargetHooks();  // targets are held on the real buffers and actors
    CDuInputCtrl ctrl;
    CDuInputCtrl* const savedCtrl = g_pDuInputCtrl;
    g_pDuInputCtrl = &ctrl;
    SevMess.Set(kSevMess, sizeof kSevMess);
    EventMessQueueOpen();
    for (u16& s : CliStatus) s = kCliStatusNone;
    std::vector<PlayActor*> actors;
    auto* own = new VmAtelBuff;
    own->id = {kOwnIndex, kOwnUnique};
    own->SetName("Player");
    own->ActorInfo = kActorInfoOwn;
    own->ResFlag = 1;
    own->actp = actors.emplace_back(new PlayActor);
    ActerBuffPtr[kOwnIndex] = own;
    LoginActIndex = kOwnIndex;
    for (const Other& o : kOthers) {
      auto* b = new VmAtelBuff;
      b->id = {o.index, o.unique};
      b->type = o.type;
      b->ResFlag = o.res;
      b->MonsterFlag = o.type == 2 ? 1 : 0;
      b->SetName("Other");
      if (o.res) b->actp = actors.emplace_back(new PlayActor);
      ActerBuffPtr[o.index] = b;
    }
    int items = 0;
    while (!in.empty() && items < 256) {
      ++items;
      const u8 selector = in.byte() % 13;
      if (selector == 12) {
        const u8 doings = in.byte(), arg = in.byte();
        frame(own, actors, doings, arg);
      } else {
        const unsigned command = kCommands[selector];
        const fuzz::ServerRecord r = fuzz::serverRecord(in, command);
        const char taken = deliver(command, r.game);
        if (taken != 0 && taken != 1) fuzz::fail("command %u answered %d", command, taken);
      }
      check(ctrl);
      fuzz::checkQueuedRequests(requestSize);
    }
    // No schedule start may outlive the input's actors.
    for (int i = 0; i < 4; ++i) QeLoadResourceTask::SysIdle();
    EventMessQueueClose();
    SevMess.Clear();
    g_pMsgZurData = nullptr;
    g_pDuInputCtrl = savedCtrl;
    for (VmAtelBuff*& b : ActerBuffPtr) {
      delete b;
      b = nullptr;
    }
    for (u16& s : CliStatus) s = kCliStatusNone;
    LoginActIndex = 0;
    clearEventState();
    app.app_phase = savedPhase;
    gcZoneSendQueClose();
  });
  return 0;
}
