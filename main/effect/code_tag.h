// Code-tag lists: the programs of effect generators and action schedules. A list is a run
// of tags laid back to back in little-endian words; each tag is one tag word followed by
// its operand words, and the list ends with a one-word tag of code 0. The tag word, from
// the least significant bit: code 8 bits, size 5 (words, the tag word included), work 6
// (the tag's per-element work slot), padding 12, error_yet 1 (the tag's fault was
// reported once). docs/schedules.md.
#pragma once

#include "console/bytes/bytes.h"
#include "console/ee/types.h"

// The tag word at the start of a tag. Lists are bytes in main memory; a tag is reached
// through a pointer to its first byte and read with these accessors.
class QeCodeTag {
 public:
  static constexpr u32 kMaxSizeWords = 31;
  static constexpr int kSortMax = 4096;  // tags SortTag takes, the end tag included

  u32 word() const { return le::load32(b_); }
  void setWord(u32 v) { le::store32(b_, v); }
  u32 code() const { return b_[0]; }
  void setCode(u32 c) { b_[0] = static_cast<u8>(c); }
  u32 size() const { return (word() >> 8) & 31u; }
  void setSize(u32 words) { setWord((word() & ~(31u << 8)) | ((words & 31u) << 8)); }
  u32 work() const { return (word() >> 13) & 63u; }
  void setWork(u32 slot) { setWord((word() & ~(63u << 13)) | ((slot & 63u) << 13)); }
  bool error_yet() const { return (word() >> 31) != 0; }
  void set_error_yet(bool v) { setWord(v ? word() | 0x80000000u : word() & 0x7FFFFFFFu); }

  // The tag's first byte, as a pointer into the list's bytes (not into this 4-byte view: the
  // operands lie beyond it).
  u8* bytes() { return reinterpret_cast<u8*>(this); }
  const u8* bytes() const { return reinterpret_cast<const u8*>(this); }
  // Operand word n (1 = the word after the tag word).
  u8* operand(int n) { return bytes() + 4 * n; }
  const u8* operand(int n) const { return bytes() + 4 * n; }
  u32 u32At(int n) const { return le::load32(operand(n)); }
  s32 s32At(int n) const { return le::loadS32(operand(n)); }
  float floatAt(int n) const { return le::loadF32(operand(n)); }
  void setU32At(int n, u32 v) { le::store32(operand(n), v); }
  void setFloatAt(int n, float v) { le::storeF32(operand(n), v); }

  // The tag after this one (code not 0), size words further on.
  QeCodeTag* Next() { return At(bytes() + 4 * size()); }
  static QeCodeTag* At(void* p) { return static_cast<QeCodeTag*>(p); }
  static const QeCodeTag* At(const void* p) { return static_cast<const QeCodeTag*>(p); }

  struct QeCodeInfo;
  // A new list whose first tag is `bytes` of zeros (size field set, code 0) in front of a
  // copy of the old list's whole block; the old block is freed. Null (the old list kept)
  // when no memory.
  static QeCodeTag* AddCode(int bytes, QeCodeTag* list);
  // 1 when tag is the address of one of the list's tags (the end tag included).
  static int CodeExists(QeCodeTag* list, QeCodeTag* tag);
  // Removes tag from the list in place; 0 when it is not in the list.
  static int SubCode(QeCodeTag* list, QeCodeTag* tag);
  // Rebuilds *list in a new block in ascending level of `info` (ties keep their order),
  // leaving out every tag of code `drop` when drop is not 0. A list of more than 4096 tags,
  // or one with a tag that would outgrow 31 words, is left as it is with a warning.
  static int SortTag(QeCodeTag** list, const QeCodeInfo* info, int drop);

 private:
  u8 b_[4];
};
static_assert(sizeof(QeCodeTag) == 4 && alignof(QeCodeTag) == 1);

// One code of one list kind: the sort level, names, nominal tag size (bytes) and the
// hooks of the code-name database.
struct QeCodeTag::QeCodeInfo {
  s32 code;
  s32 level;
  const char* name;
  s32 size;
  const char* use_work_name;
  s32 func_code;
  s32 ref_cnt;
  void (*SetDefault)(QeCodeTag*);
  void (*CatchGeneraterRename)(QeCodeTag*, const char*, const char*);
  void (*CatchSchedulerRename)(QeCodeTag*, const char*, const char*);
  void (*CatchKeyFrameRename)(QeCodeTag*, const char*, const char*);
  void (*CatchCameraRename)(QeCodeTag*, const char*, const char*);
  void (*ClearResPtrAtSave)(QeCodeTag*);
  void (*ClearAtSave)(QeCodeTag*);
  s32 aligne;
  u8 enable_size_optimize;
};
using QeCodeInfo = QeCodeTag::QeCodeInfo;

// Code numbers of the four generator lists and of the schedules (which continue the idle
// numbering).
enum GenerateCode : int {
  GenerateEnd, GenerateRandomInterval, GenerateRandomGenerateNum, GenerateCorrectKeyLife,
  GenerateCorrectKeyGenerateNum, GenerateCorrectKeyExplodePosV_W,
  GenerateCorrectKeyBallRangeDX2_data, GenerateCorrectKeyBallRangeDX2_min,
  GenerateCorrectKeyBallRangeDX2_RotZ, GenerateCorrectKeyBallRangeDX2_RotY, GenerateRangeGClip,
  GenerateCorrectKeyGeneratePosX, GenerateCorrectKeyGeneratePosY, GenerateCorrectKeyGeneratePosZ,
  GenerateCorrectKeyRollingX, GenerateCorrectKeyRollingY, GenerateCorrectKeyRollingZ,
  GenerateTracking, GenerateCorrectKeyGeneratePosVX, GenerateCorrectKeyGeneratePosVY,
  GenerateCorrectKeyGeneratePosVZ, GenerateViewGClip, GenerateJunction,
  GenerateCorrectKeyTimeGenerateNum,
  GeneraterGenerateCodeMax
};
enum DieCode : int {
  DieEnd, DieReborn, DieKickScheduler, DieSound, DiePathLineMove, DieNeverLife, DieJunction,
  DieDisintegrateVertexPos,
  GeneraterDieCodeMax
};
// Init codes the generator's own passes read; the full set is named in init_code_info.
enum InitCode : int {
  InitEnd = 0,
  InitLife = 1,
  InitPosV_W = 2,
  InitExplodePosV_W = 8,
  InitBallRangeDX2 = 31,
  InitAttachOffset = 123,
  GeneraterInitCodeMax = 159,
  SchedulerInitCodeMax = 1,
};
// Idle codes end at 110; the schedule codes go on from 111 (docs/schedules.md).
enum IdleCode : int {
  IdleEnd = 0,
  GeneraterIdleCodeMax = 111,
  SchGenerate = 111,        // start a generator of the schedule's file on caster and target
  SchKillGenerate = 112,    // end that generator's clones on them
  SchWeather = 113,         // ask the zone for a weather
  SchDefaultWeather = 114,  // make a Weather resource the default weather
  SchFocus = 115,           // override the depth of field
  SchScreenFade = 116,      // screen colour from one value to another
  SchCrossFade = 117,       // capture the picture and fade it out over the frame
  SchSound = 118,           // play a sound effect
  SchPutMessage = 119,      // the battle action's result messages
  SchCameraShake = 120,     // shake the camera
  SchMotion = 121,          // ask an actor for a motion
  SchedulerIdleCodeMax = 122,
  IdleLoadProcMagic = 128,  // hold the schedule while resource loads are pending
  SchedulerCodeEnd = 129,
};

extern QeCodeInfo generate_code_info[GeneraterGenerateCodeMax];
extern QeCodeInfo init_code_info[GeneraterInitCodeMax];
extern QeCodeInfo idle_code_info[GeneraterIdleCodeMax];
extern QeCodeInfo die_code_info[GeneraterDieCodeMax];
// The schedule codes 111 to 128, indexed by code − 111.
extern QeCodeInfo scheduler_code_info[SchedulerCodeEnd - GeneraterIdleCodeMax];
// The sort table of schedule lists (all schedule codes, and 0 last).
const QeCodeInfo* QeSchedulerSortInfo();

// Fills the tables (names, levels, nominal sizes); start-up runs it once before any list
// is sorted or named.
void QeInitCodeInfo();

// The names of a tag's code in its list kind; null when the table has none.
struct QeGenerateCodeTag {
  static const char* GetName(const QeCodeTag* tag);
};
struct QeInitCodeTag {
  static const char* GetName(const QeCodeTag* tag);
};
struct QeIdleCodeTag {
  static const char* GetName(const QeCodeTag* tag);  // schedule codes included
};
struct QeDieCodeTag {
  static const char* GetName(const QeCodeTag* tag);
};
