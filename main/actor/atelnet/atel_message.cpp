/*
 * Turns received zone records into message lines, emote motions and stored answers. Numbered talk,
 * system messages and emote texts look up a template in a message table and hand it to the event
 * decoder with the number of bytes it may read. The decoder's inputs are shared globals, so
 * numbered talk and system messages fill them inside a SavedInputs scope that restores the string
 * slots afterwards. Tells and plain talk carry their own text and go through talkLine instead. The
 * remaining handlers set flags or values that other code, such as the per-frame step, picks up
 * later. A handler's 0 means the record was dropped, while 1 can still mean that nothing was
 * displayed.
 */
#include "main/actor/atelnet/atel_message.h"

#include <cstdio>
#include <cstring>

#include "console/bytes/bytes.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_session.h"
#include "main/actor/atelnet/atel_tables.h"
#include "main/actor/control_actor.h"
#include "main/actor/event/event_mess.h"
#include "main/actor/event/event_state.h"
#include "main/actor/event/message_filter.h"
#include "main/core/diag.h"
#include "main/net/engine_net/en_que.h"
#include "main/net/game_cli/game_cli.h"
#include "main/net/game_cli/gc_modules.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_prot/game_prot.h"
#include "main/text/msg_zur.h"
#include "main/text/text_input.h"

namespace le = console::le;

// Called by RecvLogoutInfo with the record's mode byte, and may be null. LogoutInfoCallFlag must
// be non-zero for the record to be accepted at all.
void (*LogoutInfoCallPtr)(char mode) = nullptr;
s8 LogoutInfoCallFlag = 0;
u32 resTaskNo = 0;
u16 resTaskIndex = 0;

// Maps a numbered talk's type to the kind in the line's header, so type 2 gives 144. numberedTalk
// checks the range first and uses kind 0 for a type past the table.
const u8 MesNumTypeTbl[kMesNumTypeNum] = {142, 161, 144, 145, 146, 161, 148, 149};

// Motion file by emote number for a sitting caster: emote 4 plays file 64, emote 13 file 70 and
// emote 37 file 71. The order must match the emote numbers the server sends.
const s8 EmotionNumTbl_sit[kEmotionNum] = {
    -1, -1, -1, -1, 64, 65, 66, 67, 68, 69,  //
    -1, -1, -1, 70, -1, -1, -1, -1, -1, -1,  //
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  //
    -1, -1, -1, -1, -1, -1, -1, 71, -1, -1,  //
    -1, -1, -1,
};

namespace {

constexpr int kNameSize = 24;  // a character name, without its NUL
constexpr u8 kCliEventModeNoTalk = 0x40;
constexpr u32 kEmoteTextFilter = 0x08;  // SAVE_CONF::MassageFilter: emote texts hidden

// Tests the top byte: 0x00012345 counts as a player, 0x01000005 as a server character. Number 0
// also takes the player path.
bool isPlayerUnique(u32 unique) { return (unique >> 24) == 0; }

// A template of a message table: its bytes and how many of them the block still holds, so the
// decoder never reads past the block. Null (with a warning) when the table lacks entry n.
struct Template {
  const u8* bytes = nullptr;
  // Passed on to the decoder as its reading limit, so it must stay paired with bytes.
  u32 room = 0;
};
// Callers must test bytes before decoding, since a missing entry comes back as null rather than as
// an empty text.
Template tableEntry(const MessTable& table, s64 n, const char* tableName) {
  Template t;
  t.bytes = table.Template(n, &t.room);
  if (!t.bytes) WarningPrintf("%s: no template %lld\n", tableName, static_cast<long long>(n));
  return t;
}

// Copies at most n bytes of a field that may lack its NUL into a string slot, terminated.
void slotCopy(char* slot, const char* src, std::size_t n) {
  // Stops at the source's NUL, at n bytes or at the slot size less one, whichever comes first. The
  // destination may be smaller than a slot, but then needs n + 1 bytes, as the 25-byte name buffer
  // has for a 24-byte name. Bytes after the NUL keep their old contents.
  std::size_t i = 0;
  for (; i < n && i + 1 < static_cast<std::size_t>(kEventStrSize) && src[i]; ++i) slot[i] = src[i];
  slot[i] = '\0';
}

// What a message overwrites of the decoder's shared inputs, put back when it goes out of
// scope: the four string slots, and the numbered talk's Work_Zone words 2 to 5 when asked.
class SavedInputs {
 public:
  // Must be constructed before the first write to a slot or work word, otherwise the message's own
  // values would be saved and put back.
  explicit SavedInputs(bool work) : work_(work) {
    std::memcpy(str_, EventStrBuf, sizeof str_);
    if (work_) std::memcpy(zone_, &Work_Zone[2], sizeof zone_);
  }
  ~SavedInputs() {
    std::memcpy(EventStrBuf, str_, sizeof str_);
    if (work_) std::memcpy(&Work_Zone[2], zone_, sizeof zone_);
  }
  // A copy would restore the same globals a second time, possibly over newer values.
  SavedInputs(const SavedInputs&) = delete;
  SavedInputs& operator=(const SavedInputs&) = delete;

 private:
  char str_[kEventStrNum][kEventStrSize];
  s32 zone_[4] = {};
  bool work_;
};

const VmAtelBuff* ownBuff() { return AtelBuffAt(LoginActIndex); }

// Without an own buffer no name counts as the own one, so the ignore list then applies to
// everybody.
bool isOwnName(const char* name) {
  const VmAtelBuff* own = ownBuff();
  return own && std::strncmp(name, own->name, sizeof own->name) == 0;
}

// The message numbers for which the ignore list is consulted; other system messages are shown even
// when the caster is on it.
bool isIgnoreFiltered(u16 mesnum) {
  return mesnum == 89 || mesnum == 90 || (mesnum >= 100 && mesnum <= 103);
}

// The name of a server character: the first buffer with the number (its index into *index),
// else the zone's monster name table by the whole number (*index kept), else "".
const char* serverCharName(u32 unique, u16* index) {
  // The result points into the buffer or the name table, not to a copy, so callers copy it at once
  // and with a length limit. When the name comes from the table or is not found, *index still
  // holds its earlier value.
  for (int i = 0; i < kActerBuffCharNum; ++i)
    if (const VmAtelBuff* b = ActerBuffPtr[i]; b && b->id.UniqueNo == unique) {
      *index = static_cast<u16>(i);
      return b->name;
    }
  if (MonName)
    for (s32 i = 0; i < MonNameCount; ++i) {
      const u8* rec = MonName + static_cast<std::size_t>(i) * monster_name_rec::kSize;
      if (le::load32(rec + monster_name_rec::kNum) == unique) return reinterpret_cast<const char*>(rec);
    }
  return "";
}

// The speaker of numbered talk: the buffer at the record's index carrying its (non-zero)
// unique number.
VmAtelBuff* speaker(u32 unique, u16 index) {
  // The index alone is not enough: the buffer there may by now belong to another character, so the
  // unique number has to agree too.
  VmAtelBuff* b = AtelBuffAt(index);
  return b && unique != 0 && b->id.UniqueNo == unique ? b : nullptr;
}

enum class TalkKind { Num, Name, Work, Work2 };

// The numbered talk records: one procedure, the handler's own inputs by kind.
char numberedTalk(GP_GAME* pRecv, TalkKind kind) {
  const u8* r = pRecv->bytes();
  u32 unique;
  u16 index, mesnum;
  unsigned type;
  if (kind == TalkKind::Work) {
    unique = le::load32(r + talknumwork_rec::kUniqueNo);
    index = le::load16(r + talknumwork_rec::kActIndex);
    mesnum = le::load16(r + talknumwork_rec::kMesNum);
    type = r[talknumwork_rec::kType];
  } else if (kind == TalkKind::Work2) {
    unique = le::load32(r + talknumwork2_rec::kUniqueNo);
    index = le::load16(r + talknumwork2_rec::kActIndex);
    mesnum = le::load16(r + talknumwork2_rec::kMesNum);
    // This record's type is 16 bits wide, unlike the single byte of the others, which is why type
    // is held in an unsigned.
    type = le::load16(r + talknumwork2_rec::kType);
  } else {
    unique = le::load32(r + talknum_rec::kUniqueNo);
    index = le::load16(r + talknum_rec::kActIndex);
    mesnum = le::load16(r + talknum_rec::kMesNum);
    type = r[talknum_rec::kType];
  }
  // One bit of the message number says that the line has no speaker. With a speaker, a missing or
  // mismatched buffer drops the whole record.
  const bool withSpeaker = (mesnum & kTalkNoSpeaker) == 0;
  VmAtelBuff* who = nullptr;
  if (withSpeaker) {
    who = speaker(unique, index);
    if (!who) return 0;
    // Set before the template and event mode are checked, so it changes even when the line is then
    // dropped.
    ServerEventIndex = kind == TalkKind::Work2 ? 0 : index;
  } else {
    ServerEventIndex = 0;
  }
  // The top bit is masked off to get the table entry: 0x8012 and 0x0012 both select entry 18.
  const Template t = tableEntry(SevMess, mesnum & 0x7FFF, "SevMess");
  if (!t.bytes) return 0;
  const DU_DATAHEDDER header{type < kMesNumTypeNum ? MesNumTypeTbl[type] : static_cast<u8>(0), 2, 0};
  // Either mode word can silence numbered talk. Leaving here, before SavedInputs, is fine because
  // no slot or work word has been written yet.
  if (((CliEventMode | CliEventModeLocal) & kCliEventModeNoTalk) != 0) return 0;

  // Lives until the return, so the record's values are in place while the decoder runs and the
  // previous ones are back afterwards. The decoder call has to stay within this scope.
  const SavedInputs saved(kind == TalkKind::Work || kind == TalkKind::Work2);
  char name[talknumwork2_rec::kStringSize + 1] = {};
  if (who) slotCopy(name, who->name, kNameSize);
  switch (kind) {
    case TalkKind::Num: break;
    case TalkKind::Name:
      slotCopy(EventStrBuf[0], reinterpret_cast<const char*>(r + talknum_rec::kName), talknum_rec::kNameSize);
      break;
    case TalkKind::Work:
      for (int i = 0; i < 4; ++i) Work_Zone[2 + i] = static_cast<s32>(le::load32(r + talknumwork_rec::kNum + 4 * i));
      break;
    case TalkKind::Work2:
      // The record carries one number, so the other three words are cleared to keep a previous
      // message's values out of the text.
      for (int i = 0; i < 4; ++i) Work_Zone[2 + i] = 0;
      Work_Zone[2] = static_cast<s32>(le::load32(r + talknumwork2_rec::kNum));
      slotCopy(EventStrBuf[0], reinterpret_cast<const char*>(r + talknumwork2_rec::kString),
               talknumwork2_rec::kStringSize);
      // The string from the record replaces the speaker's buffer name in the prefix, and it also
      // stays in slot 0 for the template.
      slotCopy(name, EventStrBuf[0], talknumwork2_rec::kStringSize);
      break;
  }
  char prefix[kMessHeadSize] = {};
  // Without a speaker the prefix stays empty. A long name is cut to fit kMessHeadSize.
  if (withSpeaker) std::snprintf(prefix, sizeof prefix, "%s : ", name);
  const u8* head = reinterpret_cast<const u8*>(prefix);
  // The first call also receives the speaker's index. Work2 takes its displayed name from the
  // record, so it uses the plain call even when it has a speaker.
  if (withSpeaker && kind != TalkKind::Work2)
    EventMessDecodePutMoute(head, t.bytes, 1, &header, 0, 1, index, t.room);
  else
    EventMessDecodePut(head, t.bytes, 1, &header, 0, 0, t.room);
  return 1;
}

// A talk line of text that may hold dictionary codes.
void talkLine(const char* text, int length) {
  // Empty text and a missing message window are both quietly ignored, so handlers can call this
  // without checking.
  if (length <= 0 || !g_pMsgZurData) return;
  char buffer[256];
  if (NuTextInputConvertToString(text, length, buffer, sizeof buffer, 0, 0) <= 0 || buffer[0] == '\0') return;
  DU_DATAHEDDER header{kMesKindTalk, 0, 0};
  g_pMsgZurData->AddString(buffer, &header, 0, 1);
}

// The conditions under which an emote's motion may start on the caster.
bool emoteMotionAllowed(const VmAtelBuff& c, u8 mode) {
  // RecvEmotionMes itself sets mode 12, which is not accepted here, so a further emote starts no
  // motion until that mode has been left.
  if (c.ExtMotionMode != 0 && c.ExtMotionMode != 21) return false;
  if (c.EmotReadFlag || c.ItemEffectFlag || c.EventFlag || !c.ResFlag) return false;
  if (c.game_status != G_NOR_IDLE && c.game_status != G_SIT) return false;
  // Mode 1 asks for the text without the motion.
  if (c.type != 0 || mode == 1) return false;
  // The moving test is the controlled-actor class's; an actor of another class plays none.
  if (!c.actp || !c.actp->IsKindOf(&VmControlActor::classVmControlActor)) return false;
  return static_cast<const VmControlActor*>(c.actp)->is_moving == 0;
}

}  // namespace

// ---- Names and filters ------------------------------------------------------------------------

char* SearthPcNameIndex(u32 uniqueNo, u16* index) {
  // Shared by all calls: the next lookup overwrites the name, so a caller needing two names must
  // copy the first before asking for the second.
  static char found[kNameSize + 1];
  u16 scratch = 0;
  if (!index) index = &scratch;
  found[0] = '\0';
  // The alliance list comes first, which finds a member's name even when no character buffer holds
  // that member.
  for (GC_GROUP_MEMBER* m = gcGroupLookStart(kGcGroupAlliance); m; m = gcGroupLookNext()) {
    if (m->UniequeNo != uniqueNo) continue;
    *index = m->ActIndex;
    slotCopy(found, reinterpret_cast<const char*>(m->sName), sizeof m->sName);
    return found;
  }
  for (int i = 0; i < kActerBuffCharNum; ++i)
    if (const VmAtelBuff* b = ActerBuffPtr[i]; b && b->id.UniqueNo == uniqueNo) {
      *index = static_cast<u16>(i);
      slotCopy(found, b->name, kNameSize);
      return found;
    }
  *index = 0;
  // Not found: the name is empty and the index 0, so unlike serverCharName no earlier index
  // survives.
  return found;
}

// Returns 1 when the message is to be hidden, which includes missing settings and numbers past the
// mask table. A message is hidden when its level is below the player's: level 2 is hidden at
// setting 3, level 3 is shown.
char MessageFilterLvl(u16 mesnum) {
  SAVE_CONF* conf = nullptr;
  if (!gcConfGet(&conf) || !conf) return 1;
  if (mesnum >= kSysMesNum) return 1;
  return sysmes_mask_level[mesnum] < static_cast<s8>(conf->SysMesFilterLevel()) ? 1 : 0;
}

// Returns 1 when the sender is ignored; the own name passes before any list is checked. Type 0
// applies the list just to the numbers in isIgnoreFiltered, types 1 and 2 to every number, and
// other types filter nothing.
char MessageFilterBlack(const char* name, u16 mesnum, char type) {
  if (!name) name = "";
  if (isOwnName(name)) return 0;
  switch (type) {
    case 0: return isIgnoreFiltered(mesnum) && gcCheckBlack(name) != 0 ? 1 : 0;
    case 1:
    case 2: return gcCheckBlack(name) != 0 ? 1 : 0;
    default: return 0;
  }
}

// ---- System messages --------------------------------------------------------------------------

char PutSystemMessage(SYSMES* sp) {
  // Note the sense of the flag: messages are refused while it is set.
  if (ZoneStartOkFlag || !sp) return 0;
  if (sp->MesNo > kSysMesMax) {
    WarningPrintf("system message %u: beyond the message table\n", static_cast<unsigned>(sp->MesNo));
    return 0;
  }
  // Covers the string slots but not CommandMessWork or the two name indexes, which keep this
  // message's values after the return.
  const SavedInputs saved(false);
  if (isPlayerUnique(sp->CasUniqueNo)) {
    const char* name = SearthPcNameIndex(sp->CasUniqueNo, &MESCASNAMEINDEX);
    slotCopy(EventStrBuf[0], name, kNameSize);
    // An ignored caster ends the message with 0, whereas the level filter further down ends it
    // with 1.
    if (!isOwnName(EventStrBuf[0]) && isIgnoreFiltered(sp->MesNo) && gcCheckBlack(EventStrBuf[0]) != 0) return 0;
  } else {
    slotCopy(EventStrBuf[0], serverCharName(sp->CasUniqueNo, &MESCASNAMEINDEX), kNameSize);
  }
  if (isPlayerUnique(sp->TarUniqueNo))
    slotCopy(EventStrBuf[1], SearthPcNameIndex(sp->TarUniqueNo, &MESTARNAMEINDEX), kNameSize);
  else
    slotCopy(EventStrBuf[1], serverCharName(sp->TarUniqueNo, &MESTARNAMEINDEX), kNameSize);
  slotCopy(EventStrBuf[2], sp->String2, sizeof sp->String2);
  slotCopy(EventStrBuf[3], sp->String3, sizeof sp->String3);
  for (int i = 0; i < 4; ++i) CommandMessWork[i] = static_cast<u32>(sp->Para[i]);
  const DU_DATAHEDDER header{sp->type, 0, 0};
  // Checked after the inputs are filled, so a hidden message still updates the name indexes and
  // CommandMessWork.
  if (MessageFilterLvl(sp->MesNo)) return 1;
  const Template t = tableEntry(SystemMess, sp->MesNo, "SystemMess");
  if (!t.bytes) return 0;
  EventMessDecodePut(reinterpret_cast<const u8*>(""), t.bytes, 1, &header, static_cast<u8>(sp->Mode), 0, t.room);
  return 1;
}

// ---- Handlers ---------------------------------------------------------------------------------

char RecvMessageTell(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  // The text ends with its NUL or the record, whichever comes first.
  u8 text[GP_GAME::kSizeMax + 1];
  const unsigned n = enQueStrCpy(text, sizeof text, pRecv->bytes() + tell_rec::kStr, tell_rec::kStr, pRecv->Size2());
  talkLine(reinterpret_cast<const char*>(text), static_cast<int>(n));
  return 1;
}

char RecvMessageTalk(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  // Signed on purpose: a record shorter than 8 bytes gives a negative room, the loop copies
  // nothing and talkLine ignores the empty text. A 20-byte record allows at most 12 characters.
  const int room = static_cast<int>(pRecv->Size()) - 8;
  const int most = room < static_cast<int>(talk_rec::kStrMax) ? room : static_cast<int>(talk_rec::kStrMax);
  char text[talk_rec::kStrMax + 1];
  int n = 0;
  const u8* src = pRecv->bytes() + talk_rec::kStr;
  for (; n < most && src[n]; ++n) text[n] = static_cast<char>(src[n]);
  text[n] = '\0';
  talkLine(text, n);
  return 1;
}

char RecvMessageTalkNum(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) { return numberedTalk(pRecv, TalkKind::Num); }
char RecvMessageTalkNumName(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  return numberedTalk(pRecv, TalkKind::Name);
}
char RecvMessageTalkNumWork(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  return numberedTalk(pRecv, TalkKind::Work);
}
char RecvMessageTalkNumWork2(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  return numberedTalk(pRecv, TalkKind::Work2);
}

char RecvSystemMessage(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  const u8* r = pRecv->bytes();
  SYSMES s;
  // The record fills just the number and two parameters; zeroing leaves the type, the mode, the
  // last two parameters and both extra strings empty.
  std::memset(&s, 0, sizeof s);
  // Without the own buffer the message names nobody (unique number 0).
  const VmAtelBuff* own = ownBuff();
  s.CasUniqueNo = s.TarUniqueNo = own ? own->id.UniqueNo : 0;
  s.MesNo = le::load16(r + systemmes_rec::kNumber);
  s.Para[0] = static_cast<s32>(le::load32(r + systemmes_rec::kPara));
  s.Para[1] = static_cast<s32>(le::load32(r + systemmes_rec::kPara2));
  PutSystemMessage(&s);
  return 1;
}

char RecvEmotionMes(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  using namespace motionmes_rec;
  const u8* r = pRecv->bytes();
  const u32 casUnique = le::load32(r + kCasUniqueNo);
  const u32 tarUnique = le::load32(r + kTarUniqueNo);
  const u16 casIndex = le::load16(r + kCasActIndex);
  const u16 tarIndex = le::load16(r + kTarActIndex);
  const u16 mesnum = le::load16(r + kMesNum);
  const u8 mode = r[kMode];
  const u8 variantType = r[kType];
  VmAtelBuff* caster = AtelBuffAt(casIndex);
  // Index and unique number must both match, so an emote for a character that has since left its
  // buffer is dropped.
  if (!caster || caster->id.UniqueNo != casUnique) return 0;
  u8 kind = kMesKindEmote;
  // Each emote owns two neighbouring templates, the even one with a target and the odd one
  // without. Emote 5 reads entry 10 at a target and entry 11 otherwise.
  int variant = 1;
  if (tarUnique != 0) {
    const VmAtelBuff* target = AtelBuffAt(tarIndex);
    if (!target || target->id.UniqueNo != tarUnique) return 0;
    kind = kMesKindEmoteTarget;
    variant = 0;
  }
  // Also guards the motion table lookups below, so it must stay ahead of them.
  if (mesnum >= kEmotionNum) {
    WarningPrintf("emote %u: beyond the emote table\n", static_cast<unsigned>(mesnum));
    return 0;
  }
  MESCASNAMEINDEX = casIndex;
  MESTARNAMEINDEX = tarIndex;
  const DU_DATAHEDDER header{kind, 0, 0};
  u16 scratch = 0;
  // An ignored caster loses both text and motion. The scratch index keeps this lookup from
  // replacing MESCASNAMEINDEX, set from the record just above.
  if (MessageFilterBlack(SearthPcNameIndex(casUnique, &scratch), mesnum, 2)) return 1;

  SAVE_CONF* conf = nullptr;
  // Mode 0 gives text and motion, mode 1 text alone, and other modes motion alone. Without
  // settings no text appears, but the motion may still start.
  if ((mode == 0 || mode == 1) && gcConfGet(&conf) && conf && (conf->MassageFilter() & kEmoteTextFilter) == 0) {
    const Template t = tableEntry(EmotionMess, 2 * mesnum + variant, "EmotionMess");
    if (t.bytes) EventMessDecodePut(reinterpret_cast<const u8*>(""), t.bytes, 0, &header, 0, 0, t.room);
  }
  if (emoteMotionAllowed(*caster, mode)) {
    if (caster->game_status == G_SIT) {
      const s8 n = EmotionNumTbl_sit[mesnum];
      // A sitting caster has no parameter-chosen variants, so both special values leave the motion
      // state untouched.
      if (n != kEmotionNoFile && n != kEmotionByParam) {
        caster->EmotionFileNo = static_cast<u32>(n);
        caster->ExtMotionMode = 12;
      }
    } else {
      const s8 n = EmotionNumTbl[mesnum];
      if (n != kEmotionNoFile) {
        // An emote chosen by parameter takes its file from the record's type byte plus 2, so type
        // 3 plays file 5.
        caster->EmotionFileNo = n == kEmotionByParam ? static_cast<u32>(variantType) + 2 : static_cast<u32>(n);
        caster->ExtMotionMode = 12;
      }
    }
  }
  return 1;
}

char RecvDebufPrint(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  const u8* r = pRecv->bytes();
  // The mask keeps the port within 0 to 7, so port 9 lands on port 1. The per-frame debugPorts
  // step prints the value while its counter runs; a new record restarts the counter.
  const int port = r[debugprint_rec::kPort] & 7;
  DebugBuf[port] = le::load32(r + debugprint_rec::kData);
  DebugCounter[port] = kDebugPortTime;
  return 1;
}

char RecvOpenPufMenu(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) {
  // The menu is opened later by AtelIdle, on a frame without an event, which then clears the flag.
  // Several records before that frame open it once.
  OpenPufMenuFlag = 1;
  return 1;
}

char RecvServRes(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  const u8* r = pRecv->bytes();
  // The three values form one answer and are overwritten by the next record; nothing is queued.
  resTaskNo = le::load32(r + res_rec::kUniqueNo);
  resTaskIndex = le::load16(r + res_rec::kActIndex);
  resTask = le::load16(r + res_rec::kType);
  return 1;
}

char RecvSubMapNum(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  // Accepted just while a request is outstanding. The number is stored before the flag is cleared,
  // so a cleared flag means the number has arrived, and a second answer is dropped.
  if (!recvEventMapNumFlag) return 0;
  recvEventMapNum = static_cast<s32>(le::load32(pRecv->bytes() + reqsubmapnum_rec::kMapNum));
  recvEventMapNumFlag = 0;
  return 1;
}

char RecvLogoutInfo(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  if (!LogoutInfoCallFlag) return 0;
  const char mode = static_cast<char>(pRecv->bytes()[reqlogoutinfo_rec::kMode]);
  if (LogoutInfoCallPtr) LogoutInfoCallPtr(mode);
  // Cleared after the callback returns, so setting the flag inside the callback has no lasting
  // effect. It is cleared even when no callback is installed.
  LogoutInfoCallFlag = 0;
  return 1;
}
