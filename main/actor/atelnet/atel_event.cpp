// The zone session's part in events until the zone session and the zone connection are built:
// the log-in opens the send queue and the message queue, registers the player's buffer and the
// sample's guide (a non-player character without an actor) and starts the zone's opening event;
// the frame step drives the event start and end, the scripts and the message queue and hands
// the queued requests out with a log note each; the log-out lets it all go.
#include "main/actor/atelnet/atel_event.h"

#include <cstring>

#include "console/bytes/bytes.h"
#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/control_actor.h"
#include "main/actor/event/event.h"
#include "main/actor/event/event_mess.h"
#include "main/actor/event/event_server.h"
#include "main/actor/event/event_start.h"
#include "main/actor/event/event_state.h"
#include "main/core/diag.h"
#include "main/net/game_cli/game_cli.h"
#include "main/net/game_prot/game_prot.h"

namespace {

constexpr float kGuideX = 16.0f;
constexpr float kGuideZ = -4.0f;
const char kGuideName[] = "Sample Guide";

VmAtelBuff* own_buff = nullptr;
VmAtelBuff* guide_buff = nullptr;
// What the zone connection holds once logged in without a zone server: the player's settings
// record (nothing filtered) and the zone the player is in (map 1).
SAVE_CONF sample_conf;

void registerBuff(VmAtelBuff* b, u16 index, u32 unique) {
  b->id.GuideNo = index;
  b->id.UniqueNo = unique;
  ActerBuffPtr[index] = b;
}

void unregisterBuff(VmAtelBuff* b) {
  const u32 index = b->id.GuideNo;
  if (index < static_cast<u32>(kActerBuffNum) && ActerBuffPtr[index] == b) ActerBuffPtr[index] = nullptr;
}

void makeGuide() {
  if (ActerBuffPtr[kSampleGuideIndex]) return;  // the index is taken: no guide
  guide_buff = new VmAtelBuff;
  if (!guide_buff) return;
  registerBuff(guide_buff, kSampleGuideIndex, kSampleGuideUniqueNo);
  guide_buff->SetName(kGuideName);
  guide_buff->type = 1;
  guide_buff->game_status = G_NOR_IDLE;
  // Present for the event start, but shown by no actor.
  guide_buff->ResFlag = 1;
  const float y = own_buff ? own_buff->pos[1] : 0.0f;
  const float p[4] = {kGuideX, y, kGuideZ, 1.0f};
  std::memcpy(guide_buff->pos, p, sizeof p);
  std::memcpy(guide_buff->spos, p, sizeof p);
}

// What the zone connection holds while logged in: the player's identity, settings and zone,
// the start-up flag and the send queue.
void dropZoneConnection() {
  LoginActIndex = 0;
  RecvKingCounterFlag = 0;
  gcZoneSendQueClose();
}

// "send: command N, S bytes" for each request handed to the zone connection.
void noteSent(const GP_GAME& record, void*) {
  QeHostNote("send: command %u, %u bytes\n", record.ID(), record.Size());
}

}  // namespace

void EventTargetCancel() {}

void ClrZoneWork() {
  for (int i = 2; i < 10; ++i) Work_Zone[i] = 0;
}

void CallMotd() {}

void AtelEventLogin(VmAtelBuff* own) {
  AtelEventLogout();
  gcZoneSendQueOpen(kZoneSendQueSlots);
  EventMessQueueOpen();
  own_buff = own;
  if (own_buff) {
    registerBuff(own_buff, kSampleLoginActIndex, kSampleLoginUniqueNo);
    own_buff->ResFlag = own_buff->actp ? 1 : 0;
  }
  LoginActIndex = kSampleLoginActIndex;
  // Without a zone server the record the queue was opened with stands for the log-in's.
  if (GC_ZONE* z = pGlobalNowZone; z && !z->pUdp) {
    z->UniqueNo = kSampleLoginUniqueNo;
    z->ActIndex = kSampleLoginActIndex;
    z->MapNumber = 1;
    sample_conf = SAVE_CONF{};
    gcConfSet(&sample_conf);
  }
  RecvKingCounterFlag = 1;
  EventWeatherHeadRead();
  makeGuide();

  // The zone's opening event, with the guide as the event's character.
  OpeningFlag = 1;
  EventExecFlag = 1;
  CliEventUniqueNo = kSampleGuideUniqueNo;
  CliEventIndex = kSampleGuideIndex;
  CliEventNum = kSampleOpeningEvent;
  CliEventPara = 0;
  InitEvent(kSampleOpeningEvent, 0);
}

void AtelEventFrame() {
  if (EventExecFlag && !EventRdyFlag) EventRdyFlag = static_cast<u8>(EventStartWait());
  AtelEventIdle();
  if (EventExecEnd) EndEvent();
  EventMessQueueIdle();
  gcZoneSendQueFlush(noteSent, nullptr);
}

void AtelEventLogout() {
  // The zone's close may have deleted the player's actor already (it is then no longer the
  // control actor): the teardown must not touch it.
  if (own_buff && own_buff->actp && VmActor::control_actor != own_buff->actp) {
    own_buff->actp = nullptr;
    own_buff->ResFlag = 0;
  }
  if (EventExecFlag) EndEvent2();
  AtelEventDeleteAll();
  EventMessQueueClose();
  if (guide_buff) {
    unregisterBuff(guide_buff);
    delete guide_buff;
    guide_buff = nullptr;
  }
  if (own_buff) {
    unregisterBuff(own_buff);
    own_buff = nullptr;
  }
  EventWeatherHeadFree();
  dropZoneConnection();
}

void AtelEventForget() {
  own_buff = nullptr;
  guide_buff = nullptr;
  for (VmAtelBuff*& b : ActerBuffPtr) b = nullptr;
  MessStart = nullptr;
  MessTail = nullptr;
  EventData = nullptr;
  EventMess = nullptr;
  EventExecFlag = 0;
  EventRdyFlag = 0;
  EventExecEnd = 0;
  CancelEvent = 0;
  TalkpQW = nullptr;
  TalkZurFlag = 0;
  QueryReqFlag = 0;
  QueryEndFlag = 0;
  WeatherHead = nullptr;
  WeatherHeadSize = 0;
  WeatherData = nullptr;
  WeatherDataSize = 0;
  dropZoneConnection();
}

int AtelEventNewFromFile(const u8* file, u32 size) {
  const int blocks = EventFileBlockCount(file, size);
  if (blocks < 0) return -1;
  int made = 0;
  for (int i = 0; i < blocks; ++i) {
    u32 n = 0;
    const u8* block = EventFileBlock(file, size, static_cast<u32>(i), &n);
    if (!block) continue;
    const u32 id = console::le::load32(block);
    // The player and the party positions are not matched here.
    if (id >= kActorIdPlayer && id <= kActorIdPartyLast) continue;
    const u16 index = static_cast<u16>(id & 0x3FF);
    VmAtelBuff* b = AtelBuffAt(index);
    if (!b || b->evep || !b->CheckId(id) || !NowEventChar(id, index, block, n)) continue;
    b->EventNew(id, index, block, n);
    if (b->evep) ++made;
  }
  for (VmAtelBuff* b : ActerBuffPtr)
    if (b && b->EventFlag && b->evep && !b->evep->InitFlag) {
      std::memcpy(b->spos, b->pos, sizeof b->pos);
      b->evep->VmEventInit();
    }
  return made;
}
