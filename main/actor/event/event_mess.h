// The message queue: every sentence the server or an event script shows (battle, system, talk,
// event and question texts) is a template of control codes queued as a VmAtelMess with a
// snapshot of the values its codes name. Once a frame the zone session runs the queue from its
// head: each element waits or holds as told, then decodes its template into plain text and
// hands it to the message store, the question buffer or the caster's spell use. A decode
// pauses (keeping its partial text) while an item definition is still being loaded.
#pragma once

#include "console/ee/ee.h"
#include "main/actor/event/mess_table.h"
#include "main/core/diag.h"
#include "main/core/mcb.h"

class CDuItemDataMenber;
struct ObDataMagic;
struct ObDataAbility;

// How the next item name is formed (code 0x7F 0x81). Values other than these give the short
// English name.
enum USITEMNAMETYPE : int {
  USITEMNAMETYPE_NONE = 0,
  USITEMNAMETYPE_NAME_ONLY = 1,
  USITEMNAMETYPE_NUMBER_NAME = 2,   // "<count> " before the name
  USITEMNAMETYPE_ARTICLE_NAME = 3,  // the article, or "<count> " and the plural
  USITEMNAMETYPE_SHORT_NAME = 4,    // the short English name
};

// Capitalisation of the next item or key-item name (code 0x7F 0x80).
enum USCAPTYPE : int {
  USCAPTYPE_NONE = 0,
  USCAPTYPE_NORMALCAP = 1,  // the first single-byte character upper-cased
  USCAPTYPE_BCAP = 2,       // every single byte upper-cased
  USCAPTYPE_SCAP = 3,       // every single byte lower-cased
  USCAPTYPE_RANDOM = 4,     // upper, lower, upper, ... by single byte
};

// Buffer sizes of an element: template and decoded text 767 bytes plus the NUL, head 63 plus
// the NUL; anything beyond is dropped.
inline constexpr int kMessTextSize = 768;
inline constexpr int kMessHeadSize = 64;
inline constexpr int kMessComposeSize = 832;   // mesbuf: head and decoded text
inline constexpr int kMessItemTmpSize = 80;
inline constexpr int kCommandMessWorkNum = 5;
inline constexpr int kEventStrNum = 4;
inline constexpr int kEventStrSize = 256;
inline constexpr int kMessEventParaNum = 8;    // Work_Zone words 2 to 9
inline constexpr int kPufResNum = 21;
inline constexpr s16 kMessKillTime = 600;      // longest hold, frame periods
inline constexpr s16 kMessDeadWait = 60;       // wait after the target died or went away
// Spells that carry the finished text of hold modes 9 and 11 to the caster.
inline constexpr u32 kMessMagicMode9 = 510;
inline constexpr u32 kMessMagicMode11 = 509;

class VmAtelMess final : public QeElemObject {
 public:
  static const QeRuntimeClass classVmAtelMess;
  const QeRuntimeClass* GetRuntimeClass() const override;

  // Copies the head (up to 63 bytes, or zeros for null), the template (whole codes up to its
  // end code, at most 767 bytes and never more than the MesSize bytes readable at MesPtr;
  // a code's argument bytes may be 0, so a creator that takes the template from a block
  // passes the bytes left in the block, MessTableEntryRoom; null is empty), the header (zeros
  // for null) and the snapshot of Work_Zone words 2 to 9, EventStrBuf, CommandMessWork,
  // MESCASNAMEINDEX, MESTARNAMEINDEX, ServerEventIndex and CliEventIndex. The first element made while the queue is empty becomes its head (decflag
  // clear); every later one is appended at the tail with decflag set. `cp` set sends the text
  // to QueryBuf; `gs` is the hold mode; `type` is kept and changes nothing.
  VmAtelMess(const u8* Head, const u8* MesPtr, char Mesmode, const DU_DATAHEDDER* thp, char cp, u8 gs, u32 type,
             u16 MouthIndex, u32 MesSize = kMessTextSize - 1);
  // Unlinks the element (a last element makes its predecessor the tail; the head empties the
  // queue). `delete` frees its block.
  ~VmAtelMess();
  VmAtelMess(const VmAtelMess&) = delete;
  VmAtelMess& operator=(const VmAtelMess&) = delete;

  // Runs this element and the rest of the queue once; true when this element has finished
  // (its predecessor then frees it).
  bool idle();
  // Deletes every element after this one.
  void alldel();
  // Decodes from p into p2: 1 when the text is complete, 0 when it waits for an item.
  char MesDecode();
  // Copies alternative `count` of the choice group at p and moves p past the group.
  void FieldSep(int count);
  // The item name to write ("" for item 0), or null while its definition is not loaded. Once
  // asked for, the definition is only waited for: an item the cache does not know keeps the
  // element waiting, as one still loading does (the behind ones still run).
  const char* GetItemPtr(int num, USITEMNAMETYPE ItemNameType);
  // Key-item name ("" when unknown).
  static const char* GetSCItemNamePtr(int itemnum);
  // The key item's English article for USITEMNAMETYPE_ARTICLE_NAME, else null.
  static const char* GetSCItemNamePtrKansi(int itemnum, USITEMNAMETYPE ItemNameType);

  VmAtelMess* next = nullptr;
  VmAtelMess* prev = nullptr;
  DU_DATAHEDDER thhead = {};
  u8 Mesbuffer[kMessTextSize] = {};
  u8 putbuffer[kMessTextSize] = {};
  u8 HeadBuff[kMessHeadSize] = {};
  s32 EventPara[kMessEventParaNum] = {};
  char EventStr[kEventStrNum][kEventStrSize] = {};
  u32 CommMessWork[kCommandMessWorkNum] = {};
  u8* p = nullptr;   // read position in Mesbuffer
  u8* p2 = nullptr;  // write position in putbuffer
  u16 MCasterIndex = 0;
  u16 MTargetIndex = 0;
  u16 MServerEventIndex = 0;
  u16 MCliEventIndex = 0;
  u16 MMouthIndex = 0;
  s16 WaitTime = 0;
  s16 KillTime = kMessKillTime;
  u8 RunMode = 0;
  u8 RunModeOrg = 0;
  CDuItemDataMenber* ItemPtr = nullptr;
  ObDataMagic* MagicPtr = nullptr;
  ObDataAbility* AbilityPtr = nullptr;
  char mode = 0;  // code 0x09 names the server's event character when set, else the client's
  u32 decflag : 1 = 0;
  u32 cpflag : 1 = 0;
  u32 ItemNameReadFlag : 1 = 0;
  u32 MagicNameReadFlag : 1 = 0;
  u32 AbilityNameReadFlag : 1 = 0;
  u32 ScNameReadFlag : 1 = 0;
  u32 TechNameReadFlag : 1 = 0;
  u32 Type = 0;
  USITEMNAMETYPE ItemNameType = USITEMNAMETYPE_NONE;
  USCAPTYPE CapType = USCAPTYPE_NONE;
  s32 UsNum = 0;
  char ItemTmpName[kMessItemTmpSize] = {};
};

// Queues a template behind the head; null (nothing queued) when the queue has no head or the
// element heap is full. No mouth moves. MesSize bounds the template's bytes as for VmAtelMess
// (a template out of a table passes MessTableEntryRoom).
VmAtelMess* EventMessDecodePut(const u8* Head, const u8* MesPtr, char Mesmode, const DU_DATAHEDDER* thp, u8 gs,
                               u8 type, u32 MesSize = kMessTextSize - 1);
// The same with the character whose mouth moves with the text.
VmAtelMess* EventMessDecodePutMoute(const u8* Head, const u8* MesPtr, char Mesmode, const DU_DATAHEDDER* thp, u8 gs,
                                    u8 type, u16 MouthIndex, u32 MesSize = kMessTextSize - 1);

// The zone session's use of the queue: the log-in makes the head (false when the element
// heap cannot), the frame step runs it, the log-out deletes every element and the head.
bool EventMessQueueOpen();
void EventMessQueueIdle();
void EventMessQueueClose();

// Frame periods since the previous frame (qedb.neck) as a float.
float GetNeck();

// Field copies. Each returns the pointer to the NUL it wrote, so copies chain; `end` is one
// past the last byte of the destination buffer: a copy stops where the next unit (a one-,
// two- or three-byte character or code) and the NUL would not fit, and always writes the NUL
// when dst < end. A source NUL ends the copy even inside a unit (the cut unit is dropped), so
// a copy never reads past the source's NUL.
// CopyField copies src with its control codes whole up to its NUL.
u8* CopyField(u8* dst, const u8* src, const u8* end);
// CopyFieldCap copies src changing the case of single bytes by capType.
u8* CopyFieldCap(u8* dst, const u8* src, USCAPTYPE capType, const u8* end);
// CopyUsNum writes "<number> " for USITEMNAMETYPE_NUMBER_NAME; otherwise returns dst.
u8* CopyUsNum(u8* dst, USITEMNAMETYPE nameType, int number, const u8* end);

// Answers of the zone session's yes/no dialogs (RoWndYesno) for being raised and being pulled:
// the mode becomes 0 for yes (1) and 1 otherwise, and the window's flag is set.
void ResCall(void* user, char yes);
void TractarCall(void* user, char yes);
extern s32 ResMode;
extern s32 ResWindowFlag;
extern s32 TractarMode;
extern s32 TractarWindowFlag;

// Global state of the queue, shared with the zone session and the event machine.
extern VmAtelMess* MessStart;  // the head; null outside a zone session
extern VmAtelMess* MessTail;
extern u16 MESCASNAMEINDEX;    // caster and target of the message being made
extern u16 MESTARNAMEINDEX;
extern u32 CommandMessWork[kCommandMessWorkNum];
extern char EventStrBuf[kEventStrNum][kEventStrSize];
extern s16 winposx;            // event text window position (codes 0x02, 0x03)
extern s16 winposy;
extern s32 resTask;            // ask the player about being raised (1) or pulled (2)
// Name tables read at zone entry: status effects, skills, bit names (32 a group), monster
// abilities.
extern MessTable StatusMess;
extern MessTable SkillName;
extern MessTable BitName;
extern MessTable MonWazaMess;
extern u8 mesbuf[kMessComposeSize];
extern const char PufResTbl[kPufResNum][5];
