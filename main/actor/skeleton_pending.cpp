// Temporary bodies of skeleton-actor members whose sources are still being written, grouped
// by the source that takes them over. Each group shrinks as its source lands; the file goes
// with the last body.
#include "main/actor/skeleton_actor.h"

// K3
void VmSkeletonActor::ReadMotionPackPolling() {}
// SetUp comes here for a race below 9 when its dvdno1 is negative; a number from 0 to 31 is
// instead kept in emotfile_idx with read_reqno set to 4.
void VmSkeletonActor::ReadExtMotionRes() {}
// IsReadComplete passes this value on and OnMove compares it with exactly 1, so another nonzero
// value would hold back the fade-in. With 1 the fade runs from the first step: at 2 elapsed frames
// per step alpha_base gains 0.0625, reaching 1 from 0 in 16 steps. DefaultMove also queues nothing
// while this is 0.
char VmSkeletonActor::IsReadCompleteResList() { return 1; }
void VmSkeletonActor::ReadStdMotionRes() {}
void VmSkeletonActor::ReadAtkMotionRes() {}
void VmSkeletonActor::ReadAtkMotionRes_2Sword() {}
void VmSkeletonActor::ReadEMotionRes() {}
void VmSkeletonActor::ReadDefMotExtRes() {}
void VmSkeletonActor::ReadEMotionRes(int) {}
QeResourceFile* VmSkeletonActor::ReadEventMotionRes(int) { return nullptr; }
void VmSkeletonActor::ReadTpcEventMotionRes(int) {}
void VmSkeletonActor::ReadTechRes(int) {}
void VmSkeletonActor::ReadPlooverRes() {}
void VmSkeletonActor::ReadFishingRodRes() {}
unsigned int VmSkeletonActor::GetDvdPosWaistLayer(int, GAME_STATUS) { return 0; }
unsigned int VmSkeletonActor::GetDvdPosWaistLayer(int, GAME_STATUS, int) { return 0; }
unsigned int VmSkeletonActor::GetDvdPosUpperBodyLayer(int) { return 0; }
unsigned int VmSkeletonActor::GetDvdPosUpperBodyLayer(int, int) { return 0; }
PaResfList* VmSkeletonActor::AppendNewResp(QeResourceFile*, int, int, PaResfList::CATEGORY) { return nullptr; }
void VmSkeletonActor::DeleteResp(QeResourceFile*) {}
void VmSkeletonActor::DeleteResp(PaResfList::CATEGORY) {}
void VmSkeletonActor::DeleteAllResp() {}
PaResfList* VmSkeletonActor::FindResfList(int) { return nullptr; }
PaResfList* VmSkeletonActor::FindResfList(PaResfList::CATEGORY) { return nullptr; }
void _ReadMotResCallBack(QeResourceFile*, unsigned int, char) {}
void VmSkeletonActor::SetMotion(QeModRes*, float, float, int, float, float, int) {}
void VmSkeletonActor::SetMotion(QeResourceFile*, unsigned int, float, float, int, float, float, int, int, float,
                                float) {}
// DefaultMove reads 0 as queued, so 1 is a refusal: mot_resid and mot_speed keep their values, and
// "id1 " or "df1 " gets a second try as "idl " or "dft0". A refusal from a linked mount or rod
// resets mot_resid to kNoMotion. BlowBackProc ignores the result.
char VmSkeletonActor::SetSystemMotion(unsigned int, float, float, int, float, float, int, int, float, float) {
  return 1;
}
void VmSkeletonActor::SetDamageMotion(unsigned int, int, float, float, int, float, float, int, int) {}
void VmSkeletonActor::SetGuardMotion(float, float, int, float, float, int) {}
void VmSkeletonActor::SetParryMotion(float, float, int, float, float, int) {}
int VmSkeletonActor::GetDamageDirId(VmSkeletonActor*) { return 0; }
unsigned int VmSkeletonActor::GetBattleInSchResId() { return 0; }
unsigned int VmSkeletonActor::GetBattleOutSchResId() { return 0; }
unsigned int VmSkeletonActor::GetEmotionSchResId(int) { return 0; }
void VmSkeletonActor::SetAction(u32, VmActor*, CVmSchStatus*) {}
void VmSkeletonActor::SetAttack(u32, VmActor*, char*, int, DAMAGE_KIND) {}
void VmSkeletonActor::ReplaceAttack(u32, VmActor*, char*, int, DAMAGE_KIND) {}
void VmSkeletonActor::SetAttack(CVmSchStatus*) {}
QeResource* VmSkeletonActor::ReverseFindRes(RES_TYPE, unsigned int, unsigned int, int) { return nullptr; }
int VmSkeletonActor::GetResCount(RES_TYPE, unsigned int, unsigned int) { return 0; }
PaMOD* VmSkeletonActor::FindModResList(unsigned int, unsigned int) { return nullptr; }
// SetModel casts the clone of the Generater found here without a type check, so a result must be
// of the requested type or null.
QeResource* VmSkeletonActor::ActorFindResource(RES_TYPE type, u32 resid) {
  return VmActor::ActorFindResource(type, resid);
}
QeResource* VmSkeletonActor::ActorFindResource(RES_TYPE type, u32 id, int index) {
  return VmActor::ActorFindResource(type, id, index);
}
int VmSkeletonActor::ActorGetResourceCount(RES_TYPE type, u32 id) { return VmActor::ActorGetResourceCount(type, id); }
// Without a model object the result is 0 and v is left untouched. A caller that ignores the result
// has to preset v, as OnMove does with (0, 0, 0, 1) for a glued actor.
int VmSkeletonActor::GetElem(int eid, float* v) { return obj ? obj->GetElem(static_cast<u32>(eid), v) : 0; }
void VmSkeletonActor::GetElemLocal(int eid, float* v) {
  if (obj) obj->GetElemLocal(static_cast<u32>(eid), v);
}
// With no model object m keeps its old contents and nothing reports it, so m must be initialised
// beforehand.
void VmSkeletonActor::GetEidMatrix(int eid, float m[4][4]) {
  if (obj) obj->GetEidMatrix(static_cast<u32>(eid), m);
}
// Null until there is a model object, so check before reading; the same holds for the maximum.
float* VmSkeletonActor::GetMinElemPos() { return obj ? obj->min : nullptr; }
float* VmSkeletonActor::GetMaxElemPos() { return obj ? obj->max : nullptr; }
float VmSkeletonActor::GetAttackReach() { return 0.0f; }
// DefaultMove passes this as nbframe when the motion queues have run dry; otherwise it passes 16.
float VmSkeletonActor::GetRetIdleFrameTailQue() { return 0.0f; }

