#include "main/actor/event/event_start.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "console/bytes/bytes.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_event.h"
#include "main/actor/atelnet/atel_send.h"
#include "main/actor/atelnet/atel_session.h"
#include "main/actor/atelnet/mes_conv.h"
#include "main/actor/control_actor.h"
#include "main/actor/event/event.h"
#include "main/actor/event/event_mess.h"
#include "main/actor/event/event_server.h"
#include "main/actor/event/mess_table.h"
#include "main/actor/skeleton_actor.h"
#include "main/core/app.h"
#include "main/core/diag.h"
#include "main/core/mcb.h"
#include "main/files/file_manager.h"
#include "main/net/game_cli/game_cli.h"
#include "main/net/game_prot/game_prot.h"
#include "main/render/db.h"
#include "main/sound/sound.h"
#include "main/text/msg_zur.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_list_box.h"
#include "main/ui/query_window.h"
#include "main/ui/window_hooks.h"

namespace le = console::le;

namespace {

constexpr u32 kBlankResId = 0x20202020;       // four blanks: no motion resource
constexpr s16 kEventEndReqFrames = 300;       // a player character's data is asked for again
constexpr u32 kCharReqSize = 8;               // CHARREQ: header, u16 ActIndex, padding
constexpr u32 kCharReqActIndex = 4;
constexpr float kEndVolumeFade = 1.0f;
constexpr int kEndVolumeFrames = 30;

// Errors of the event being started that were printed already: a read that keeps failing is
// retried every frame, but its line is printed once per event (InitEvent clears these).
enum : u8 {
  kWarnedData = 1 << 0,
  kWarnedMess = 1 << 1,
  kWarnedBadData = 1 << 2,
};
u8 g_warned = 0;

bool warnOnce(u8 bit) {
  if (g_warned & bit) return false;
  g_warned |= bit;
  return true;
}

// The game's error line, once per event, and the same as a note in the host log: the game's
// own lines are silenced on line, and a player should see why an event does not run.
void errorOnce(u8 bit, const char* format, ...) __attribute__((format(printf, 2, 3)));
void errorOnce(u8 bit, const char* format, ...) {
  if (!warnOnce(bit)) return;
  char line[kDiagTextMax + 1];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  ErrPrintf("%s", line);
  QeHostNote("event %u: %s", static_cast<unsigned>(LastReadEventNum), line);
}

bool reqBit(u16 index) { return (EventCharReqFlag[index >> 3] >> (index & 7)) & 1; }
void setReqBit(u16 index) {
  EventCharReqFlag[index >> 3] = static_cast<u8>(EventCharReqFlag[index >> 3] | 1u << (index & 7));
}

int dataFileNo() { return kEventDataFileBase + LastReadEventNum; }
int messFileNo() {
  return (app.lang_kind == LANGUAGE_ENGLISH ? kEventMessFileBaseUs : kEventMessFileBaseJp) + LastReadEventNum;
}

// Queues the read of the data file; a request the file manager does not take fails the read.
void queueDataRead() {
  eventdata_read_done = 0;
  const int fileNo = dataFileNo();
  if (g_vmFileManager && g_vmFileManager->readFileCB(fileNo, 0, 0, nullptr, _EventDataReadCallBack) == 1) return;
  errorOnce(kWarnedData, "ERROR!:Event file ga nee! [%d]\n", fileNo);
  eventdata_read_done = -1;
}

void queueMessRead() {
  eventmess_read_done = 0;
  const int fileNo = messFileNo();
  LastEventMessSize = g_vmFileManager ? g_vmFileManager->getFileSize(fileNo) : -1;
  if (g_vmFileManager && g_vmFileManager->readFileCB(fileNo, 0, 0, nullptr, _EventMessReadCallBack) == 1) return;
  errorOnce(kWarnedMess, "ERROR!:EventMess file ga nee! [%d]\n", fileNo);
  eventmess_read_done = -1;
}

// A pending read that the file manager no longer holds was dropped without its callback (the
// file is missing, or the worker gave up): it counts as failed. The queue is asked before the
// flag is read again, so a callback that ran in between is not mistaken for a drop.
void failDroppedRead(s8& done, int fileNo) {
  if (done != 0 || !g_vmFileManager) return;
  if (g_vmFileManager->isReadingFileCB(fileNo)) return;
  if (done == 0) done = -1;
}

// The end of an event whose data file is not an event data file: no script could ever end it,
// so it ends at once as cancelled.
void refuseDataFile() {
  errorOnce(kWarnedBadData, "ERROR!:Event file [%d] (%d bytes) is not an event data file\n", dataFileNo(),
            LastEventDataSize);
  EventExecEnd = 1;
  CancelEvent = 1;
}

}  // namespace

void EventTextRemoveAll() {
  if (g_pMsgZurData)
    g_pMsgZurData->EventMessageRemoveALL();
  else
    CliEventMessOpenFlag = 2;
}

const u8* EventMessageText(s32 n, u32* room) {
  if (room) *room = 0;
  if (!EventMess || eventmess_read_done != 1 || LastEventMessSize <= 0) return nullptr;
  const u32 size = static_cast<u32>(LastEventMessSize);
  if (room) *room = MessTableEntryRoom(EventMess, size, n);
  return reinterpret_cast<const u8*>(MessTableEntry(EventMess, size, n));
}

// ---------------------------------------------------------------------------------------------
// Reads

void _EventDataReadCallBack(char* MemPtr, int resultLen, void*) {
  if (resultLen < 0 || !MemPtr) {
    if (MemPtr) QeFreeMem(MemPtr);
    eventdata_read_done = -1;
    return;
  }
  // The pointer and size first: the main thread uses them once it sees the flag.
  EventData = reinterpret_cast<u8*>(MemPtr);
  LastEventDataSize = resultLen;
  eventdata_read_done = 1;
}

void _EventMessReadCallBack(char* MemPtr, int resultLen, void*) {
  if (resultLen < 0 || !MemPtr) {
    if (MemPtr) QeFreeMem(MemPtr);
    eventmess_read_done = -1;
    return;
  }
  EventMess = reinterpret_cast<u8*>(MemPtr);
  // The bytes that arrived bound every use of the file, whatever its size read before.
  LastEventMessSize = resultLen;
  eventmess_read_done = 1;
}

// ---------------------------------------------------------------------------------------------
// Start

void InitEvent(u16 eventnum, u16 para) {
  EventRdyFlag = 0;
  RecPendingFlag = 0;
  RecPendingXZYFlag = 0;
  RecPassWdWindowFLag = 0;
  RecFriendPassFlag = 0;
  CliEventMessOpenFlag = 0;
  CliEventCancelFlag = 0;
  EventExecEnd = 0;
  CancelEvent = 0;
  CliEventModeLocal = 0;
  eventdata_read_done = 0;
  eventmess_read_done = 0;
  QueryEndFlag = 0;
  QueryReqFlag = 0;
  winposx = 0;
  winposy = 0;
  CliEventCancelSetFlag = 0;
  MenuMapOpenFlag = 0;
  Environmentflag[0] = 0;
  Environmentflag[1] = 0;
  RectEventSendFlag = 0;
  SaveWindFlag = 0;
  std::memset(EventCharReqFlag, 0, sizeof EventCharReqFlag);
  EvecEventPara = para;
  ucoff_continue = 1;
  CliEventCancelSetData = 1;
  EventCharReqCounter = kEventCharReqPeriod;
  g_warned = 0;

  // Words 2 to 15 keep what the server's event packet put there.
  Work_Zone[0] = 0;
  Work_Zone[1] = 0;
  for (int i = 16; i < kWorkZoneNum; ++i) Work_Zone[i] = 0;

  LastReadEventNum = eventnum;
  queueDataRead();
  queueMessRead();

  NowView = 0;
  VmAtelBuff* own = EventPlayerBuff();
  if (own && own->ResFlag && own->actp) {
    NowView = VmControlActor::is_first_person_view;
    if (own->actp->IsKindOf(&VmControlActor::classVmControlActor))
      static_cast<VmControlActor*>(own->actp)->IsAutoRunning(0);
  }
  for (int i = 0; i < kActerBuffCharNum; ++i)
    if (VmAtelBuff* b = ActerBuffPtr[i]) {
      b->EventEndReqCounter = 0;
      b->EventEndReqFlag = 0;
    }
}

char EventStartWait() {
  if (!EventExecFlag) return 1;
  failDroppedRead(eventdata_read_done, dataFileNo());
  failDroppedRead(eventmess_read_done, messFileNo());
  if (eventdata_read_done == -1) {
    errorOnce(kWarnedData, "ERROR!:Read Error EventData\n");
    queueDataRead();
    return 0;
  }
  if (eventmess_read_done == -1) {
    errorOnce(kWarnedMess, "ERROR!:Read Error EventMessageData\n");
    queueMessRead();
    return 0;
  }
  if (eventmess_read_done == 1 && EventMess) MesConv(EventMess, LastEventMessSize);
  if (eventdata_read_done != 1 || eventmess_read_done != 1) return 0;
  if (!InitEvent2()) {
    EventCharReqDec();
    return 0;
  }
  bool started = false;
  for (int i = 0; i < kActerBuffCharNum; ++i) {
    VmAtelBuff* b = ActerBuffPtr[i];
    if (!b || !b->EventFlag || !b->evep || b->evep->InitFlag) continue;
    std::memcpy(b->spos, b->pos, sizeof b->pos);
    std::memcpy(b->sdir, b->dir, sizeof b->dir);
    b->evep->VmEventInit();
    started = true;
  }
  if (started) return 0;
  CliEventCancelFlag = CliEventCancelSetData;
  CliEventCancelSetFlag = 1;
  return 1;
}

char InitEvent2() {
  const u32 size = LastEventDataSize > 0 ? static_cast<u32>(LastEventDataSize) : 0;
  const int count = EventFileBlockCount(EventData, size);
  if (count < 0) {
    refuseDataFile();
    return 1;
  }
  for (int i = 0; i < count; ++i) {
    u32 n = 0;
    const u8* block = EventFileBlock(EventData, size, static_cast<u32>(i), &n);
    if (!block) continue;
    u32 num = 0;
    u16 index = 0;
    if (!GetActorNum(le::load32(block), &num, &index)) continue;
    if (index >= kActerBuffCharNum) continue;  // a server index outside the table names nobody
    if (NowEventChar(num, index, block, n) != 1) continue;
    VmAtelBuff* b = AtelBuffAt(index);
    // A buffer carrying another unique number is not the character asked for.
    if (!b || b->KillFlag || !b->CheckId(num)) {
      if (!reqBit(index) && ReqChrData(static_cast<s16>(index))) {
        setReqBit(index);
        EventCharReqCounter = kEventCharReqPeriod;
      }
      return 0;
    }
    b->EventFlag2 = 1;
    if (!b->ResFlag) return 0;
    VmActor* a = b->actp;  // may be null: a character shown by no actor
    if (CliEventMode & kCliEventModeNoWait) {
      if (a) a->SetCastMagicID(0);
    } else {
      if (b->ExtMotionMode != 0 && b->game_status != G_SIT) return 0;
      if ((num >> 24) == 0) {
        if (a) a->SetCastMagicID(0);
        if (VmSkeletonActor* s = EventSkeletonOf(b)) s->mot_resid = kBlankResId;
      }
      if (!b->hideflag && !b->hideflag2 && a && a->IsLockedStatus()) return 0;
    }
    b->EventNew(num, index, block, n);
  }
  return 1;
}

char GetActorNum(u32 num, u32* actnum, u16* index) {
  u32 unique = 0;
  u16 at = 0;
  if (num == kActorIdPlayer) {
    if (const CHAR_ID* own = gcZoneCharID()) unique = own->UniqueNo;
    at = gcZoneActIndex();
  } else if (num > kActorIdPlayer && num <= kActorIdPartyLast) {
    const u32 want = num - kActorIdPlayer;
    u32 n = 0;
    const GC_GROUP_MEMBER* found = nullptr;
    for (const GC_GROUP_MEMBER* m = gcGroupLookStart(kGcGroupParty); m; m = gcGroupLookNext(), ++n)
      if (n == want) {
        found = m;
        break;
      }
    if (!found || found->ZoneNo != (pGlobalNowZone ? pGlobalNowZone->ZoneNo : 0)) return 0;
    unique = found->UniequeNo;
    at = found->ActIndex;
  } else {
    unique = num;
    at = static_cast<u16>(num & 0x3FF);
  }
  if (actnum) *actnum = unique;
  if (index) *index = at;
  return 1;
}

char ReqChrData(s16 index) {
  GP_GAME* slot = gcZoneSendQueSearch(GP_CLI_COMMAND_CHARREQ, 0, 0);
  if (!slot) return 0;
  le::store16(slot->bytes() + kCharReqActIndex, static_cast<u16>(index));
  gcZoneSendQueSet(slot, kCharReqSize, 0);
  return 1;
}

void EventCharReqDec() {
  EventCharReqCounter -= qedb.neck;
  if (EventCharReqCounter >= 0) return;
  std::memset(EventCharReqFlag, 0, sizeof EventCharReqFlag);
  EventCharReqCounter = kEventCharReqPeriod;
}

// ---------------------------------------------------------------------------------------------
// End

void SetViewMode(char v) {
  VmAtelBuff* own = EventPlayerBuff();
  if (own && own->ResFlag) VmControlActor::IsFirstPersonView(v);
}

void EndEvent() {
  if (EventExecFlag && SendEventEnd()) EndEvent2();
  SetViewMode(NowView);
  if (g_pObMenuBuff) g_pObMenuBuff->EnableDraw();
}

void EndEvent2() {
  if (g_vmFileManager) g_vmFileManager->finishAll();
  EventTargetCancel();

  if (TalkZurFlag) {
    CDuMenuMng::DestroyQueryWindow(TalkpQW);
    TalkpQW = nullptr;
    TalkZurFlag = 0;
    QueryEndFlag = 0;
    QueryReqFlag = 0;
  }
  EventTextRemoveAll();

  for (int i = 0; i < kActerBuffCharNum; ++i) {
    VmAtelBuff* b = ActerBuffPtr[i];
    if (!b || !b->EventFlag) continue;
    if ((b->id.UniqueNo >> 24) == 0) {
      b->EventEndReqCounter = kEventEndReqFrames;
      b->EventEndReqFlag = 1;
    }
    b->NearAlphaFlag = 0;
    b->SkipSch = 0;
    b->SkipMapSch = 0;
    b->SkipMagicSch = 0;
    b->EventTurnOnFlag = 0;
    b->ShadowFlag = 0;
    b->MouthFlag = 1;
    b->FoodSoundFlag = 1;
    b->SetAllPos();
    b->EventDelete();
    // The character takes part in the next event afresh (EventNew needs the flag clear).
    b->EventFlag = 0;
    b->EventFlag2 = 0;
    if (b->ResFlag && b->actp && (b->type < 3 || b->type > 5)) {
      b->DefMotion = b->DefMotionOrg0;
      if (VmSkeletonActor* s = EventSkeletonOf(b)) {
        s->mot_resid = kBlankResId;
        s->is_blinkeye = 1;
      }
    }
  }

  VmAtelBuff* own = EventPlayerBuff();
  if (own) own->ReqExecHitCheck();
  if (((CliEventMode | CliEventModeLocal) & kCliEventModeCameraBack) || OpeningFlag) {
    if (own) {
      own->CopyAllSPos();
      if (QeCameraManager* cam = qedb.camera_man) {
        cam->SetAt(own->pos);
        const float behind[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        if (own->actp) cam->SetCameraPos(behind, own->actp);
      }
    }
  }
  OpeningFlag = 0;

  if (EventData) QeFreeMem(EventData);
  if (EventMess) QeFreeMem(EventMess);
  EventData = nullptr;
  EventMess = nullptr;
  LastEventDataSize = 0;
  LastEventMessSize = 0;
  eventdata_read_done = 0;
  eventmess_read_done = 0;
  RectEventSendFlag = 0;
  EventExecEnd = 0;
  EventExecFlag = 0;
  CliEventMode = 0;
  CliEventModeLocal = 0;
  EventLock(0);
  if (ucoff_continue) {
    CliEventUcFlag = 0;
    CliEventMode = 0;
    CliEventModeLocal = 0;
  }
  EventRdyFlag = 0;

  LoadWind();
  ClrZoneWork();

  if (MenuMapOpenFlag) {
    DuWindows().map_close();
    MenuMapOpenFlag = 0;
  }
  if (!EffectFadeFlag) {
    EffectFadeFlag = 1;
    QeSoundElem::ChangeZoneVolume(kEndVolumeFade, kEndVolumeFrames);
    QeSoundElem::ChangeEffectVolume(kEndVolumeFade, kEndVolumeFrames);
  }
  if (g_pDuEventMsg) g_pDuEventMsg->PresetEventMessageMode(0, 0, 0);
  if (DuWindows().item_info_exists()) DuWindows().item_info_close();
  CallMotd();
}
