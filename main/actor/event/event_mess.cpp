/*
 * Turns message templates into finished text through a linked queue of elements, one per message.
 * The queue must be opened first, which makes a head element that only drives the others. Each
 * later element copies its template and the global arguments when it is made, so callers fill
 * those globals before queueing. Once a frame the queue's idle steps every element through its
 * waits, and a ready one is decoded from Mesbuffer into putbuffer. The read and write positions
 * live in the element, so a decode that must wait for an item name goes on where it stopped.
 * Finished text goes to the message log, the query buffer or the caster's magic, and the element
 * is then freed.
 */
#include "main/actor/event/event_mess.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_puf.h"
#include "main/actor/event/event.h"
#include "main/actor/event/event_state.h"
#include "main/core/app.h"
#include "main/core/resource.h"
#include "main/net/engine_net/en_acv.h"
#include "main/render/db.h"
#include "main/text/msg_zur.h"
#include "main/text/strings.h"
#include "main/ui/item_data.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_data.h"

const QeRuntimeClass VmAtelMess::classVmAtelMess = {"VmAtelMess", sizeof(VmAtelMess),
                                                    &QeElemObject::classQeElemObject};
const QeRuntimeClass* VmAtelMess::GetRuntimeClass() const { return &classVmAtelMess; }

// Both ends of the queue, null while it is closed. The constructor appends at the tail and the
// destructor unlinks, so neither is maintained by the callers.
VmAtelMess* MessStart = nullptr;
VmAtelMess* MessTail = nullptr;
// Buffer indexes of the caster and the target that the next element copies when it is made; a
// later change does not reach messages already queued.
u16 MESCASNAMEINDEX = 0;
u16 MESTARNAMEINDEX = 0;
u32 CommandMessWork[kCommandMessWorkNum] = {};
char EventStrBuf[kEventStrNum][kEventStrSize] = {};
s16 winposx = 0;
s16 winposy = 0;
// Written by template code 0x13 when the message's target is the player: argument 0 gives 1,
// argument 1 gives 2.
s32 resTask = 0;
MessTable StatusMess;
MessTable SkillName;
MessTable BitName;
MessTable MonWazaMess;
// Scratch buffer shared by all elements: output composes head and text here, so its contents last
// only until the next message is put out.
u8 mesbuf[kMessComposeSize] = {};
// Action names for code 0x17, indexed directly by its argument byte; the order is part of the
// template format.
const char PufResTbl[kPufResNum][5] = {"exp0", "exp1", "gak0", "gak1", "job0", "job1", "hap0",
                                       "hap1", "new0", "new1", "tlk0", "tlk1", "dan0", "dae0",
                                       "dan1", "dae1", "dan2", "dae2", "dan3", "dae3", "daz0"};
// Answers of the two yes/no callbacks below: the mode is 0 for yes and 1 for anything else, and is
// meaningful once the matching window flag is 1.
s32 ResMode = 0;
s32 ResWindowFlag = 0;
s32 TractarMode = 0;
s32 TractarWindowFlag = 0;

namespace {

// Control codes of templates.
constexpr u8 kEnd = 0x00;
constexpr u8 kTwoByteLead = 0x80;  // a byte from here on starts a two-byte character
constexpr u8 kExtended = 0x7F;
// A choice group is written [first/second/...]; the code before it decides which alternative is
// kept.
constexpr u8 kGroupOpen = '[';
constexpr u8 kGroupNext = '/';
constexpr u8 kGroupClose = ']';
// Marks of the message store around item (0x02) and key-item (0x03) names.
constexpr u8 kMarkCode = 0x1E;
constexpr u8 kMarkItem = 0x02;
constexpr u8 kMarkKeyItem = 0x03;
constexpr u8 kMarkClose = 0x01;

// String pages of the compass points (16) and the weather names (40).
constexpr int kDirectionPage = 15;
// Has to stay a power of two: the compass code wraps its index with kDirectionNum - 1 as a mask.
constexpr int kDirectionNum = 16;
constexpr int kWeatherPage = 16;
constexpr int kWeatherNum = 40;
constexpr int kWeatherNameSecond = 20;  // code 0x7F 0x8E names the second half
constexpr s32 kWeatherNone = 255;
constexpr int kAbilityByteBase = 128;   // code 0x16 values below 256 name ability 128 + v
// Code 0x16 values from here on index MonWazaMess from 0, so 300 reads entry 44.
constexpr u32 kMonWazaBase = 256;
constexpr s64 kStatusSecond = 256;      // code 0x7F 0x89
constexpr int kBitNameGroup = 32;
constexpr int kBitWord = 4;             // CommMessWork word of code 0x7F 0x84

bool isLead(u8 b) { return b >= kTwoByteLead; }

// Whether 0x7F `sub` carries one argument byte (three bytes in all) in a template.
bool extendedHasArg(u8 sub) {
  // Codes 0x85, 0x90 and 0x91 are absent because they choose by gender and need no argument. The
  // copy and the decoder both take code lengths from here, so a code added to the decoder with an
  // argument must be listed too.
  switch (sub) {
    case 0x34: case 0x35: case 0x36:
    case 0x80: case 0x81: case 0x82: case 0x83: case 0x84:
    case 0x86: case 0x87: case 0x88: case 0x89: case 0x8A: case 0x8B: case 0x8C: case 0x8D: case 0x8E: case 0x8F:
    case 0x92:
      return true;
    default:
      return false;
  }
}

// Bytes of the template unit at s (code, arguments, character); 0 at the end code.
u32 templateUnit(const u8* s) {
  // Looks at the second byte only behind 0x7F, whose length depends on it. Unlisted bytes, plain
  // characters included, are one byte long.
  const u8 b = s[0];
  if (isLead(b)) return 2;
  switch (b) {
    case kEnd:
      return 0;
    case 0x02: case 0x03: case 0x06: case 0x1B:
      return 3;
    case 0x04: case 0x05: case 0x0A: case 0x0C: case 0x10: case 0x11: case 0x12: case 0x13: case 0x14: case 0x15:
    case 0x16: case 0x17: case 0x19: case 0x1A: case 0x1C: case 0x1E: case 0x1F:
      return 2;
    case kExtended:
      return extendedHasArg(s[1]) ? 3 : 2;
    default:
      return 1;
  }
}

// Copies the template unit by unit: at most `room` bytes are read at src and `cap` bytes are
// written before the NUL. A two-byte character or an extended code cut by the end code ends
// the template (neither has a 0 second byte); other codes take their argument bytes whatever
// their value.
void copyTemplate(u8* dst, const u8* src, u32 room, u32 cap) {
  // One index serves source and destination, since units are copied unchanged.
  u32 n = 0;
  if (src) {
    const u32 limit = room < cap ? room : cap;
    // The NUL test applies only where a unit starts. An argument byte may be 0, as in 0x0A 0x00
    // for parameter 0, so a plain string copy would cut the template there.
    while (n < limit && src[n] != kEnd) {
      const u8 b = src[n];
      u32 len = 1;
      if (isLead(b) || b == kExtended) {
        if (n + 1 >= limit || src[n + 1] == kEnd) break;
        len = isLead(b) ? 2 : (extendedHasArg(src[n + 1]) ? 3 : 2);
      } else {
        len = templateUnit(src + n);
      }
      // A unit that crosses the limit is dropped whole: with limit 10, a three-byte code at 9 is
      // left out and the NUL lands at 9. The decoder relies on never meeting half a code.
      if (n + len > limit) break;
      std::memcpy(dst + n, src + n, len);
      n += len;
    }
  }
  dst[n] = kEnd;
}

// Bytes of the name unit at s for CopyField: 2 for a two-byte character, 2 or 3 for an
// extended code, else 1.
u32 fieldUnit(const u8* s) {
  if (isLead(s[0])) return 2;
  if (s[0] == kExtended) return extendedHasArg(s[1]) ? 3 : 2;
  return 1;
}

VmAtelBuff* buffAt(u32 index) { return AtelBuffAt(index); }

const char* buffName(u32 index) {
  VmAtelBuff* b = buffAt(index);
  return b ? b->name : nullptr;
}

// Null for no weather or an index outside the page, which the decoder writes as nothing. The index
// is 64 bits wide so that a parameter plus kWeatherNameSecond cannot overflow before the range
// check.
const char* weatherName(s64 i) {
  if (i == kWeatherNone || i < 0 || i >= kWeatherNum) return nullptr;
  return VmStrGet(kWeatherPage, static_cast<int>(i));
}

// Parses the decimal number of an event string (clamped to 32 bits; 0 when there is none).
s32 decimalOf(const char* s) {
  // The library call saturates at the 64-bit limits, so even an overlong digit string ends up
  // clamped correctly below.
  const long long v = std::strtoll(s, nullptr, 10);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<s32>(v);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Field copies

u8* CopyField(u8* dst, const u8* src, const u8* end) {
  // Returns the position of the NUL it wrote, so a following copy continues by overwriting it.
  // With no room at all nothing is written, not even the NUL.
  if (dst >= end) return dst;
  if (src) {
    for (;;) {
      const u32 len = fieldUnit(src);
      if (src[0] == kEnd) break;
      bool whole = true;
      for (u32 k = 1; k < len; ++k)
        if (src[k] == kEnd) whole = false;
      // The comparison keeps a byte for the NUL: with four bytes left a three-byte unit still
      // fits, with three it does not. Copying stops at the first unit that fails, so the result is
      // a clean prefix of the source.
      if (!whole || dst + len >= end) break;
      for (u32 k = 0; k < len; ++k) dst[k] = src[k];
      dst += len;
      src += len;
    }
  }
  *dst = kEnd;
  return dst;
}

u8* CopyFieldCap(u8* dst, const u8* src, USCAPTYPE capType, const u8* end) {
  if (dst >= end) return dst;
  int single = 0;  // single bytes seen so far
  if (src) {
    while (src[0] != kEnd) {
      // Two-byte characters pass unchanged and do not count as letters, so a capital is still due
      // on the first single byte after them.
      if (isLead(src[0])) {
        if (src[1] == kEnd || dst + 2 >= end) break;
        dst[0] = src[0];
        dst[1] = src[1];
        dst += 2;
        src += 2;
        continue;
      }
      if (dst + 1 >= end) break;
      // The source byte is unsigned, which keeps the value in the range the character functions
      // accept.
      const int c = src[0];
      int out = c;
      switch (capType) {
        // Only the first single byte is raised: "iron sword" becomes "Iron sword".
        case USCAPTYPE_NORMALCAP: out = single == 0 ? std::toupper(c) : c; break;
        case USCAPTYPE_BCAP: out = std::toupper(c); break;
        case USCAPTYPE_SCAP: out = std::tolower(c); break;
        // Not random: upper and lower case alternate, so "potion" becomes "PoTiOn".
        case USCAPTYPE_RANDOM: out = single % 2 == 0 ? std::toupper(c) : std::tolower(c); break;
        default: break;
      }
      *dst++ = static_cast<u8>(out);
      ++src;
      ++single;
    }
  }
  *dst = kEnd;
  return dst;
}

// Writes the count and a space, such as "3 ", for the number style only; other styles leave dst
// where it was.
u8* CopyUsNum(u8* dst, USITEMNAMETYPE nameType, int number, const u8* end) {
  if (nameType != USITEMNAMETYPE_NUMBER_NAME) return dst;
  char text[16];
  std::snprintf(text, sizeof text, "%d ", number);
  return CopyField(dst, reinterpret_cast<const u8*>(text), end);
}

// Frames elapsed, the unit in which the elements' timers count down.
float GetNeck() { return static_cast<float>(qedb.neck); }

void ResCall(void*, char yes) {
  ResMode = yes == 1 ? 0 : 1;
  ResWindowFlag = 1;
}

void TractarCall(void*, char yes) {
  TractarMode = yes == 1 ? 0 : 1;
  TractarWindowFlag = 1;
}

// ---------------------------------------------------------------------------------------
// The element and its queue

VmAtelMess::VmAtelMess(const u8* Head, const u8* MesPtr, char Mesmode, const DU_DATAHEDDER* thp, char cp, u8 gs,
                       u32 type, u16 MouthIndex, u32 MesSize) {
  if (thp) thhead = *thp;
  if (Head) {
    std::size_t n = 0;
    for (; n + 1 < sizeof HeadBuff && Head[n]; ++n) HeadBuff[n] = Head[n];
  }
  // One byte less than the buffer is offered, which leaves the place for the NUL. MesSize limits
  // the reading, so a template without an end code is cut there.
  copyTemplate(Mesbuffer, MesPtr, MesSize, kMessTextSize - 1);
  // Event parameters sit in zone words 2 onward; parameter 0 is Work_Zone[2]. They are copied
  // because scripts may overwrite the words while the message waits.
  for (int i = 0; i < kMessEventParaNum; ++i) EventPara[i] = Work_Zone[2 + i];
  std::memcpy(EventStr, EventStrBuf, sizeof EventStr);
  // A string that fills its slot is cut at its last byte: the decoder reads each to its NUL.
  for (auto& str : EventStr) str[kEventStrSize - 1] = 0;
  for (auto& s : EventStr) s[kEventStrSize - 1] = 0;
  std::memcpy(CommMessWork, CommandMessWork, sizeof CommMessWork);
  MCasterIndex = MESCASNAMEINDEX;
  MTargetIndex = MESTARNAMEINDEX;
  MServerEventIndex = ServerEventIndex;
  MCliEventIndex = CliEventIndex;
  MMouthIndex = MouthIndex;
  // RunMode is cleared when the wait for the target ends, while RunModeOrg keeps the request so
  // that output can still recognise modes 9 and 11.
  RunMode = RunModeOrg = gs;
  Type = type;
  mode = Mesmode;
  cpflag = cp ? 1 : 0;
  p = Mesbuffer;
  p2 = putbuffer;
  // The first element becomes the head with decflag 0, which keeps runElement from ever decoding
  // it. Later ones join at the tail with decflag 1.
  if (!MessStart) {
    MessStart = MessTail = this;
    decflag = 0;
  } else {
    prev = MessTail;
    MessTail->next = this;
    MessTail = this;
    decflag = 1;
  }
}

// Unlinks the element from its neighbours and moves MessStart or MessTail if it stood at an end,
// so deleting from the middle of the queue keeps the list whole.
VmAtelMess::~VmAtelMess() {
  if (prev) prev->next = next;
  else if (MessStart == this) MessStart = next;
  if (next) next->prev = prev;
  else if (MessTail == this) MessTail = prev;
  next = prev = nullptr;
}

// Frees every element after this one. The destructor moves next on to the following element, which
// is what ends the loop.
void VmAtelMess::alldel() {
  while (next) delete next;
}

namespace {

// Steps 1 to 3 of an element's frame: true when it has finished (its text is out).
bool runElement(VmAtelMess* m);

}  // namespace

// Steps the whole queue in one frame, so a later message can come out before an earlier one that
// is still waiting. True means this element itself has finished; it does not delete itself.
bool VmAtelMess::idle() {
  if (runElement(this)) return true;
  // The rest of the queue, in order; finished elements are freed by their predecessor.
  VmAtelMess* cur = this;
  // After a delete cur stays put, because the destructor has already linked cur->next to the
  // element behind n. Only an unfinished element becomes the new cur.
  while (VmAtelMess* n = cur->next) {
    if (runElement(n)) {
      delete n;
      continue;
    }
    cur = n;
  }
  return false;
}

namespace {

void output(VmAtelMess* m) {
  u8* at = CopyField(mesbuf, m->HeadBuff, mesbuf + sizeof mesbuf);
  CopyField(at, m->putbuffer, mesbuf + sizeof mesbuf);
  VmAtelBuff* caster = buffAt(m->MCasterIndex);
  // Modes 9 and 11 hand the text to the caster's actor along with the spell. If the caster, its
  // ResFlag or its actor is missing, the text takes the ordinary way below and is not lost.
  const bool magic = m->RunModeOrg == 9 || m->RunModeOrg == 11;
  if (magic && caster && caster->ResFlag && caster->actp) {
    const u32 spell = m->RunModeOrg == 9 ? kMessMagicMode9 : kMessMagicMode11;
    caster->actp->UseMagic(spell, caster->actp, reinterpret_cast<char*>(mesbuf), 0, VmActor::DAMAGE_KIND{});
    return;
  }
  if (!m->cpflag) {
    // Index 0 stands for no speaker. MouthLength gets the text without the head, unlike the log.
    if (m->MMouthIndex != 0)
      if (VmAtelBuff* mouth = buffAt(m->MMouthIndex))
        mouth->MouthLength(m->putbuffer);
    if (g_pMsgZurData) g_pMsgZurData->AddString(reinterpret_cast<const char*>(mesbuf), &m->thhead, 0, 1);
    return;
  }
  // Elements made with a nonzero cp deliver here instead: the text goes to QueryBuf and the flag
  // reports it.
  QueryEndFlag = 1;
  CopyField(QueryBuf, mesbuf, QueryBuf + sizeof QueryBuf);
}

bool runElement(VmAtelMess* m) {
  // The timer counts whole frames and returns even when it has just run out: a wait of 5 at 2
  // frames a step goes 3, 1, -1, and the message proceeds on the fourth step.
  if (m->WaitTime > 0) {
    m->WaitTime = static_cast<s16>(static_cast<float>(m->WaitTime) - GetNeck());
    return false;
  }
  // These modes hold the message until its target is dead or gone, or KillTime falls below 0. Each
  // of these ends only clears RunMode, so decoding starts on a later frame.
  if (m->RunMode == 1 || m->RunMode == 9 || m->RunMode == 11) {
    VmAtelBuff* target = buffAt(m->MTargetIndex);
    if (!target) {
      m->RunMode = 0;
      m->WaitTime = kMessDeadWait;
      return false;
    }
    m->KillTime = static_cast<s16>(static_cast<float>(m->KillTime) - GetNeck());
    if (m->KillTime < 0) m->RunMode = 0;
    // Tested after the timeout, so a target found dead in the same frame still gets the extra
    // kMessDeadWait.
    if (target->game_status == G_NOR_DEAD || target->game_status == G_BTL_DEAD) {
      m->WaitTime = kMessDeadWait;
      m->RunMode = 0;
    }
    return false;
  }
  // A decode result other than 1 means an item name is still loading; the element stays queued and
  // tries again next frame.
  if (!m->decflag || m->MesDecode() != 1) return false;
  output(m);
  return true;
}

}  // namespace

VmAtelMess* EventMessDecodePut(const u8* Head, const u8* MesPtr, char Mesmode, const DU_DATAHEDDER* thp, u8 gs,
                               u8 type, u32 MesSize) {
  return EventMessDecodePutMoute(Head, MesPtr, Mesmode, thp, gs, type, 0, MesSize);
}

VmAtelMess* EventMessDecodePutMoute(const u8* Head, const u8* MesPtr, char Mesmode, const DU_DATAHEDDER* thp, u8 gs,
                                    u8 type, u16 MouthIndex, u32 MesSize) {
  // Without an open queue the message is dropped and null is returned.
  if (!MessStart) return nullptr;
  // The queue owns the element. The returned pointer is good only until idle has put the text out
  // and deleted it, so it must not be kept. The cp argument of 0 sends the text to the log or the
  // magic, not to QueryBuf.
  return new VmAtelMess(Head, MesPtr, Mesmode, thp, 0, gs, type, MouthIndex, MesSize);
}

bool EventMessQueueOpen() {
  if (MessStart) return true;
  // The constructor registers the element as MessStart, so the pointer need not be stored here.
  // Opening an open queue changes nothing.
  return new VmAtelMess(nullptr, nullptr, 0, nullptr, 0, 0, 0, 0) != nullptr;
}

void EventMessQueueIdle() {
  if (MessStart) MessStart->idle();
}

// Messages still waiting are discarded without being put out. The head goes last because alldel
// runs from it.
void EventMessQueueClose() {
  if (!MessStart) return;
  MessStart->alldel();
  delete MessStart;
  MessStart = MessTail = nullptr;
}

// ---------------------------------------------------------------------------------------
// Names

const char* VmAtelMess::GetItemPtr(int num, USITEMNAMETYPE nameType) {
  // An empty string is a finished answer (item 0 has no name), while null means the name is not
  // available yet and the decoder must ask again.
  if (num == 0) return "";
  if (!g_pDuItemData) return nullptr;
  // ItemNameReadFlag marks a request in progress; while its entry is still loading the item data
  // is not asked again on each frame.
  if (ItemNameReadFlag && (!ItemPtr || !g_pDuItemData->IsLoaded(ItemPtr))) return nullptr;
  ItemNameReadFlag = 1;
  ItemPtr = g_pDuItemData->GetItemDataMenber(static_cast<u32>(num));
  if (!ItemPtr || !g_pDuItemData->IsLoaded(ItemPtr)) return nullptr;
  ItemNameReadFlag = 0;
  if (app.lang_kind != LANGUAGE_ENGLISH) return ItemPtr->Name();
  auto text = [](const char* s) { return s ? s : ""; };
  switch (nameType) {
    case USITEMNAMETYPE_NONE:
    case USITEMNAMETYPE_NAME_ONLY:
    case USITEMNAMETYPE_NUMBER_NAME:
      // Only a count of exactly 1 takes the singular name; every other count, 0 included, takes
      // the plural.
      return text(UsNum == 1 ? ItemPtr->GetLongItemName() : ItemPtr->GetLongItemsName());
    // A count of 1 joins the two texts without a space between them; other counts put the number
    // in front. The result sits in ItemTmpName, so the next call for this element may overwrite
    // it.
    case USITEMNAMETYPE_ARTICLE_NAME:
      if (UsNum == 1)
        std::snprintf(ItemTmpName, sizeof ItemTmpName, "%s%s", text(ItemPtr->GetKansi()),
                      text(ItemPtr->GetLongItemName()));
      else
        std::snprintf(ItemTmpName, sizeof ItemTmpName, "%d %s", UsNum, text(ItemPtr->GetLongItemsName()));
      return ItemTmpName;
    default:
      return ItemPtr->EnName();
  }
}

const char* VmAtelMess::GetSCItemNamePtr(int itemnum) { return ObMenuEvitemGetName2(itemnum); }

// Null for all but the article style, in which case keyItem writes the bare name.
const char* VmAtelMess::GetSCItemNamePtrKansi(int itemnum, USITEMNAMETYPE nameType) {
  return nameType == USITEMNAMETYPE_ARTICLE_NAME ? ObMenuEvitemGetKansi2(itemnum) : nullptr;
}

// ---------------------------------------------------------------------------------------
// Decoding

namespace {

// One decode pass over an element: reads at m->p, writes at m->p2, never past the last byte
// of putbuffer that leaves room for the NUL.
class Decoder {
 public:
  explicit Decoder(VmAtelMess* m) : m_(m), end_(m->putbuffer + kMessTextSize), tend_(m->Mesbuffer + kMessTextSize) {}

  char run();

 private:
  // Argument byte k of the code at p (0 past the buffer; the copy keeps codes whole).
  u8 arg(u32 k) const { return m_->p + k < tend_ ? m_->p[k] : kEnd; }
  // Clamped to the final byte of Mesbuffer, so p always rests on readable memory and run finds its
  // end code.
  void advance(u32 n) {
    // The template ends with a NUL inside the buffer; a unit never moves past it.
    const u32 room = static_cast<u32>(tend_ - 1 - m_->p);
    m_->p += n < room ? n : room;
  }
  // A unit that does not fit is left out, but p moves on regardless; otherwise a full buffer would
  // hold the decode on the same unit forever.
  void copyUnit(u32 n) {
    if (m_->p2 + n < end_) {
      std::memcpy(m_->p2, m_->p, n);
      m_->p2 += n;
      *m_->p2 = kEnd;
    }
    advance(n);
  }
  // Writes all the bytes or none, so a two-byte mark is never split.
  void writeBytes(std::initializer_list<u8> bytes) {
    if (m_->p2 + bytes.size() >= end_) return;
    for (u8 b : bytes) *m_->p2++ = b;
    *m_->p2 = kEnd;
  }
  // Null writes nothing, which lets callers pass table lookups straight through for unknown
  // entries.
  void writeText(const char* s) {
    if (s) m_->p2 = CopyField(m_->p2, reinterpret_cast<const u8*>(s), end_);
  }
  void writeNumber(const char* format, long long v) {
    char text[32];
    std::snprintf(text, sizeof text, format, v);
    writeText(text);
  }

  // Null for an argument outside the array; the codes then write nothing but are still stepped
  // over.
  const u32* commWork(u8 n) const { return n < kCommandMessWorkNum ? &m_->CommMessWork[n] : nullptr; }
  const s32* eventPara(u8 n) const { return n < kMessEventParaNum ? &m_->EventPara[n] : nullptr; }

  // Choice group after a code of `len` bytes: alternative `count`, or none when count < 0.
  void group(u32 len, int count) {
    // The code is passed first because FieldSep looks for the opening bracket from p onward.
    advance(len);
    m_->FieldSep(count);
  }
  bool item(u32 len, int num);
  void keyItem(int num);
  void spell(const u32* v);
  void ability(s64 v);
  void extended();
  bool control(u8 b);

  VmAtelMess* m_;
  u8* const end_;         // one past putbuffer
  const u8* const tend_;  // one past Mesbuffer
};

bool Decoder::item(u32 len, int num) {
  // Asked before anything is written or p moves, so a retry next frame repeats no output.
  const char* s = m_->GetItemPtr(num, m_->ItemNameType);
  if (!s) return false;  // not loaded yet: p stays on the code
  advance(len);
  m_->p2 = CopyUsNum(m_->p2, m_->ItemNameType, m_->UsNum, end_);
  // The closing mark always fits once the opening one is written.
  if (m_->p2 + 4 < end_) {
    writeBytes({kMarkCode, kMarkItem});
    // Holding back two bytes ends the name at end_ - 3 at the latest; the closing mark then
    // reaches end_ - 1, where the NUL goes.
    m_->p2 = CopyFieldCap(m_->p2, reinterpret_cast<const u8*>(s), m_->CapType, end_ - 2);
    writeBytes({kMarkCode, kMarkClose});
  }
  // Style, capitals and count apply to one item only, so the codes that set them must precede each
  // item they are meant for.
  m_->CapType = USCAPTYPE_NONE;
  m_->ItemNameType = USITEMNAMETYPE_NONE;
  m_->UsNum = 0;
  return true;
}

// Needs no loading and so never makes the decode wait, unlike item.
void Decoder::keyItem(int num) {
  const char* k = VmAtelMess::GetSCItemNamePtrKansi(num, m_->ItemNameType);
  const char* s = VmAtelMess::GetSCItemNamePtr(num);
  char text[kMessTextSize];
  if (k) std::snprintf(text, sizeof text, "%s %s", k, s);
  else std::snprintf(text, sizeof text, "%s", s);
  if (m_->p2 + 4 < end_) {
    writeBytes({kMarkCode, kMarkKeyItem});
    m_->p2 = CopyFieldCap(m_->p2, reinterpret_cast<const u8*>(text), m_->CapType, end_ - 2);
    writeBytes({kMarkCode, kMarkClose});
  }
  // Only the capital setting is used up here; ItemNameType and UsNum stay set for later codes.
  m_->CapType = USCAPTYPE_NONE;
}

void Decoder::spell(const u32* v) {
  // No spell table or an unknown spell writes nothing.
  if (!v || !g_pObDataMagic || *v >= static_cast<u32>(g_ObDataMagicNum)) return;
  m_->MagicPtr = &g_pObDataMagic[*v];
  writeText(m_->MagicPtr->name);
}

// Takes 64 bits so that an unsigned work word cannot turn negative before the range check.
void Decoder::ability(s64 v) {
  if (!g_pObDataAbility || v < 0 || v >= g_ObDataAbilityNum) return;
  m_->AbilityPtr = &g_pObDataAbility[v];
  writeText(m_->AbilityPtr->name);
}

void Decoder::extended() {
  const u8 sub = arg(1);
  const u8 n = arg(2);
  VmAtelBuff* caster = buffAt(m_->MCasterIndex);
  VmAtelBuff* target = buffAt(m_->MTargetIndex);
  const u32* cw = commWork(n);
  const s32* ep = eventPara(n);
  switch (sub) {
    // The codes up to 0x8C here write no text; they prepare style and count for the next item
    // name.
    case 0x80: m_->CapType = static_cast<USCAPTYPE>(n); break;
    case 0x81: m_->ItemNameType = static_cast<USITEMNAMETYPE>(n); break;
    case 0x82: m_->UsNum = n; break;
    case 0x83: if (ep) m_->UsNum = *ep; break;
    case 0x8B: if (cw) m_->UsNum = static_cast<s32>(*cw); break;
    case 0x8C: if (n < kEventStrNum) m_->UsNum = decimalOf(m_->EventStr[n]); break;
    // Lists the names of all set bits of one work word, the argument choosing the group: group 1
    // with bits 0 and 2 set reads entries 32 and 34 and joins them with a space.
    case 0x84: {
      const u32 bits = m_->CommMessWork[kBitWord];
      bool first = true;
      for (int b = 0; b < 32; ++b) {
        if (!(bits >> b & 1u)) continue;
        const char* s = BitName.Entry(static_cast<s64>(kBitNameGroup) * n + b);
        // Skipped before the separator is written, so a bit without a name leaves no double space.
        if (!s) continue;
        if (!first) writeText(" ");
        writeText(s);
        first = false;
      }
      break;
    }
    // Gender 0 takes the second alternative; any other value, or a missing buffer, takes the
    // first.
    case 0x85: {
      VmAtelBuff* player = buffAt(LoginActIndex);
      group(2, player && !player->Gender ? 1 : 0);
      // Returns instead of breaking, because group has already moved p past the code and its
      // alternatives.
      return;
    }
    case 0x90: group(2, caster && !caster->Gender ? 1 : 0); return;
    case 0x91: group(2, target && !target->Gender ? 1 : 0); return;
    // A value of 1 keeps the first alternative and any other the second; an argument outside the
    // array drops the group with nothing written.
    case 0x86: group(3, cw ? (*cw == 1 ? 0 : 1) : -1); return;
    case 0x92: group(3, ep ? (*ep == 1 ? 0 : 1) : -1); return;
    case 0x87: {
      VmAtelBuff* c = n == 0 ? caster : target;
      group(3, c ? c->SingleFlag : 0);
      return;
    }
    case 0x88: {
      VmAtelBuff* c = n == 0 ? caster : target;
      // A unique number with a zero top byte counts as a player. For players the whole group
      // vanishes; for others NamedFlag chooses, and a missing buffer takes the first alternative.
      const bool player = c && (c->id.UniqueNo >> 24) == 0;
      group(3, !c ? 0 : (player ? -1 : static_cast<int>(c->NamedFlag)));
      return;
    }
    case 0x89: if (cw) writeText(StatusMess.Entry(static_cast<s64>(*cw) + kStatusSecond)); break;
    case 0x8A: if (cw) writeText(StatusMess.Entry(*cw)); break;
    case 0x8D: if (ep) writeText(weatherName(*ep)); break;
    case 0x8E: if (ep && *ep != kWeatherNone) writeText(weatherName(static_cast<s64>(*ep) + kWeatherNameSecond)); break;
    case 0x8F: if (cw) ability(*cw); break;
    default:
      // Codes of the text display (and unknown ones) are copied whole.
      copyUnit(extendedHasArg(sub) ? 3 : 2);
      return;
  }
  advance(extendedHasArg(sub) ? 3 : 2);
}

// One control code below 0x20 at p; false when the decode must wait.
bool Decoder::control(u8 b) {
  const u8 n = arg(1);
  const u32* cw = commWork(n);
  const s32* ep = eventPara(n);
  const u32 len = templateUnit(m_->p);
  // Low byte first: 0x34 0x12 gives 0x1234. It is signed for window positions; the item codes cast
  // it back, so item 0x9000 stays 36864.
  const s16 word = static_cast<s16>(arg(1) | arg(2) << 8);
  switch (b) {
    case 0x02: winposx = word; break;
    case 0x03:
      // Code 0x02 only stores x, and the position is sent here, so a template has to give x before
      // y.
      winposy = word;
      if (g_pDuEventMsg) g_pDuEventMsg->PresetEventMessageMode(1, winposx, winposy);
      break;
    case 0x04: if (cw) writeText(StatusMess.Entry(static_cast<s16>(*cw & 0xFFFF))); break;
    case 0x05: if (cw) writeText(SkillName.Entry(*cw)); break;
    // The item codes return at once: item moves p itself, and only when the name was ready.
    case 0x06: return item(len, static_cast<u16>(word));
    case 0x11:
      if (cw) return item(len, static_cast<int>(*cw));
      break;
    case 0x19:
      if (ep) return item(len, static_cast<u16>(*ep & 0xFFFF));
      break;
    case 0x08: writeText(buffName(LoginActIndex)); break;
    case 0x09: writeText(buffName(m_->mode ? m_->MServerEventIndex : m_->MCliEventIndex)); break;
    case 0x0A: if (ep) writeNumber("%lld", *ep); break;
    // A negative parameter also drops the whole group.
    case 0x0C: group(len, ep ? *ep : -1); return true;
    case 0x0E: writeText(buffName(m_->MCasterIndex)); break;
    case 0x0F: writeText(buffName(m_->MTargetIndex)); break;
    case 0x10: spell(cw); break;
    case 0x12: if (cw) writeNumber("%lld", *cw); break;
    case 0x13:
      if (m_->MTargetIndex == LoginActIndex && (n == 0 || n == 1)) resTask = n == 0 ? 1 : 2;
      break;
    case 0x14:
      if (cw) {
        char text[48];
        // Seconds as hours, minutes and seconds without padding: 3725 gives "1:2:5".
        std::snprintf(text, sizeof text, "%u:%u:%u", *cw / 3600u, *cw / 60u % 60u, *cw % 60u);
        writeText(text);
      }
      break;
    case 0x15: if (ep) writeText(weatherName(*ep)); break;
    case 0x16:
      if (cw) {
        // Below 256 the value is moved up into the abilities, so 10 names ability 138.
        if (*cw < kMonWazaBase) ability(static_cast<s64>(*cw) + kAbilityByteBase);
        else writeText(MonWazaMess.Entry(static_cast<s64>(*cw) - kMonWazaBase));
      }
      break;
    // Writes no text: it starts an action on another character's actor at the moment the decode
    // reaches the code.
    case 0x17:
      if (n < kPufResNum)
        if (VmAtelBuff* puf = buffAt(GetPufIndex()); puf && puf->actp)
          puf->actp->SetAction(QeResName(PufResTbl[n]), puf->actp, nullptr);
      break;
    case 0x1A: if (ep) keyItem(static_cast<u16>(*ep & 0xFFFF)); break;
    case 0x1B: keyItem(static_cast<u16>(word)); break;
    case 0x1C: if (n < kEventStrNum) writeText(m_->EventStr[n]); break;
    case 0x1D:
      if (VmAtelBuff* caster = buffAt(m_->MCasterIndex)) {
        const float h = enDirCli(caster->dir[1]);
        // Sixteenths of a turn, rounded down: heading 1.6 gives 4. The mask folds values outside
        // the turn back in, so -0.1 gives -1 and then 15, and a full turn gives 0.
        const int point = static_cast<int>(std::floor(16.0f * h / kEventTurn)) & (kDirectionNum - 1);
        writeText(VmStrGet(kDirectionPage, point));
      }
      break;
    case 0x1F:
      // The type is both kept for the log entry and left in the text as a code.
      m_->thhead.type = n;
      copyUnit(len);
      return true;
    default:
      // 0x07, 0x1E and the bytes without a meaning here are copied whole.
      copyUnit(len);
      return true;
  }
  advance(len);
  return true;
}

char Decoder::run() {
  for (;;) {
    // Each pass handles one unit. Every branch moves p forward except a wait, so the loop ends at
    // the template's NUL.
    const u8 b = *m_->p;
    if (b == kEnd) {
      *m_->p2 = kEnd;
      return 1;
    }
    if (isLead(b)) {
      if (arg(1) == kEnd) {  // a template cut inside a character ends there
        advance(1);
        continue;
      }
      copyUnit(2);
    } else if (b == kExtended) {
      if (arg(1) == kEnd) {
        advance(1);
        continue;
      }
      extended();
    } else if (b < 0x20) {
      // Leaves with p on the waiting code and p2 behind the text already written; the next call
      // resumes from there.
      if (!control(b)) return 0;
    } else {
      copyUnit(1);
    }
  }
}

}  // namespace

char VmAtelMess::MesDecode() {
  // Terminates the still empty text before the first pass, so putbuffer is a valid string even
  // while the first code waits.
  if (p2 == putbuffer) *p2 = kEnd;
  return Decoder(this).run();
}

void VmAtelMess::FieldSep(int count) {
  const u8* tend = Mesbuffer + kMessTextSize - 1;  // the template's last NUL
  u8* const end = putbuffer + kMessTextSize;
  // Moves by whole characters, so that a second byte equal to '/' or ']' is not taken for a
  // separator. A lead byte without its second half counts as one byte.
  auto step = [&](u8* q) { return isLead(*q) && q + 1 < tend && q[1] != kEnd ? q + 2 : q + 1; };
  while (*p != kEnd && *p != kGroupOpen) ++p;
  // Text between the code and the bracket has been skipped unwritten; without any bracket the
  // template is used up.
  if (*p == kEnd) return;
  ++p;
  // Skips `count` alternatives; a group with fewer ends here with nothing written.
  bool chosen = count >= 0;
  // With count 1, "[he/she]" skips "he/" and leaves p on "she".
  for (int i = 0; chosen && i < count; ++i) {
    while (*p != kEnd && *p != kGroupNext && *p != kGroupClose) p = step(p);
    if (*p == kEnd) return;
    if (*p == kGroupClose) {
      ++p;
      return;
    }
    ++p;
  }
  // Runs even when nothing is chosen, just to move p. Bytes are copied as they stand: control
  // codes inside an alternative are not expanded, and groups do not nest.
  while (*p != kEnd && *p != kGroupNext && *p != kGroupClose) {
    if (isLead(*p) && step(p) == p + 1) {  // a character cut by the template's end
      ++p;
      break;
    }
    u8* q = step(p);
    const auto len = static_cast<std::size_t>(q - p);
    // A character that no longer fits is left out while p still moves on to the closing bracket.
    if (chosen && p2 + len < end) {
      std::memcpy(p2, p, len);
      p2 += len;
      *p2 = kEnd;
    }
    p = q;
  }
  while (*p != kEnd && *p != kGroupClose) p = step(p);
  // Leaves p behind the group, so decoding goes on with the text that follows it.
  if (*p == kGroupClose) ++p;
}
