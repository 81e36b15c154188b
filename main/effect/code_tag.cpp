// Code-tag lists: the four list operations and the code-information tables.
#include "main/effect/code_tag.h"

#include <cstring>

#include "main/core/core.h"

// These tables are indexed by tag code. QeInitCodeInfo must fill them before SortTag or a GetName
// reads them.
QeCodeInfo generate_code_info[GeneraterGenerateCodeMax];
QeCodeInfo init_code_info[GeneraterInitCodeMax];
QeCodeInfo idle_code_info[GeneraterIdleCodeMax];
QeCodeInfo die_code_info[GeneraterDieCodeMax];
// Schedule codes continue the idle numbering, so a code's entry is at code - GeneraterIdleCodeMax.
QeCodeInfo scheduler_code_info[SchedulerCodeEnd - GeneraterIdleCodeMax];

namespace {

// A schedule list is kept in the order its author wrote (all levels equal); the sort only
// drops codes and keeps the end tag last.
QeCodeInfo g_scheduler_sort[SchedulerCodeEnd];

// The end tag's level: above every code of every table, so it stays last.
constexpr s32 kEndLevel = 0x7FFF;

// An entry's position is its tag code, so names and sizes must stay in step with each other and
// with the code numbering. Too many entries fail to compile, but too few just leave null names or
// zero sizes at the end.
const char* const kGenerateNames[GeneraterGenerateCodeMax] = {
    "GenerateEnd", "GenerateRandomInterval", "GenerateRandomGenerateNum", "GenerateCorrectKeyLife",
    "GenerateCorrectKeyGenerateNum", "GenerateCorrectKeyExplodePosV_W",
    "GenerateCorrectKeyBallRangeDX2_data", "GenerateCorrectKeyBallRangeDX2_min",
    "GenerateCorrectKeyBallRangeDX2_RotZ", "GenerateCorrectKeyBallRangeDX2_RotY", "GenerateRangeGClip",
    "GenerateCorrectKeyGeneratePosX", "GenerateCorrectKeyGeneratePosY", "GenerateCorrectKeyGeneratePosZ",
    "GenerateCorrectKeyRollingX", "GenerateCorrectKeyRollingY", "GenerateCorrectKeyRollingZ",
    "GenerateTracking", "GenerateCorrectKeyGeneratePosVX", "GenerateCorrectKeyGeneratePosVY",
    "GenerateCorrectKeyGeneratePosVZ", "GenerateViewGClip", "GenerateJunction",
    "GenerateCorrectKeyTimeGenerateNum",
};
// Nominal tag sizes in bytes: keyframe tags 20, tracking 8, range clip 16, view clip 28,
// junction 12.
const s16 kGenerateSizes[GeneraterGenerateCodeMax] = {
    4, 4, 4, 20, 20, 20, 20, 20, 20, 20, 16, 20, 20, 20, 20, 20, 20, 8, 20, 20, 20, 28, 12, 20,
};
const char* const kDieNames[GeneraterDieCodeMax] = {
    "DieEnd", "DieReborn", "DieKickScheduler", "DieSound", "DiePathLineMove", "DieNeverLife",
    "DieJunction", "DieDisintegrateVertexPos",
};
const s16 kDieSizes[GeneraterDieCodeMax] = {4, 12, 12, 12, 4, 4, 12, 4};

const char* const kInitNames[GeneraterInitCodeMax] = {
    "InitEnd", "InitLife", "InitPosV_W", "InitPosRV_W", "InitPosF_W", "InitPosRF_W",
    "InitBallRange", "InitBallRangeDX", "InitExplodePosV_W", "InitRot", "InitRotR", "InitRotV_W",
    "InitRotRV_W", "InitRotF_W", "InitRotRF_W", "InitScale", "InitScaleR", "InitScaleRA",
    "InitScaleV_W", "InitScaleRV_W", "InitScaleF_W", "InitScaleRF_W", "InitRgb", "InitRgbR",
    "InitRgbRA", "InitRgbV_W", "InitRgbRV_W", "InitRgbF_W", "InitRgbRF_W", "InitShapeAnimate",
    "InitAlphaMode", "InitBallRangeDX2", "InitDougnutRange", "InitCorrectKeyPosX",
    "InitCorrectKeyPosY", "InitCorrectKeyPosZ", "InitCorrectKeyRotX", "InitCorrectKeyRotY",
    "InitCorrectKeyRotZ", "InitCorrectKeyScaleX", "InitCorrectKeyScaleY", "InitCorrectKeyScaleZ",
    "InitCorrectKeyRgbR", "InitCorrectKeyRgbG", "InitCorrectKeyRgbB", "InitCorrectKeyRgbA",
    "InitCorrectKeyUScroll", "InitCorrectKeyVScroll", "InitZOffset", "InitScaleRVA",
    "InitDistElemParam", "InitCorrectKeyMorphBlend0", "InitCorrectKeyMorphBlend1",
    "InitCorrectKeyMorphBlend2", "InitCorrectKeyMorphBlend3", "InitCorrectKeyMorphBlend4",
    "InitCorrectKeyDistSize", "InitCorrectKeyDistAmount", "InitRingElemParam", "InitCycleRot",
    "InitBornSync", "InitTurbulence", "InitTurbulenceX", "InitTurbulenceY", "InitTurbulenceZ",
    "InitExplodeR", "InitFitGround", "InitLightMapElemParam", "InitMoveSync",
    "InitInheritancePos", "InitInheritancePosV", "InitInheritanceRot", "InitInheritanceRgb",
    "InitInheritanceScale", "InitInheritanceUV", "InitLfdElemParam", "InitSoundElemParam",
    "InitBornSound", "InitVertexPos", "InitOrderVertexPos", "InitCorrectKeyPosVX",
    "InitCorrectKeyPosVY", "InitCorrectKeyPosVZ", "InitShaftMoveSync", "InitPathLineMove",
    "InitSpecularElemParam", "InitVuParticleElemCorrect", "InitVuLineElemParam",
    "InitPointLightElemParam", "InitCorrectKeySpeLightRotX", "InitCorrectKeySpeLightRotY",
    "InitCorrectKeySpeLightRotZ", "InitCorrectKeySpeLightRgbR", "InitCorrectKeySpeLightRgbG",
    "InitCorrectKeySpeLightRgbB", "InitCorrectKeySpeLightRgbA", "InitCorrectKeyTimeRgbR",
    "InitCorrectKeyTimeRgbG", "InitCorrectKeyTimeRgbB", "InitCorrectKeyTimeRgbA",
    "InitCorrectKeyTimeScaleX", "InitCorrectKeyTimeScaleY", "InitCorrectKeyTimeScaleZ",
    "InitReverseMove", "InitCorrectKeyTimeVolume", "InitCorrectKeyAccele",
    "InitBillboardShaftMoveSync", "InitPathSound", "InitCorrectKeyTimeLightPower",
    "InitCorrectKeyTimeSpeLightRgbR", "InitCorrectKeyTimeSpeLightRgbG",
    "InitCorrectKeyTimeSpeLightRgbB", "InitCorrectKeyTimeSpeLightRgbA", "InitJunction",
    "InitZOffsetFit", "InitOcclusionClip", "InitCorrectKeyUScrollV", "InitCorrectKeyVScrollV",
    "InitCorrectKeyRotVX", "InitCorrectKeyRotVY", "InitCorrectKeyRotVZ", "InitAddInheritanceRot",
    "InitAddInheritanceScale", "InitAttachOffset", "InitCorrectKeyLightPower",
    "InitCorrectKeyLightRange", "InitInheritanceLightPower", "InitInheritanceLightRange",
    "InitCorrectKeyLightPowerRatio", "InitCorrectKeyLightRangeRatio", "InitCorrectKeyVibratePad",
    "InitCorrectKeyTimeRotVX", "InitCorrectKeyTimeRotVY", "InitCorrectKeyTimeRotVZ",
    "InitInheritancePosNoRot", "InitBunkRoll", "InitSpecifyPointLight",
    "InitDisintegrateVertexPos", "InitSoundDontDie", "InitCorrectKeyTimeRotX",
    "InitCorrectKeyTimeRotY", "InitCorrectKeyTimeRotZ", "InitFootMark", "InitCasterAmbient",
    "InitAreaAmbient", "InitAreaAmbient2", "InitSoundNormalHeight",
    "InitCorrectKeyTargetDisintegrate", "InitInheritanceVertexPos", "InitCorrectKeyTimePosX",
    "InitCorrectKeyTimePosY", "InitCorrectKeyTimePosZ", "InitInheritanceTurbulenceX",
    "InitInheritanceTurbulenceY", "InitInheritanceTurbulenceZ", "InitInheritancePosMyAttach",
    "InitInheritancePointLight", "InitInheritanceZOffset", "InitSoundCylinderHeight",
};
const char* const kIdleNames[GeneraterIdleCodeMax] = {
    "IdleEnd", "IdlePosV", "IdlePosV_W", "IdlePosG_W", "IdleRotV", "IdleRotV_W", "IdleRotG_W",
    "IdleScaleV", "IdleScaleV_W", "IdleScaleG_W", "IdleRgbV", "IdleRgbV_W", "IdleRgbG_W",
    "IdleShapeAnimate", "IdleKeyFrameCorrect", "IdleCorrectKeyPosX", "IdleCorrectKeyPosY",
    "IdleCorrectKeyPosZ", "IdleCorrectKeyRotX", "IdleCorrectKeyRotY", "IdleCorrectKeyRotZ",
    "IdleCorrectKeyScaleX", "IdleCorrectKeyScaleY", "IdleCorrectKeyScaleZ", "IdleCorrectKeyRgbR",
    "IdleCorrectKeyRgbG", "IdleCorrectKeyRgbB", "IdleCorrectKeyRgbA", "IdleCorrectKeyUScroll",
    "IdleCorrectKeyVScroll", "IdleCorrectKeyMorphBlend0", "IdleCorrectKeyMorphBlend1",
    "IdleCorrectKeyMorphBlend2", "IdleCorrectKeyMorphBlend3", "IdleCorrectKeyMorphBlend4",
    "IdleCorrectKeyDistSize", "IdleCorrectKeyDistAmount", "IdleMoveSync", "IdleTurn",
    "IdleUScroll", "IdleVScroll", "IdleTurbulenceX", "IdleTurbulenceY", "IdleTurbulenceZ",
    "IdleAccele", "IdleViewClip", "IdleRangeAlphaClip", "IdleMoveAhead", "IdleCorrectKeyPosVX",
    "IdleCorrectKeyPosVY", "IdleCorrectKeyPosVZ", "IdleShaftMoveSync", "IdlePathLineMove",
    "IdleCorrectKeySpeLightRotX", "IdleCorrectKeySpeLightRotY", "IdleCorrectKeySpeLightRotZ",
    "IdleCorrectKeySpeLightRgbR", "IdleCorrectKeySpeLightRgbG", "IdleCorrectKeySpeLightRgbB",
    "IdleCorrectKeySpeLightRgbA", "IdleCorrectKeyTimeRgbR", "IdleCorrectKeyTimeRgbG",
    "IdleCorrectKeyTimeRgbB", "IdleCorrectKeyTimeRgbA", "IdleCorrectKeyTimeScaleX",
    "IdleCorrectKeyTimeScaleY", "IdleCorrectKeyTimeScaleZ", "IdleCorrectKeyTimeVolume",
    "IdleCorrectKeyAccele", "IdleMoonShape", "IdleBillboardShaftMoveSync", "IdleTextureAnimate",
    "IdleRangeAlphaClip2", "IdleCorrectKeyTimeLightPower", "IdleCorrectKeyTimeSpeLightRgbR",
    "IdleCorrectKeyTimeSpeLightRgbG", "IdleCorrectKeyTimeSpeLightRgbB",
    "IdleCorrectKeyTimeSpeLightRgbA", "IdleMoonColor", "IdleMoonShapeColor", "IdleWeatherAlpha",
    "IdleJunction", "IdleGenerateNop", "IdleOcclusionClip", "IdleCorrectKeyUScrollV",
    "IdleCorrectKeyVScrollV", "IdleCorrectKeyRotVX", "IdleCorrectKeyRotVY",
    "IdleCorrectKeyRotVZ", "IdleDepthRoll", "IdleDepthScale", "IdleCorrectKeyLightPower",
    "IdleCorrectKeyLightRange", "IdleCorrectKeyLightPowerRatio", "IdleCorrectKeyLightRangeRatio",
    "IdleCorrectKeyVibratePad", "IdleScreenFlash", "IdleCorrectKeyTimeRotVX",
    "IdleCorrectKeyTimeRotVY", "IdleCorrectKeyTimeRotVZ", "IdleBunkRoll",
    "IdleTargetDisintegrate", "IdleCorrectKeyTimeRotX", "IdleCorrectKeyTimeRotY",
    "IdleCorrectKeyTimeRotZ", "IdleAreaAmbient2", "IdleCorrectKeyTargetDisintegrate",
    "IdleCorrectKeyTimePosX", "IdleCorrectKeyTimePosY", "IdleCorrectKeyTimePosZ",
    "IdleRangeMorph",
};
// fill copies these into the size field, which SortTag applies only to entries with
// enable_size_optimize set. fill clears that flag, so the tables as filled do not change a tag's
// length.
const s16 kInitSizes[GeneraterInitCodeMax] = {
    4, 48, 16, 16, 16, 16, 16, 32, 8, 16, 16, 16, 16, 16, 16, 16, 16, 8, 16, 16, 16, 16, 8, 8, 8,
    12, 12, 16, 16, 8, 8, 48, 4, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 8,
    8, 12, 16, 16, 16, 16, 16, 16, 16, 40, 16, 12, 4, 12, 12, 12, 8, 4, 8, 12, 4, 8, 4, 4, 4, 4,
    16, 16, 4, 16, 16, 16, 16, 16, 12, 24, 40, 4, 16, 20, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16,
    16, 16, 16, 16, 4, 16, 16, 12, 16, 16, 16, 16, 16, 16, 12, 12, 4, 16, 16, 16, 16, 16, 4, 4,
    28, 16, 16, 4, 4, 16, 16, 24, 16, 16, 16, 4, 4, 12, 8, 4, 16, 16, 16, 4, 4, 4, 4, 4, 16, 4,
    16, 16, 16, 4, 4, 4, 4, 4, 4, 4,
};
const s16 kIdleSizes[GeneraterIdleCodeMax] = {
    4, 16, 4, 16, 16, 4, 16, 16, 4, 16, 12, 4, 12, 4, 4, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16,
    16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 4, 16, 4, 4, 12, 12, 12, 12, 4, 4, 4, 16, 16,
    16, 4, 4, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 4, 4, 4, 4, 16, 16,
    16, 16, 16, 4, 4, 4, 4, 4, 4, 16, 16, 16, 16, 16, 4, 4, 16, 16, 16, 16, 16, 4, 16, 16, 16, 4,
    4, 16, 16, 16, 4, 16, 16, 16, 16, 4,
};

// The null entries are codes without a name. GetName returns null for them, so its callers have to
// check before printing.
const char* const kSchedulerNames[SchedulerCodeEnd - GeneraterIdleCodeMax] = {
    "SchGenerate", "SchKillGenerate", "SchWeather", "SchDefaultWeather", "SchFocus",
    "SchScreenFade", "SchCrossFade", "SchSound", "SchPutMessage", "SchCameraShake", "SchMotion",
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "IdleLoadProcMagic",
};
// Schedule tags: tag word, start frame, length, then the operands (docs/schedules.md).
const s16 kSchedulerSizes[SchedulerCodeEnd - GeneraterIdleCodeMax] = {
    24, 24, 20, 20, 28, 20, 12, 24, 16, 16, 24, 12, 12, 12, 12, 12, 12, 12,
};

// Function numbers of the one numbering that spans the four lists.
constexpr s32 kFuncInit = GeneraterGenerateCodeMax;
// Schedule codes belong to the idle range here, which is why the die numbers start
// SchedulerCodeEnd after kFuncIdle and not GeneraterIdleCodeMax after it.
constexpr s32 kFuncIdle = kFuncInit + GeneraterInitCodeMax;
constexpr s32 kFuncDie = kFuncIdle + SchedulerCodeEnd;

void fill(QeCodeInfo* table, int n, const char* const* names, const s16* sizes, s32 func_base) {
  for (int c = 0; c < n; ++c) {
    QeCodeInfo& i = table[c];
    i = QeCodeInfo{};
    i.code = c;
    // Level equals code, so SortTag puts tags in ascending code order: codes 12, 3, 0 come out as
    // 3, 12, 0.
    i.level = c == 0 ? kEndLevel : c;
    i.name = names[c];
    i.size = sizes[c];
    i.func_code = func_base + c;
    i.aligne = 0;  // tags are never padded
    i.enable_size_optimize = 0;
  }
}

// The walk of a list that lies in a heap block of its own: at most `limit` bytes.
int gatherTags(QeCodeTag* list, u32 limit, QeCodeTag** out, int max, bool* ended) {
  *ended = false;
  // Returns the number of tags stored in out, or -1 when there are more than max. Only an end tag
  // sets *ended; if it is false the list is not whole and the caller must not rebuild it.
  int n = 0;
  u32 off = 0;
  // Four bytes must remain for the tag word to be read. A tag whose size runs past limit is still
  // stored, but the loop then stops with *ended false.
  while (off + 4 <= limit) {
    QeCodeTag* t = QeCodeTag::At(list->bytes() + off);
    if (n == max) return -1;
    out[n++] = t;
    if (t->code() == 0) {
      *ended = true;
      return n;
    }
    if (t->size() == 0) return n;  // cannot be stepped over
    off += t->size() * 4;
  }
  return n;
}

// Scratch shared by all calls, like walk and lengths inside SortTag, so SortTag must not be
// entered again while one call is running.
QeCodeTag* sort_list[QeCodeTag::kSortMax];

}  // namespace

void QeInitCodeInfo() {
  fill(generate_code_info, GeneraterGenerateCodeMax, kGenerateNames, kGenerateSizes, 0);
  // fill rewrites whole entries, so the level change below has to follow it. At level 77, code 137
  // ties with code 77: the two keep their list order and both come before codes 78 and up.
  fill(init_code_info, GeneraterInitCodeMax, kInitNames, kInitSizes, kFuncInit);
  // The disintegration list's vertices are taken before the vertex codes place the element.
  init_code_info[137].level = 77;
  fill(idle_code_info, GeneraterIdleCodeMax, kIdleNames, kIdleSizes, kFuncIdle);
  fill(die_code_info, GeneraterDieCodeMax, kDieNames, kDieSizes, kFuncDie);
  // This base continues the idle numbers, so a schedule tag with code c has function number
  // kFuncIdle + c, the same rule as for an idle tag. The code field of these entries is the
  // position in the table, not the tag code.
  fill(scheduler_code_info, SchedulerCodeEnd - GeneraterIdleCodeMax, kSchedulerNames, kSchedulerSizes,
       kFuncIdle + GeneraterIdleCodeMax);
  // One table covers idle and schedule codes alike, since a schedule is sorted with a single info
  // pointer indexed by the full code.
  for (int c = 0; c < SchedulerCodeEnd; ++c) {
    QeCodeInfo& i = g_scheduler_sort[c];
    i = QeCodeInfo{};
    i.code = c;
    i.level = c == 0 ? kEndLevel : 0;
    i.size = 4;
  }
}

// SortTag recognises this table by its address and then accepts codes below SchedulerCodeEnd; a
// copy would be taken for a table of 256 entries.
const QeCodeInfo* QeSchedulerSortInfo() { return g_scheduler_sort; }

namespace {
const char* nameIn(const QeCodeInfo* table, int n, const QeCodeTag* tag) {
  if (!tag || static_cast<int>(tag->code()) >= n) return nullptr;
  return table[tag->code()].name;
}
}  // namespace

const char* QeGenerateCodeTag::GetName(const QeCodeTag* tag) {
  return nameIn(generate_code_info, GeneraterGenerateCodeMax, tag);
}
const char* QeInitCodeTag::GetName(const QeCodeTag* tag) {
  return nameIn(init_code_info, GeneraterInitCodeMax, tag);
}
const char* QeIdleCodeTag::GetName(const QeCodeTag* tag) {
  // Code GeneraterIdleCodeMax + 2, for instance, reads entry 2, SchWeather. Codes from
  // SchedulerCodeEnd up fall through to nameIn, which returns null for them.
  if (tag && tag->code() >= GeneraterIdleCodeMax && tag->code() < SchedulerCodeEnd) {
    return scheduler_code_info[tag->code() - GeneraterIdleCodeMax].name;
  }
  return nameIn(idle_code_info, GeneraterIdleCodeMax, tag);
}
const char* QeDieCodeTag::GetName(const QeCodeTag* tag) {
  return nameIn(die_code_info, GeneraterDieCodeMax, tag);
}

// ---- The list operations -------------------------------------------------------------------

QeCodeTag* QeCodeTag::AddCode(int bytes, QeCodeTag* list) {
  // Puts a zeroed tag in front of the list and returns the new head; a null list starts a new one.
  // A size out of range or a failed allocation returns list itself, unchanged. list must be the
  // start of its heap block, since the block's size decides how much is copied.
  if (bytes < 4 || bytes > static_cast<int>(kMaxSizeWords * 4)) return list;
  const u32 old_size = list ? QeGetMemSize(list) : 0;
  u8* p = static_cast<u8*>(QeGetMem(static_cast<u32>(bytes) + old_size, MEM_EXTEND));
  if (!p) return list;
  std::memset(p, 0, static_cast<std::size_t>(bytes));
  if (list) {
    std::memcpy(p + bytes, list, old_size);
    // The old block is gone after this, so the caller must keep the returned pointer and drop list
    // and any tag pointer into it.
    QeFreeMem(list);
  }
  // A 16-byte tag gets size 4, as sizes count words. Code 0 means the end of a list, so the caller
  // has to set the new tag's code before the list is walked, unless an end tag is wanted.
  QeCodeTag* t = At(p);
  t->setSize(static_cast<u32>(bytes + 3) / 4);
  return t;
}

int QeCodeTag::CodeExists(QeCodeTag* list, QeCodeTag* tag) {
  for (QeCodeTag* t = list; t; t = t->Next()) {
    // Tags are compared by address, not by code. This test comes before the end check, so the end
    // tag itself counts as present.
    if (t == tag) return 1;
    if (t->code() == 0 || t->size() == 0) break;
  }
  return 0;
}

int QeCodeTag::SubCode(QeCodeTag* list, QeCodeTag* tag) {
  // CodeExists comes first: it rejects a null pointer, or one that is not in the list, before
  // tag->code() reads through it. The end tag cannot be removed, as walks would lose their stop.
  if (!CodeExists(list, tag) || tag->code() == 0) return 0;
  u8* dst = tag->bytes();
  QeCodeTag* src = tag->Next();
  for (;;) {
    const u32 code = src->code();
    const u32 n = src->size() * 4;
    // The next position is read before the move, which can overwrite src's own tag word. If a
    // 16-byte tag at offset 0 is removed and a 20-byte one follows at 16, the move writes bytes 0
    // to 19 and covers that word. The same overlap calls for memmove.
    QeCodeTag* after = code == 0 || n == 0 ? nullptr : src->Next();
    std::memmove(dst, src->bytes(), n == 0 ? 4 : n);
    dst += n == 0 ? 4 : n;
    // The block keeps its size, with leftover bytes behind the end tag until SortTag rebuilds it.
    // Pointers to tags behind the removed one no longer fit.
    if (!after) break;
    src = after;
  }
  return 1;
}

int QeCodeTag::SortTag(QeCodeTag** list, const QeCodeInfo* info, int drop) {
  // Rebuilds *list in ascending level order without the tags whose code is drop; a drop of 0
  // removes nothing, so the end tag stays. The result is 0 on every path and does not tell whether
  // the list was rebuilt.
  if (!list || !*list || !info) return 0;
  QeCodeTag* old = *list;
  const u32 old_size = QeGetMemSize(old);
  // The known tables are recognised by address, and their lengths bound the codes accepted below.
  // Any other table is taken to have 256 entries, so the caller must supply that many.
  int n_table = 256;
  if (info == generate_code_info) n_table = GeneraterGenerateCodeMax;
  if (info == init_code_info) n_table = GeneraterInitCodeMax;
  if (info == idle_code_info) n_table = GeneraterIdleCodeMax;
  if (info == die_code_info) n_table = GeneraterDieCodeMax;
  if (info == g_scheduler_sort) n_table = SchedulerCodeEnd;

  // 1. Gather, descending by level; a later tag goes in front of earlier ones of its level,
  // so that emitting from the back keeps the list's order among equals.
  static QeCodeTag* walk[kSortMax + 1];
  bool ended;
  const int n = gatherTags(old, old_size, walk, kSortMax, &ended);
  // Without an end tag the list's extent is unknown, and the rebuilt list would have no stop
  // either.
  if (n < 0 || !ended) {
    WarningPrintf(n < 0 ? "SortTag: more than %d tags; the list is left as it is\n"
                        : "SortTag: the list has no end tag within its %d bytes; left as it is\n",
                  n < 0 ? kSortMax : static_cast<int>(old_size));
    return 0;
  }
  for (int i = 0; i < n; ++i) {
    if (static_cast<int>(walk[i]->code()) >= n_table) {
      WarningPrintf("SortTag: code %u has no entry in its table; the list is left as it is\n", walk[i]->code());
      return 0;
    }
  }
  int count = 0;
  for (int i = 0; i < n; ++i) {
    QeCodeTag* t = walk[i];
    if (drop != 0 && static_cast<int>(t->code()) == drop) continue;
    const s32 level = info[t->code()].level;
    // Insertion into descending order. Tags 12a, 3, 12b, end give 12a; then 12a, 3; then 12b, 12a,
    // 3, because 12b stops at its equal; then end, 12b, 12a, 3. Read from the back that is 3, 12a,
    // 12b, end.
    int at = 0;
    while (at < count && info[sort_list[at]->code()].level > level) ++at;
    std::memmove(&sort_list[at + 1], &sort_list[at], sizeof(sort_list[0]) * static_cast<std::size_t>(count - at));
    sort_list[at] = t;
    ++count;
  }

  // 2. The emitted lengths, checked before anything changes.
  static u32 lengths[kSortMax];
  u32 total = 0;
  u32 offset = 0;
  for (int k = count - 1; k >= 0; --k) {
    const QeCodeTag* t = sort_list[k];
    const QeCodeInfo& ci = info[t->code()];
    // The end tag is emitted as 4 bytes whatever its size field says, which also covers an end tag
    // of size 0.
    u32 len = t->code() == 0 ? 4 : t->size() * 4;
    if (ci.enable_size_optimize && ci.size > 0 && len != static_cast<u32>(ci.size)) len = static_cast<u32>(ci.size);
    if (k > 0) {
      const s32 al = info[sort_list[k - 1]->code()].aligne;
      const u32 o = offset;
      u32 pad = 0;
      if (al == 8) pad = 8 - o % 8;
      if (al == 16) pad = 16 - o % 16;
      if (al == 12) pad = (12 + 16 - o % 16) % 16;
      len += pad;
    }
    // Sizes are stored in words, so a length of 18 bytes becomes 20. A result over kMaxSizeWords
    // is refused next, while the old list is still untouched.
    len = (len + 3) & ~3u;
    if (len / 4 > kMaxSizeWords) {
      WarningPrintf("SortTag: a %s tag would grow to %u words; the list is left as it is\n",
                    ci.name ? ci.name : "?", len / 4);
      return 0;
    }
    lengths[k] = len;
    offset += len;
    total += len;
  }

  // 3. Emit into a buffer, by ascending level.
  u8* buf = static_cast<u8*>(QeGetMem(total, MEM_EXTEND));
  if (!buf) return 0;
  u32 at = 0;
  for (int k = count - 1; k >= 0; --k) {
    const QeCodeTag* t = sort_list[k];
    const u32 old_len = t->code() == 0 ? 4 : t->size() * 4;
    const u32 len = lengths[k];
    std::memset(buf + at, 0, len);
    // The shorter length wins: a shrunk tag loses its tail, and a grown one keeps the zeros just
    // written.
    std::memcpy(buf + at, t->bytes(), old_len < len ? old_len : len);
    // The copied tag word still holds the old size, and walks need the new one to find the
    // following tag.
    At(buf + at)->setSize(len / 4);
    at += len;
  }

  // 4. The buffer becomes the list in a block of its exact size.
  QeFreeMem(old);
  // The old block is already freed, so *list has to be set on both branches below, and tag
  // pointers taken before the call are stale.
  u8* out = static_cast<u8*>(QeGetMem(total, MEM_EXTEND));
  if (!out) {
    *list = At(buf);  // the buffer is the list then
    return 0;
  }
  std::memcpy(out, buf, total);
  QeFreeMem(buf);
  *list = At(out);
  return 0;
}
