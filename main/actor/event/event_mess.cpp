#include "main/actor/event/event_mess.h"

#include <cstring>

#include "main/actor/event/event.h"
#include "main/actor/event/event_state.h"
#include "main/render/db.h"

const QeRuntimeClass VmAtelMess::classVmAtelMess = {"VmAtelMess", sizeof(VmAtelMess),
                                                    &QeElemObject::classQeElemObject};
const QeRuntimeClass* VmAtelMess::GetRuntimeClass() const { return &classVmAtelMess; }

VmAtelMess* MessStart = nullptr;
VmAtelMess* MessTail = nullptr;
u16 MESCASNAMEINDEX = 0;
u16 MESTARNAMEINDEX = 0;
u32 CommandMessWork[kCommandMessWorkNum] = {};
char EventStrBuf[kEventStrNum][kEventStrSize] = {};
s16 winposx = 0;
s16 winposy = 0;
s32 resTask = 0;
MessTable StatusMess;
MessTable SkillName;
MessTable BitName;
MessTable MonWazaMess;
u8 mesbuf[kMessComposeSize] = {};
const char PufResTbl[kPufResNum][5] = {"exp0", "exp1", "gak0", "gak1", "job0", "job1", "hap0",
                                       "hap1", "new0", "new1", "tlk0", "tlk1", "dan0", "dae0",
                                       "dan1", "dae1", "dan2", "dae2", "dan3", "dae3", "daz0"};
s32 ResMode = 0;
s32 ResWindowFlag = 0;
s32 TractarMode = 0;
s32 TractarWindowFlag = 0;

VmAtelMess::VmAtelMess(const u8*, const u8*, char, const DU_DATAHEDDER*, char, u8, u32, u16) {}
VmAtelMess::~VmAtelMess() {}
bool VmAtelMess::idle() { return true; }
void VmAtelMess::alldel() {}
char VmAtelMess::MesDecode() { return 1; }
void VmAtelMess::FieldSep(int) {}
const char* VmAtelMess::GetItemPtr(int, USITEMNAMETYPE) { return ""; }
const char* VmAtelMess::GetSCItemNamePtr(int) { return ""; }
const char* VmAtelMess::GetSCItemNamePtrKansi(int, USITEMNAMETYPE) { return nullptr; }
VmAtelMess* EventMessDecodePut(const u8*, const u8*, char, const DU_DATAHEDDER*, u8, u8) { return nullptr; }
VmAtelMess* EventMessDecodePutMoute(const u8*, const u8*, char, const DU_DATAHEDDER*, u8, u8, u16) { return nullptr; }
bool EventMessQueueOpen() { return false; }
void EventMessQueueIdle() {}
void EventMessQueueClose() {}
float GetNeck() { return static_cast<float>(qedb.neck); }
u8* CopyField(u8* dst, const u8*, const u8*) { return dst; }
u8* CopyFieldCap(u8* dst, const u8*, USCAPTYPE, const u8*) { return dst; }
u8* CopyUsNum(u8* dst, USITEMNAMETYPE, int, const u8*) { return dst; }
void ResCall(CDuQueryWindow*, int) {}
void TractarCall(CDuQueryWindow*, int) {}
void EventMessSetHooks(const EventMessHooks&) {}
