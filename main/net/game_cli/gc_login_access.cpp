// The lobby screens' view of the lobby work record: the character and world lists, the
// progress text, the errors, the version text, and the character-make setters.
#include <cstdio>
#include <cstring>

#include "main/net/game_cli/gc_login.h"
#include "main/net/game_cli/gc_login_local.h"

namespace gclogin {
char versionstring[16] = {};
}  // namespace gclogin

using namespace gclogin;

namespace {

constexpr unsigned kEntries = 16;
constexpr unsigned kWorlds = 200;
constexpr int kNoMainWork = 101;
constexpr int kNoCode = 113;  // no lobby code and no platform code: a time-out

char infomationstring[512] = {};
char g_empty[1] = {};
u16 g_noEquipment[8] = {};
char g_unknown[] = "unknown";

// The entry of the main work's list; null without the main work or for an index the list does
// not have (the count and the index come from the server and the screens).
lpkt_chr_info_sub2* entry(u32 i) {
  if (!pGcMainSys || i >= kEntries) return nullptr;
  return &work()->character_info[i];
}

TC_OPERATION_MAKE* make(u32 i) {
  lpkt_chr_info_sub2* e = entry(i);
  return e ? &e->character_info : nullptr;
}

// At most 15 bytes of the text and a 0 into a 16-byte field.
void copyName(char* field, const void* text) {
  std::memset(field, 0, 16);
  if (text) std::strncpy(field, static_cast<const char*>(text), 15);
}

}  // namespace

// ---- Lists -------------------------------------------------------------------------------

int gcLoginGetTotalCharacters() { return pGcMainSys ? static_cast<int>(work()->characters) : 0; }

char* gcLoginGetChrName(u32 i) {
  lpkt_chr_info_sub2* e = entry(i);
  return e ? e->character_name : g_empty;
}

int gcLoginGetChrStatus(u32 i) {
  lpkt_chr_info_sub2* e = entry(i);
  return e ? e->status : 0;
}

int gcLoginGetRenameFlag(u32 i) {
  lpkt_chr_info_sub2* e = entry(i);
  return e ? e->renamef : 0;
}

int gcLoginGetMonsNo(u32 i) {
  TC_OPERATION_MAKE* c = make(i);
  return c ? c->mon_no : 0;
}

int gcLoginGetJob(u32 i) {
  TC_OPERATION_MAKE* c = make(i);
  return c ? c->mjob_no : 0;
}

int gcLoginGetFaceNo(u32 i) {
  TC_OPERATION_MAKE* c = make(i);
  return c ? c->face_no : 0;
}

int gcLoginGetTownNo(u32 i) {
  TC_OPERATION_MAKE* c = make(i);
  return c ? c->town_no : 0;
}

int gcLoginGetHair(u32 i) {
  TC_OPERATION_MAKE* c = make(i);
  return c ? c->hair_no : 0;
}

int gcLoginGetSize(u32 i) {
  TC_OPERATION_MAKE* c = make(i);
  return c ? c->size : 0;
}

u16* gcLoginGetEuip(u32 i) {
  TC_OPERATION_MAKE* c = make(i);
  if (c) return c->GrapIDTbl;
  std::memset(g_noEquipment, 0, sizeof g_noEquipment);
  return g_noEquipment;
}

int gcLoginGetArea(u32 i) {
  TC_OPERATION_MAKE* c = make(i);
  return c ? c->zone_no : 0;
}

int gcLoginGetLv(u32 i) {
  TC_OPERATION_MAKE* c = make(i);
  return c ? c->mjob_level : 0;
}

int gcLoginGetWorld(u32 i) {
  lpkt_chr_info_sub2* e = entry(i);
  return e ? e->worldid : 0;
}

u32 gcLoginGetTZVMID(u32 i) {
  lpkt_chr_info_sub2* e = entry(i);
  return e ? e->tzvm_id : 0;
}

char* gcLoginGetWorldName(u32 i) {
  lpkt_chr_info_sub2* e = entry(i);
  return e ? e->world_name : g_empty;
}

char* gcLoginGetWorldNameByNo(int no) {
  if (!pGcMainSys) return g_unknown;
  lpkt_work& w = *work();
  const u32 n = w.sumofworld < kWorlds ? w.sumofworld : kWorlds;
  for (u32 k = 0; k < n; ++k) {
    if (w.world_name[k].no == static_cast<u32>(no)) return w.world_name[k].name;
  }
  return g_unknown;
}

// ---- Writers -----------------------------------------------------------------------------

int gcLoginSetChrInfo(u32 i, void* src) {
  TC_OPERATION_MAKE* c = make(i);
  if (!c || !src) return 0;
  std::memcpy(c, src, sizeof *c);
  return 1;
}

int gcLoginSetChrName(u32 i, char* name) {
  lpkt_chr_info_sub2* e = entry(i);
  if (!e) return 0;
  copyName(e->character_name, name);
  return 1;
}

int gcLoginSetWorldName(u32 i, char* name) {
  lpkt_chr_info_sub2* e = entry(i);
  if (!e) return 0;
  copyName(e->world_name, name);
  return 1;
}

int gcLoginSetFriendPasswd(u32, char* text) {
  if (!pGcMainSys) return 0;
  copyName(work()->friend_passwd, text);
  return 1;
}

int gcLoginSetVersionString(char* text) {
  std::memset(versionstring, 0, sizeof versionstring);
  if (text) std::strncpy(versionstring, text, 15);
  versionstring[15] = '\0';
  return 1;
}

int gcLoginSetGMWorldNo(int no) {
  void* obj = object();
  if (!obj) return 0;
  ntTcpDLLSetGMWorld(obj, no);
  return 1;
}

// ---- Progress text -----------------------------------------------------------------------

int gcLoginSetInfoMationString(const char* text) {
  std::snprintf(infomationstring, sizeof infomationstring, "%s", text ? text : "");
  return 0;
}

const char* gcLoginGetInfoMationString() { return infomationstring; }

// ---- Errors ------------------------------------------------------------------------------

int gcLoginGetError() {
  void* obj = object();
  if (!obj) return 0;
  int code = 0;
  ntTcpDLLGetError(obj, &code);
  return code;
}

int gcLoginGetVmError() {
  if (!pGcMainSys) return kNoMainWork;
  if (object()) {
    const int code = gcLoginGetError();
    if (code != 0) return code;
  }
  if (pGcMainSys->oblError != 0) return pGcMainSys->oblError;
  return kNoCode;
}

// ---- Character-make setters --------------------------------------------------------------

void gcChrMakeSetMonsNo(void* pMake, int value) {
  if (pMake) static_cast<TC_OPERATION_MAKE*>(pMake)->mon_no = static_cast<u16>(value);
}

void gcChrMakeSetJob(void* pMake, int value) {
  if (pMake) static_cast<TC_OPERATION_MAKE*>(pMake)->mjob_no = static_cast<u8>(value);
}

void gcChrMakeSetFaceNo(void* pMake, int value) {
  if (pMake) static_cast<TC_OPERATION_MAKE*>(pMake)->face_no = static_cast<u16>(value);
}

void gcChrMakeSetHairNo(void* pMake, int value) {
  if (pMake) static_cast<TC_OPERATION_MAKE*>(pMake)->hair_no = static_cast<u8>(value);
}

void gcChrMakeSetSize(void* pMake, int value) {
  if (pMake) static_cast<TC_OPERATION_MAKE*>(pMake)->size = static_cast<u8>(value);
}

// The home nation completes the starting appearance: entry 0 from model, face and hair, the
// other slots their starting graphics (slots 2 to 5 graphic 8, the rest graphic 0).
void gcChrMakeSetTownNo(void* pMake, int value) {
  if (!pMake) return;
  TC_OPERATION_MAKE& c = *static_cast<TC_OPERATION_MAKE*>(pMake);
  c.town_no = static_cast<u8>(value);
  c.mjob_level = 1;
  c.GrapIDTbl[0] = static_cast<u16>((c.mon_no << 8) | (c.face_no << 1) | c.hair_no);
  constexpr u16 kSlots[7] = {0x1000, 0x2008, 0x3008, 0x4008, 0x5008, 0x6000, 0x7000};
  for (int s = 0; s < 7; ++s) c.GrapIDTbl[s + 1] = kSlots[s];
}
