// The equipment module: the equipment table from the server's list and clear records, the
// equipment and inspection requests, the inspection's answer records, the search comment and
// the inspect message.
#include "main/net/game_cli/gc_equip.h"
#include "main/net/game_cli/gc_record_view.h"

#include <cstring>

#include "main/net/game_cli/gc_chat.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_game.h"
#include "main/net/sys_ps2/nt_print.h"
#include "main/text/strings.h"

namespace {

constexpr const char* kSource = "gcequip";
// The inspected character's title line: its name and its title.
constexpr int kInspectLinePage = 10;
constexpr int kInspectLineText = 51;
constexpr u8 kInspectLineKind = 24;
// The platform tag the search comment carries.
constexpr char kPlatformTag[3] = {'P', 'S', '2'};

// The text is passed as an argument to "%s", so a percent sign in it is never taken as a format.
void report(int line, const char* text) {
  ErrNoSet(kSource, static_cast<u32>(line));
  err_print("%s", text);
}

// ---- records ------------------------------------------------------------------------------------
// Byte views over a sub-packet, its 4-byte header included.

class GP_CLI_EQUIP_SET {
  GC_REC_VIEW(GP_CLI_EQUIP_SET, 6)
  GC_REC_U8(PropertyItemIndex, 4)
  GC_REC_U8(EquipKind, 5)
};
class GP_CLI_EQUIP_INSPECT {
  GC_REC_VIEW(GP_CLI_EQUIP_INSPECT, 12)
  GC_REC_U32(UniqueNo, 4)
  GC_REC_U32(ActIndex, 8)
};
class GP_CLI_INSPECT_MESSAGE {
  GC_REC_VIEW(GP_CLI_INSPECT_MESSAGE, 128)
  GC_REC_BYTES(sInspectMessage, 4, kGcInspectMessageSize)
};
// InstallTimeSize at 139 lies on the last of Platform's four bytes (136 to 139), so the order in
// which the two are written matters.
class GP_CLI_SET_USERMSG {
  GC_REC_VIEW(GP_CLI_SET_USERMSG, 152)
  GC_REC_BYTES(sMessage, 4, kGcUserMessageSize)
  GC_REC_U32(InstallTime, 132)
  GC_REC_BYTES(Platform, 136, 4)
  GC_REC_U8(InstallTimeSize, 139)
  GC_REC_U32(SrvExCode, 140)
  GC_REC_U32(CliExCode, 144)
  GC_REC_U32(Type, 148)
};

class GP_SERV_EQUIP_LIST {
  GC_REC_VIEW(GP_SERV_EQUIP_LIST, 6)
  GC_REC_U8(PropertyItemIndex, 4)
  GC_REC_U8(EquipKind, 5)
};
class GP_SERV_EQUIP_CLEAR {
  GC_REC_VIEW(GP_SERV_EQUIP_CLEAR, 8)
};
// The inspection's records: a head, then by OptionFlag one item (0), the option data (1) or a
// list of up to eight items (2). kSize is the head's; each form's own length is checked apart.
class GP_SERV_EQUIP_INSPECT {
  GC_REC_VIEW(GP_SERV_EQUIP_INSPECT, 37)
  GC_REC_U32(UniqNo, 4)
  GC_REC_U16(ActIndex, 8)
  GC_REC_U16(OptionFlag, 10)
  // 0: one item.
  GC_REC_U16(ItemNo, 12)
  GC_REC_U8(EquipKind, 14)
  // 1: the option data; the name's sixteen bytes run into the first level.
  GC_REC_U16(comlinkItemNo, 14)
  GC_REC_U16(comlinkColor, 16)
  GC_REC_U8(job0, 18)
  GC_REC_U8(job1, 19)
  GC_REC_BYTES(comlinkName, 20, 16)
  GC_REC_U8(lvl0, 35)
  GC_REC_U8(lvl1, 36)
  // 2: a list.
  GC_REC_U16N(ItemNoList, 12, 8)
  const unsigned char* EquipKindList() const { return b_ + 28; }
  // Each length ends where its form's last field does or just after: a list has eight 16-bit
  // numbers from 12 to 27 and eight kind bytes from 28 to 35, hence 36. The option form ends with
  // lvl1 at 36, hence 37.
  static constexpr unsigned kHeadSize = 12, kItemSize = 16, kOptionSize = 37, kListSize = 36;
  static constexpr int kListItems = 8;
};
class GP_SERV_INSPECT_MESSAGE {
  GC_REC_VIEW(GP_SERV_INSPECT_MESSAGE, 148)
  GC_REC_BYTES(sInspectMessage, 4, kGcInspectMessageSize)
  GC_REC_BITS(BazaarFlag, 127, 0, 1)
  GC_REC_BITS(MyFlag, 127, 1, 1)
  GC_REC_BYTES(sName, 128, 16)
  GC_REC_U32(DesignationNo, 144)
};
static_assert(sizeof(GP_CLI_SET_USERMSG) == 152 && sizeof(GP_SERV_INSPECT_MESSAGE) == 148);
static_assert(sizeof(GP_SERV_EQUIP_INSPECT) == GP_SERV_EQUIP_INSPECT::kOptionSize);

GC_EQUIP_SYS* block() { return pGlobalNowZone ? &pGlobalNowZone->EquipSys : nullptr; }

// Gives each entry its own index as its kind and no item. RecvEquipList later writes only
// ItemIndex, so the kinds set here are the ones gcEquipLookNext hands out.
void resetEquipTable(GC_EQUIP_SYS& e) {
  for (int i = 0; i < kGcEquipSlots; ++i) e.EquipTbl[i] = {static_cast<SAVE_EQUIP_KIND>(i), 0};
}

// An entry of kind END is an empty one to gcEquipInspectedItem. Target number 0 makes
// RecvEquipInspect drop answers still under way.
void resetInspection(GC_EQUIP_SYS& e) {
  for (GC_EQUIP_INFO& i : e.InspectTbl) i = {SAVE_EQUIP_KIND_END, 0};
  e.inspectTargetActIndex = 0;
  e.inspectTargetUniqNumber = 0;
  e.inspectRecvCount = 0;
  e.inspectOption = {};
  e.inspectWindowOpened = 0;
}

// Queues the search comment as the block holds it; 1 when queued. Keys 1, 1: a comment still
// in the queue is replaced by the newer one instead of the newer one being refused within the
// command's interval.
char sendUserMessage(const GC_EQUIP_SYS& e) {
  GP_GAME* g = gcZoneSendQueSearch(GP_CLI_COMMAND_SET_USERMSG, 1, 1);
  if (!g) {
    report(__LINE__, "pSend = gcZoneSendQueSearch( GP_CLI_COMMAND_SET_USERMSG , 1 , 1 )\n");
    return 0;
  }
  GP_CLI_SET_USERMSG& r = *GP_CLI_SET_USERMSG::at(g);
  std::memcpy(r.sMessage(), e.userMessage, kGcUserMessageSize);
  r.SetInstallTime(gcCacheGetInstallTime());
  // Clears byte 139 as well, so SetInstallTimeSize must come after this; the three-letter tag
  // leaves that byte alone.
  std::memset(r.Platform(), 0, GP_CLI_SET_USERMSG::kPlatformSize);
  std::memcpy(r.Platform(), kPlatformTag, sizeof kPlatformTag);
  r.SetInstallTimeSize(gcCacheGetInstallTimeSize());
  r.SetSrvExCode(ntSysGetSrvExCode());
  r.SetCliExCode(ntSysGetCliExCode());
  r.SetType(e.userMessageType);
  return gcZoneSendQueSet(g, GP_CLI_SET_USERMSG::kSize, 0);
}

// The text stored as the comment: at most 127 bytes, the rest of the field zero.
void storeUserMessage(GC_EQUIP_SYS& e, const char* text) {
  // Clearing first keeps the tail of a longer earlier comment out of the field, which is sent and
  // cached whole. A null text leaves the comment empty.
  std::memset(e.userMessage, 0, sizeof e.userMessage);
  if (text) std::memcpy(e.userMessage, text, strnlen(text, sizeof e.userMessage - 1));
}

}  // namespace

// Needs the zone to exist. The first handler that cannot be registered ends the call with 0,
// before any state is reset; the handlers registered until then are not taken back.
char gcEquipInit() {
  GC_EQUIP_SYS* e = block();
  if (!e) {
    report(__LINE__, "pGlobalNowZone\n");
    return 0;
  }
  static constexpr struct {
    unsigned command;
    GC_ZONE_RECV_FUNC handler;
    const char* text;
  } kHandlers[] = {
      {GP_SERV_COMMAND_EQUIP_LIST, RecvEquipList, "gcZoneRecvCallBack2( GP_SERV_COMMAND_EQUIP_LIST , RecvEquipList )\n"},
      {GP_SERV_COMMAND_EQUIP_INSPECT, RecvEquipInspect,
       "gcZoneRecvCallBack2( GP_SERV_COMMAND_EQUIP_INSPECT , RecvEquipInspect )\n"},
      {GP_SERV_COMMAND_EQUIP_CLEAR, RecvEquipClear, "gcZoneRecvCallBack2( GP_SERV_COMMAND_EQUIP_CLEAR , RecvEquipClear )\n"},
      {GP_SERV_COMMAND_INSPECT_MESSAGE, RecvInspectMessage,
       "gcZoneRecvCallBack2( GP_SERV_COMMAND_INSPECT_MESSAGE , RecvInspectMessage )\n"},
  };
  for (const auto& h : kHandlers) {
    if (!gcZoneRecvCallBack2(h.command, h.handler)) {
      report(__LINE__, h.text);
      return 0;
    }
  }
  *e = {};
  // Clearing the block is not enough, since the equipment entries need their own kinds and the
  // inspection entries need END. The clearing also drops userMessageCount, so gcUserMessageReady
  // prepares and sends the comment again for this zone.
  resetEquipTable(*e);
  resetInspection(*e);
  return 1;
}

// The position is kept in the zone's block, so there is one walk at a time: starting a second one
// inside the first moves the first as well.
GC_EQUIP_DATA* gcEquipLookStart() {
  GC_EQUIP_SYS* e = block();
  if (!e) return nullptr;
  e->iLookEquip = 0;
  return gcEquipLookNext();
}

GC_EQUIP_DATA* gcEquipLookNext() {
  GC_EQUIP_SYS* e = block();
  if (!e) return nullptr;
  // The index moves on before the entry is tested, so the next call resumes behind the one
  // returned. With items only in entries 0 and 4, the calls return entry 0 (index now 1), entry 4
  // (index now 5), then null with pEquip cleared.
  while (e->iLookEquip < static_cast<u32>(kGcEquipSlots)) {
    GC_EQUIP_DATA& d = e->EquipTbl[e->iLookEquip++];
    if (d.ItemIndex != 0 && d.EquipKind != SAVE_EQUIP_KIND_END) {
      e->pEquip = &d;
      return &d;
    }
  }
  e->pEquip = nullptr;
  return nullptr;
}

char gcEquipChangeSet(int equipKind, u8 slot) {
  if (equipKind < 0 || equipKind >= kGcEquipSlots) {
    report(__LINE__, "gcEquipChangeSet(): no such equipment slot\n");
    return 0;
  }
  // One key for each equipment slot, 1 for slot 0 and 5 for slot 4, so a newer change replaces a
  // queued one for the same slot while changes for different slots stand side by side.
  const unsigned key = static_cast<unsigned>(equipKind) + 1;
  GP_GAME* g = gcZoneSendQueSearch(GP_CLI_COMMAND_EQUIP_SET, key, key);
  if (!g) {
    report(__LINE__, "pSend = gcZoneSendQueSearch( GP_CLI_COMMAND_EQUIP_SET , EquipKind + 1 , EquipKind + 1 )\n");
    return 0;
  }
  GP_CLI_EQUIP_SET& r = *GP_CLI_EQUIP_SET::at(g);
  r.SetPropertyItemIndex(slot);
  r.SetEquipKind(static_cast<u8>(equipKind));
  return gcZoneSendQueSet(g, GP_CLI_EQUIP_SET::kSize, 0);
}

char gcEquipStartInspect(u32 actIndex, u32 uniqueNo) {
  GC_EQUIP_SYS* e = block();
  GP_GAME* g = e ? gcZoneSendQueSearch(GP_CLI_COMMAND_EQUIP_INSPECT, 0, 0) : nullptr;
  if (!g) {
    report(__LINE__, "pSend = gcZoneSendQueSearch( GP_CLI_COMMAND_EQUIP_INSPECT , 0 , 0 )\n");
    return 0;
  }
  GP_CLI_EQUIP_INSPECT& r = *GP_CLI_EQUIP_INSPECT::at(g);
  r.SetUniqueNo(uniqueNo);
  r.SetActIndex(actIndex);
  // The target is recorded only once the request is queued; on failure the previous inspection
  // stays as it was and its answers are still accepted.
  if (!gcZoneSendQueSet(g, GP_CLI_EQUIP_INSPECT::kSize, 0)) return 0;
  e->inspectTargetActIndex = actIndex;
  e->inspectTargetUniqNumber = uniqueNo;
  e->inspectRecvCount = 0;
  e->inspectOption = {};
  e->inspectWindowOpened = 0;
  return 1;
}

char gcInspectMessageSet(const char* text) {
  GP_GAME* g = text ? gcZoneSendQueSearch(GP_CLI_COMMAND_INSPECT_MESSAGE, 0, 0) : nullptr;
  if (!g) {
    report(__LINE__, "pSend = gcZoneSendQueSearch( GP_CLI_COMMAND_INSPECT_MESSAGE , 0 , 0 )\n");
    return 0;
  }
  // As a fixed field: a text of 123 bytes or more fills it without a NUL.
  std::memcpy(GP_CLI_INSPECT_MESSAGE::at(g)->sInspectMessage(), text, strnlen(text, kGcInspectMessageSize));
  return gcZoneSendQueSet(g, GP_CLI_INSPECT_MESSAGE::kSize, 0);
}

// Also forgets the target, so when called after gcEquipStartInspect it makes that request's
// answers be ignored. Returns 1 even without a zone.
char gcEquipClearInspectTable() {
  if (GC_EQUIP_SYS* e = block()) resetInspection(*e);
  return 1;
}

u32 gcEquipInspectedUniqNo() {
  const GC_EQUIP_SYS* e = block();
  return e ? e->inspectTargetUniqNumber : 0;
}

u16 gcEquipInspectedActIndex() {
  const GC_EQUIP_SYS* e = block();
  return e ? static_cast<u16>(e->inspectTargetActIndex) : 0;
}

// Walks the inspected items without a stored position: null starts at entry 0, and a pointer to
// entry 3 continues from entry 4. A pointer that is not an entry of this table ends the walk with
// null.
GC_EQUIP_INFO* gcEquipInspectedItem(const GC_EQUIP_INFO* previous) {
  GC_EQUIP_SYS* e = block();
  if (!e) return nullptr;
  int from = 0;
  if (previous) {
    from = -1;
    for (int i = 0; i < kGcEquipSlots; ++i)
      if (&e->InspectTbl[i] == previous) from = i + 1;
    if (from < 0) return nullptr;
  }
  for (int i = from; i < kGcEquipSlots; ++i)
    if (e->InspectTbl[i].EquipKind != SAVE_EQUIP_KIND_END) return &e->InspectTbl[i];
  return nullptr;
}

// The option bit in inspectRecvCount is set when the option record arrives, so null means it has
// not come yet for the current target.
GC_EQUIP_OPT* gcEquipInspectOption() {
  GC_EQUIP_SYS* e = block();
  return e && (e->inspectRecvCount & kGcInspectOptionBit) ? &e->inspectOption : nullptr;
}

// Does its work once for each reset of the block; a non-zero userMessageCount ends later calls at
// once. If the activity count is 0, an empty comment is saved and the count becomes 1; in the next
// zone it reads 1, so the cached comment is loaded and the count goes to 2.
char gcUserMessageReady() {
  GC_EQUIP_SYS* e = block();
  if (!e) return 0;
  if (e->userMessageCount != 0) return 1;
  // The count's first read after the program's start (or a character's selection) is 0: this
  // character starts with an empty comment.
  if (gcMainGetActivityCount() == 0) {
    e->userMessageType = 0;
    storeUserMessage(*e, "");
    gcCacheSaveUserMessage(e->userMessageType, e->userMessage);
  } else {
    u32 type = 0;
    char text[kGcUserMessageSize] = {};
    gcCacheLoadUserMessage(&type, text, sizeof text);
    e->userMessageType = type;
    storeUserMessage(*e, text);
  }
  sendUserMessage(*e);
  // Must follow the test above: raised earlier, the count would no longer read 0 and the
  // first-time branch would not run.
  gcMainIncActivityCounter();
  // Without the client's main work the count stays 0; the comment still counts as sent.
  const int count = gcMainGetActivityCount();
  e->userMessageCount = count > 0 ? static_cast<u32>(count) : 1u;
  gcZoneSendClientGameStatus();
  return 1;
}

// The buffer must have room for kGcUserMessageSize bytes, as the whole field is copied however
// short the text is.
char gcUserMessageGet(char* buffer) {
  if (!buffer || !gcUserMessageReady()) return 0;
  const GC_EQUIP_SYS* e = block();
  std::memcpy(buffer, e->userMessage, kGcUserMessageSize);
  buffer[kGcUserMessageSize - 1] = 0;
  return 1;
}

char gcUserMessageSet(const char* text) { return gcUserMessageSetWithType(1, text); }

char gcUserMessageSetWithType(u32 type, const char* text) {
  if (!text) {
    report(__LINE__, "gcUserMessageSetWithType(): no text\n");
    return 0;
  }
  // Has to run before the new text is stored, because its first call fills the block from the
  // cache or with an empty comment and would overwrite it.
  if (!gcUserMessageReady()) return 0;
  GC_EQUIP_SYS* e = block();
  e->userMessageType = type;
  storeUserMessage(*e, text);
  // Saved before sending, so the cache keeps the new comment even when no queue slot is free and
  // the call returns 0.
  gcCacheSaveUserMessage(e->userMessageType, e->userMessage);
  return sendUserMessage(*e);
}

char RecvEquipList(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  using R = GP_SERV_EQUIP_LIST;
  const R* r = pZone ? gcRecordAs<R>(pRecv, gcShortError(kSource, __LINE__)) : nullptr;
  if (!r) return 1;
  const unsigned kind = r->EquipKind();
  // Checked before the table is indexed, since the kind is a byte from the network and may exceed
  // the last slot.
  if (kind >= static_cast<unsigned>(kGcEquipSlots)) {
    wng_print("gcequip: equipment record for slot %u ignored\n", kind);
    return 1;
  }
  pZone->EquipSys.EquipTbl[kind].ItemIndex = r->PropertyItemIndex();
  return 1;
}

char RecvEquipClear(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  // The record has no field that is read; its arrival with full length is the whole message.
  if (!pZone || !gcRecordAs<GP_SERV_EQUIP_CLEAR>(pRecv, gcShortError(kSource, __LINE__))) return 1;
  resetEquipTable(pZone->EquipSys);
  return 1;
}

char RecvEquipInspect(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  using R = GP_SERV_EQUIP_INSPECT;
  // Only the 12-byte head is required at this point. The default, the record's 37 bytes, would
  // turn away the 16-byte item form and the 36-byte list form.
  const R* r = pZone ? gcRecordAs<R>(pRecv, gcShortError(kSource, __LINE__), R::kHeadSize) : nullptr;
  if (!r) return 1;
  GC_EQUIP_SYS& e = pZone->EquipSys;
  // Only the answer for the current target counts; with none (unique number 0) nothing does.
  if (e.inspectTargetUniqNumber == 0 || r->UniqNo() != e.inspectTargetUniqNumber ||
      r->ActIndex() != e.inspectTargetActIndex)
    return 1;
  const unsigned flag = r->OptionFlag();
  // An unknown form needs just the head and stores nothing, though it still opens the window. The
  // length is checked before the window opens, so a cut-off record changes nothing.
  const unsigned need = flag == 0 ? R::kItemSize : flag == 1 ? R::kOptionSize : flag == 2 ? R::kListSize : R::kHeadSize;
  if (!gcRecordHolds(pRecv, need, gcShortError(kSource, __LINE__))) return 1;
  // The first accepted record for a target opens the window, before its own data is stored;
  // gcEquipStartInspect clears the mark for the next target.
  if (!e.inspectWindowOpened) {
    e.inspectWindowOpened = 1;
    gcZoneGetHooks().gcEquipOpenInspectWindow();
  }
  switch (flag) {
    case 0:
      if (r->EquipKind() < kGcEquipSlots) {
        e.InspectTbl[r->EquipKind()] = {static_cast<SAVE_EQUIP_KIND>(r->EquipKind()), r->ItemNo()};
        ++e.inspectRecvCount;
      }
      break;
    case 1: {
      GC_EQUIP_OPT& o = e.inspectOption;
      o.job[0] = r->job0();
      o.job[1] = r->job1();
      o.lvl[0] = r->lvl0();
      o.lvl[1] = r->lvl1();
      std::memcpy(o.comlinkName, r->comlinkName(), sizeof o.comlinkName);
      // Four bits for each channel, red lowest: 0xF3A5 gives red 5, green 10, blue 3 and alpha 15.
      const u16 c = r->comlinkColor();
      o.comlinkR = gcBits(c, 0, 4);
      o.comlinkG = gcBits(c, 4, 4);
      o.comlinkB = gcBits(c, 8, 4);
      o.comlinkA = gcBits(c, 12, 4);
      o.comlinkItemNo = r->comlinkItemNo();
      // Set with OR, not added, so a repeated option record leaves the number of records in the
      // same field unchanged.
      e.inspectRecvCount |= kGcInspectOptionBit;
      break;
    }
    case 2:
      // Ends at the first item number 0 or after eight. A kind outside the table skips that item
      // only, and the ones behind it are still taken.
      for (int i = 0; i < R::kListItems && r->ItemNoList(i) != 0; ++i) {
        const u8 kind = r->EquipKindList()[i];
        if (kind < kGcEquipSlots) e.InspectTbl[kind] = {static_cast<SAVE_EQUIP_KIND>(kind), r->ItemNoList(i)};
      }
      // Counts the record, not its items: a list of five raises it by 1, like a single item does.
      ++e.inspectRecvCount;
      break;
    default:
      break;
  }
  return 1;
}

char RecvInspectMessage(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  using R = GP_SERV_INSPECT_MESSAGE;
  const R* r = pZone ? gcRecordAs<R>(pRecv, gcShortError(kSource, __LINE__)) : nullptr;
  if (!r) return 1;
  // One byte longer than the field, so a name that fills all 16 bytes still ends in a NUL.
  char name[R::ksNameSize + 1] = {};
  std::memcpy(name, r->sName(), R::ksNameSize);
  // The player's own name prints no line. Compared before the name is scrubbed, since scrubbing
  // may alter it and the zone's copy is not scrubbed here.
  if (std::strncmp(name, reinterpret_cast<const char*>(pZone->sName), R::ksNameSize) == 0) return 1;
  const char* title = ntSysDesignationGet(r->DesignationNo());
  if (!title) return 1;
  // The name is shown as a plain text: no control pair of the sender's colours or splits it.
  gcChatScrub(name);
  char line[256] = {};
  if (VmStrSnprintfStr(line, sizeof line, kInspectLinePage, kInspectLineText, 2, name, title) > 0)
    ntSysChatPrint(kInspectLineKind, "%s\n", line);
  return 1;
}
