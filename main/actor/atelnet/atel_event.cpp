/*
 * Starts events on the server's order, feeds them data through Work_Zone and EventStrBuf, and
 * releases their waits. The three start handlers differ in layout and extra data and share
 * startEvent, which lets one event run at a time. Later records fill the same work words and clear
 * the Rec flag an event waits on, while RecvUcOff releases or cancels. AtelEventNewFromFile
 * instead gives characters their own events from the blocks of an event file.
 */
#include "main/actor/atelnet/atel_event.h"

#include <cstdio>
#include <cstring>

#include "console/bytes/bytes.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_fishing.h"
#include "main/actor/atelnet/atel_tables.h"
#include "main/actor/event/event.h"
#include "main/actor/event/event_mess.h"
#include "main/actor/event/event_start.h"
#include "main/actor/event/event_state.h"
#include "main/core/app.h"
#include "main/core/diag.h"
#include "main/net/game_prot/game_prot.h"
#include "main/text/msg_zur.h"
#include "main/text/strings.h"
#include "main/ui/input_ctrl.h"

namespace le = console::le;

char ServerReqEventCancel = 0;
u16 CliEventPara2 = 0;
u8 CliEventUcFlag2 = 0;

void EventTargetCancel() {
  if (g_pDuInputCtrl) g_pDuInputCtrl->ClearTarget();
}

// Clears the same eight words that takeNumbers fills; words 0 and 1 are left alone.
void ClrZoneWork() {
  for (int i = 2; i < 10; ++i) Work_Zone[i] = 0;
}

namespace {

// The mode bit that keeps the event's main wait when the server releases it.
constexpr u16 kCliEventModeKeepWait = 0x2000;

// The eight numbers at `at` into zone work words 2 to 9.
void takeNumbers(const u8* at) {
  for (int i = 0; i < 8; ++i) Work_Zone[2 + i] = le::loadS32(at + 4 * i);
}

// A string field of `size` bytes into event string slot `slot`: up to its NUL, never more than
// the field, always terminated.
void takeString(int slot, const u8* field, u32 size) {
  char* dst = EventStrBuf[slot];
  // Without a NUL the whole field is copied and the terminator lands at dst[size], so a slot needs
  // size + 1 bytes: a 16-byte field can fill indexes 0 to 16.
  const void* nul = std::memchr(field, 0, size);
  const u32 n = nul ? static_cast<u32>(static_cast<const u8*>(nul) - field) : size;
  std::memcpy(dst, field, n);
  dst[n] = '\0';
}

// The start of an event from the fields every start record has; 0 (dropped) while an event runs
// or outside the zone phase. `numbers` / `strings`: the record's extra part, or null.
char startEvent(const u8* r, u32 uniqueOff, u32 indexOff, u32 numOff, u32 paraOff, u32 modeOff, const u8* numbers,
                const u8* strings, bool tellBusy) {
  // The running event is left untouched. Only RecvEventCalc asks for the busy message; the other
  // two starts are dropped silently.
  if (EventExecFlag) {
    if (tellBusy && g_pMsgZurData)
      if (const char* text = VmStrGet(kEventBusyPage, kEventBusyText)) {
        DU_DATAHEDDER header = {191, 0, 0};
        g_pMsgZurData->AddString(text, &header, 0, 1);
      }
    return 0;
  }
  if (app.app_phase != APP_ZONEIN) return 0;
  // The lock, the mode and the extra data are in place before InitEvent, so the event can use them
  // from its first step. EventExecFlag also holds back AtelDeadTask.
  EventLock(1);
  EventExecFlag = 1;
  CliEventMode = le::load16(r + modeOff);
  if (numbers) takeNumbers(numbers);
  if (strings)
    for (int i = 0; i < 4; ++i) takeString(i, strings + event_rec::kStringSize * i, event_rec::kStringSize);
  const u16 num = le::load16(r + numOff), para = le::load16(r + paraOff);
  InitEvent(num, para);
  // Set only after InitEvent has returned, so code run inside it cannot count on finding the new
  // event's values here.
  CliEventNum = num;
  CliEventPara = para;
  CliEventUniqueNo = le::load32(r + uniqueOff);
  CliEventIndex = le::load16(r + indexOff);
  return 1;
}

}  // namespace

char RecvEventCalc(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  using namespace event_rec;
  return startEvent(pRecv->bytes(), kUniqueNo, kActIndex, kEventNum, kEventPara, kMode, nullptr, nullptr, true);
}

char RecvEventCalcStr(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  using namespace event_rec;
  const u8* r = pRecv->bytes();
  // The record has the same layout as the plain start, with four string fields in a row from
  // kString.
  return startEvent(r, kUniqueNo, kActIndex, kEventNum, kEventPara, kMode, nullptr, r + kString, false);
}

char RecvEventCalcNum(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  using namespace event_num_rec;
  const u8* r = pRecv->bytes();
  return startEvent(r, kUniqueNo, kActIndex, kEventNum, kEventPara, kMode, r + kNum, nullptr, false);
}

// Overwrites the words a numbered start fills, without starting anything. RecPendingFlag stays as
// it is; RecvUcOff clears it with kind 1.
char RecvPendingNum(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  takeNumbers(pRecv->bytes() + pending_num_rec::kNum);
  return 1;
}

// Fills 21 words from kRecipeWorkFirst: 5 single values, 8 item numbers, 8 counts. Item i and its
// count lie 8 words apart, so item 2 is at +7 and its count at +15.
char RecvRecipe(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  using namespace recipe_rec;
  const u8* r = pRecv->bytes();
  // productitem, the three skills and need_item are five u16 in a row.
  for (int i = 0; i < 5; ++i) Work_Zone[kRecipeWorkFirst + i] = le::load16(r + kProductItem + 2 * i);
  for (int i = 0; i < 8; ++i) {
    Work_Zone[kRecipeWorkFirst + 5 + i] = le::load16(r + kItemNum + 2 * i);
    Work_Zone[kRecipeWorkFirst + 13 + i] = le::load16(r + kItemCount + 2 * i);
  }
  // Cleared last, so whoever waits on the flag finds the words filled.
  RecRecipeFlag = 0;
  return 1;
}

// Shares words 2 to 5 and string slot 0 with the event starts, so it replaces what they left
// there.
char RecvFriendPass(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  using namespace friend_pass_rec;
  const u8* r = pRecv->bytes();
  Work_Zone[2] = static_cast<s8>(r[kType]);
  Work_Zone[3] = le::loadS32(r + kLeftNum);
  Work_Zone[4] = le::loadS32(r + kLeftDays);
  Work_Zone[5] = le::loadS32(r + kPassPop);
  takeString(0, r + kString, kStringSize);
  RecFriendPassFlag = 0;
  return 1;
}

char RecvEventMes(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  using namespace event_mes_rec;
  const u8* r = pRecv->bytes();
  DU_DATAHEDDER header = {150, 2, 0};
  // Cleared before the checks, so a record that is refused below still ends the wait for it.
  RecEventMesFlag = 0;
  const u32 unique = le::load32(r + kUniqueNo);
  const u16 index = le::load16(r + kActIndex);
  VmAtelBuff* b = AtelBuffAt(index);
  if (!b || unique == 0 || !b->CheckId(unique)) return 0;
  const u16 number = le::load16(r + kNumber);
  // The low 15 bits choose the template and the top bit drops the speaker's name: 0x8005 shows
  // template 5 alone, 0x0005 shows it after "name : ".
  const s64 entry = number & 0x7FFF;
  u32 room = 0;
  const u8* tmpl = SevMess.Template(entry, &room);
  if (!tmpl) {
    // No such template in the zone's table: nothing is shown, and the event does not wait for
    // a message that never opens.
    WarningPrintf("event message %d is not in the zone's table\n", static_cast<int>(entry));
    return 0;
  }
  // Set only once the template is found, so a failed record does not announce an open message.
  ServerEventIndex = index;
  CliEventMessOpenFlag = 1;
  if (number & 0x8000) {
    EventMessDecodePut(reinterpret_cast<const u8*>(""), tmpl, 1, &header, 0, 0, room);
  } else {
    char prefix[kMessHeadSize];
    // A name too long for the prefix is cut, and the text stays terminated.
    std::snprintf(prefix, sizeof prefix, "%s : ", b->name);
    EventMessDecodePutMoute(reinterpret_cast<const u8*>(prefix), tmpl, 1, &header, 0, 1, index, room);
  }
  return 1;
}

// The low byte is the kind of release and the upper 24 bits its parameter: 0x00012C02 is kind 2
// for event parameter 300. An unknown kind changes nothing.
char RecvUcOff(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  const u32 mode = le::load32(pRecv->bytes() + ucoff_rec::kMode);
  switch (mode & 0xFF) {
    case 0:
      // The bit may come from the server's mode or the local one; either keeps the wait.
      if (((CliEventMode | CliEventModeLocal) & kCliEventModeKeepWait) == 0) {
        CliEventUcFlag = 0;
        CliEventCancelFlag = 1;
        EventTargetCancel();
      }
      break;
    case 1: RecPendingFlag = 0; break;
    case 2:
      // The parameter must match the running event, so a late cancel for an earlier one with
      // another parameter is ignored.
      if (EventExecFlag && (mode >> 8) == CliEventPara) {
        CliEventPara2 = static_cast<u16>(mode >> 8);
        ServerReqEventCancel = 1;
      }
      break;
    case 3: RecPassWdWindowFLag = 0; break;
    case 4: CliEventUcFlag2 = 0; break;
    default: break;
  }
  return 1;
}

// Returns the number of events made, or -1 when the block count cannot be read. Unsuitable blocks
// are skipped one by one and do not stop the rest.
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
    // The low ten bits of an id are the table index, 0 to 1023; CheckId then compares the full id
    // with the buffer's character.
    const u16 index = static_cast<u16>(id & 0x3FF);
    VmAtelBuff* b = AtelBuffAt(index);
    // A character that already has an event keeps it, so of two blocks for one character the first
    // to make an event wins.
    if (!b || b->evep || !b->CheckId(id) || !NowEventChar(id, index, block, n)) continue;
    b->EventNew(id, index, block, n);
    if (b->evep) ++made;
  }
  // A second pass, so that the file's events all exist before the first VmEventInit runs. InitFlag
  // keeps those already initialised from starting over, and spos takes the position from just
  // before the event begins.
  for (VmAtelBuff* b : ActerBuffPtr)
    if (b && b->EventFlag && b->evep && !b->evep->InitFlag) {
      std::memcpy(b->spos, b->pos, sizeof b->pos);
      b->evep->VmEventInit();
    }
  return made;
}
