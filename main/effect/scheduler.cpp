// Action schedules, their tasks and the asynchronous schedule starts.
#include "main/effect/scheduler.h"

#include <cstring>

#include "main/effect/effect.h"
#include "main/render/db.h"
#include "main/sound/sound.h"
#include "main/zone/date_time.h"
#include "main/zone/zone.h"

// Plays timed lists of tags. Open checks the list inside the payload and resolves its references;
// Execute then makes a task, linked at top_task, whose OnMove advances a frame clock. Step cuts
// the advance into stretches, and RunStretch turns each into Enter, During and Leave calls on the
// tags it touches. Focus, fade and cross-fade act through globals shared by all tasks, so the task
// that wrote last wins. LoadStartScheduler parks a start in g_pending until startLoaded can
// execute it; KillScheduler and IsMovingScheduler look at parked and running starts alike.
const QeRuntimeClass QeScheduler::classQeScheduler = {"QeScheduler", sizeof(QeScheduler),
                                                      &QeEditEnableResource::classQeEditEnableResource};
const QeRuntimeClass QeSchedulerRes::classQeSchedulerRes = {"QeSchedulerRes", sizeof(QeSchedulerRes),
                                                            &QeScheduler::classQeScheduler};
const QeRuntimeClass QeSchedulerTask::classQeSchedulerTask = {"QeSchedulerTask", sizeof(QeSchedulerTask),
                                                              &QeParentTask::classQeParentTask};
const QeRuntimeClass* QeScheduler::GetRuntimeClass() const { return &classQeScheduler; }
const QeRuntimeClass* QeSchedulerRes::GetRuntimeClass() const { return &classQeSchedulerRes; }
const QeRuntimeClass* QeSchedulerTask::GetRuntimeClass() const { return &classQeSchedulerTask; }

QeSchedulerTask* QeSchedulerTask::top_task = nullptr;

// Leave gives this block to QeFreeMem when a cross-fade ends, so whatever is stored here must be
// memory that QeFreeMem can take back.
void* overrap_image = nullptr;
u32 overrap_image_size = 0;
float overrap_ratio = 0.0f;

// 1 while a focus tag runs. The four values below keep their last contents afterwards, so they
// mean something only while this is set.
s8 enable_change_focus = 0;
float sch_focus_far = 0.0f;
s32 sch_focus_far_num = 0;
float sch_focus_near = 0.0f;
s32 sch_focus_near_num = 0;

namespace {

// Operand offsets from the tag word (docs/schedules.md).
constexpr int kStart = 4;
constexpr int kLength = 8;
// Operands follow the tag word, the start and the length, so operand n lies at byte 12 + 4n.
constexpr int kOp0 = 12;
constexpr int kOp1 = 16;
constexpr int kOp2 = 20;
constexpr int kOp3 = 24;

// Whom a tag means: the task's caster, its target, no actor, or (for motions) an actor the
// zone names directly.
enum Who : u32 { kCaster = 0, kTarget = 1, kNoActor = 2 };

s32 startOf(const QeCodeTag* t) { return t->size() >= 2 ? t->s32At(1) : 0; }
s32 lengthOf(const QeCodeTag* t) { return t->size() >= 3 ? t->s32At(2) : 0; }
// size() counts words and includes the tag word: reading operand 2 needs 24 bytes, so a tag of 6
// words or more.
bool has(const QeCodeTag* t, int bytes) { return t->size() * 4 >= static_cast<u32>(bytes); }
// An operand the tag is too short for reads as 0, which for a Who operand means the caster.
u32 opU32(const QeCodeTag* t, int off) { return has(t, off + 4) ? le::load32(t->bytes() + off) : 0; }
float opF32(const QeCodeTag* t, int off) { return has(t, off + 4) ? le::loadF32(t->bytes() + off) : 0.0f; }

// Rounds to the nearest step: from 255 to 0 at u = 0.5 the value is 127.5 and the result 128.
u8 lerpByte(u8 a, u8 b, float u) {
  const float v = static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * u;
  return static_cast<u8>(v < 0.0f ? 0.0f : v > 255.0f ? 255.0f : v + 0.5f);
}

void readColorEnv(const u8* p, VmColorEnv& e) {
  std::memcpy(e.main_light_col, p, 4);
  std::memcpy(e.sub_light_col, p + 4, 4);
  std::memcpy(e.ambient_col, p + 8, 4);
  std::memcpy(e.fog_col, p + 12, 4);
  e.fog_far = le::loadF32(p + 16);
  e.fog_near = le::loadF32(p + 20);
  e.light_power = le::loadF32(p + 24);
  e.padding = le::loadS32(p + 28);
}

void readWorldEnv(const u8* p, VmWorldEnv& e) {
  std::memcpy(e.back_col, p, 4);
  e.focus_far = le::loadF32(p + 4);
  e.focus_near = le::loadF32(p + 8);
  e.clip_range = le::loadF32(p + 12);
  e.focus_far_num = p[16];
  e.focus_near_num = p[17];
  e.sphere_div_v_num = p[18];
  e.padding = p[19];
  std::memcpy(e.effect_ambient_col, p + 20, 4);
  e.zone_sound_res = le::load32(p + 24);
  e.sphere_r = le::loadF32(p + 28);
  std::memcpy(e.sphere_col, p + 32, 32);
  for (int i = 0; i < 8; ++i) e.sphere_div_h_pos[i] = le::loadF32(p + 64 + 4 * i);
}

// A Weather resource's stored set: flags, point lights, the two colour environments and the
// world environment.
void readWeather(const u8* p, VmWeather& w) {
  // The stored set spans 172 bytes: 12 of flags and light words, two colour environments of 32
  // each, and a world environment of 96.
  w.flags = le::load32(p);
  w.point_light_num = le::load32(p + 4);
  w.point_light_tbl = le::load32(p + 8);
  readColorEnv(p + 12, w.chara_color_env);
  readColorEnv(p + 44, w.bg_color_env);
  readWorldEnv(p + 76, w.world_env);
}

QeEffectActorHooks g_actor_hooks;

}  // namespace

// Replaces the whole set without merging, so a caller that wants to change one hook must pass the
// others along.
void QeSetEffectActorHooks(const QeEffectActorHooks& hooks) { g_actor_hooks = hooks; }
const QeEffectActorHooks& QeGetEffectActorHooks() { return g_actor_hooks; }

// ---- The schedule resource --------------------------------------------------------------------

QeScheduler::QeScheduler() { SetType(Scheduler); }

QeScheduler::~QeScheduler() {
  // Tasks go first, because their destructor still walks this schedule's tags to run Leave on
  // them.
  KillAll();
  if (IsExtracted()) QeResource::Close();
}

void QeScheduler::ConstructFromData(const QeResourceHeader* p) {
  QeResource::ConstructFromData(p);
  // This word is passed on to every task in its constructor.
  if (GetDataSize() >= kHeaderBytes) attach_data.word = le::load32(static_cast<u8*>(GetData()) + 8);
}

// The header keeps the flags at byte 0, the total length at 4 and the attach word at 8. A payload
// too short for the flags or the length reads as 0.
u32 QeScheduler::GetFlags() const {
  const QeResource* r = this;
  return const_cast<QeResource*>(r)->GetDataSize() >= 4 ? le::load32(const_cast<QeResource*>(r)->GetData()) : 0;
}

s32 QeScheduler::GetTotalFrame() const {
  QeResource* r = const_cast<QeScheduler*>(this);
  return r->GetDataSize() >= 8 ? le::loadS32(static_cast<u8*>(r->GetData()) + 4) : 0;
}

// The terminator itself is returned once before null, so loops over the list also see a tag of
// code 0 and must do nothing harmful with it. A size of 0 words would give the same tag again
// without end, hence the test.
QeCodeTag* QeScheduler::NextTag(QeCodeTag* t) {
  if (!t || t->code() == 0) return nullptr;
  const u32 words = t->size();
  const u8* n = t->bytes() + 4 * words;
  if (words == 0 || n + 4 > limit_) return nullptr;
  return QeCodeTag::At(const_cast<u8*>(n));
}

void QeScheduler::Open() {
  // Cleared first, so that the early return below leaves a schedule whose tag walks find nothing.
  tags_ = nullptr;
  const u32 size = GetDataSize();
  u8* data = static_cast<u8*>(GetData());
  if (size < kHeaderBytes + 4) {
    WarningPrintf("Scheduler[%s]: payload of %u bytes is shorter than its header; not run\n", GetNameStr(), size);
    return;
  }
  // The list must end inside the payload; a broken tag ends it (reported once).
  u32 off = kHeaderBytes;
  for (;;) {
    QeCodeTag* t = QeCodeTag::At(data + off);
    if (t->code() == 0) break;
    const u32 words = t->size();
    // The extra 4 bytes keep room for the next tag word, which the loop reads without a further
    // check. With a payload of 100 bytes and a tag at 80, 4 words just fit (80 + 16 + 4) and 5 do
    // not.
    if (words < kTagWords || off + 4 * words + 4 > size) {
      WarningPrintf("Scheduler[%s]: its list breaks off at byte %u (%s); the list ends there\n", GetNameStr(), off,
                    words < kTagWords ? "a tag too short for its times" : "a tag runs past the payload");
      // Written into the payload itself, so later walks through NextTag stop at the same place.
      t->setWord(0x100u);
      break;
    }
    off += 4 * words;
  }
  tags_ = QeCodeTag::At(data + kHeaderBytes);
  limit_ = data + size;
  // Reference slots are this program's: resolved now against the schedule's own file.
  for (QeCodeTag* t = tags_; t; t = NextTag(t)) {
    const u32 c = t->code();
    if ((c == SchGenerate || c == SchKillGenerate) && has(t, kOp2 + 4)) {
      QeResource* g = FindResource(Generater, opU32(t, kOp0));
      // The slot holds a 32-bit address that Ref turns back into a pointer. A generator that is
      // missing or of another kind leaves 0, and Enter then passes over the tag.
      le::store32(t->bytes() + kOp2, g && g->IsKindOf(&QeGenerater::classQeGenerater) ? ee::addr(g) : 0u);
    } else if (c == SchDefaultWeather && has(t, kOp1 + 4)) {
      QeResource* w = FindResource(Weather, opU32(t, kOp0));
      le::store32(t->bytes() + kOp1, w ? ee::addr(w) : 0u);
    }
  }
  // Must come before Execute, as StartInit reads the total. A positive stored total is kept, even
  // where the tags run longer.
  if (GetTotalFrame() <= 0) CalcTotalFrame();
  // A looping schedule starts by itself on opening, without actors or status.
  if (IsLoop()) Execute(nullptr, nullptr, 0, nullptr);
}

void QeScheduler::Close() {
  // The tasks must end while tags_ still stands: with the list gone, their destructors would find
  // no tag to leave, and a running focus or fade would stay on.
  KillAll();
  tags_ = nullptr;
  QeResource::Close();
}

int QeScheduler::CalcTotalFrame() {
  // Starting from 1 keeps the total fit for the divisions and the remainder taken with it. Tags at
  // 30 with length 20 and at 45 with length 0 give 50; a negative length counts as 0.
  s32 total = 1;
  for (QeCodeTag* t = tags_; t; t = NextTag(t)) {
    // Start and length are outside input: their sum is kept within the signed word.
    const s64 end = s64{startOf(t)} + (lengthOf(t) > 0 ? lengthOf(t) : 0);
    if (end > total) total = end > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<s32>(end);
  }
  if (GetDataSize() >= 8) le::store32(static_cast<u8*>(GetData()) + 4, static_cast<u32>(total));
  return total;
}

QeSchedulerTask* QeScheduler::Execute(VmAttachActor* caster_actor, VmAttachActor* target_actor, u32 flags,
                                      CVmSchStatus* st) {
  // Execute takes over the caller's reference to st on every path: it is released here when
  // nothing starts, otherwise by the task's destructor.
  if (!IsUsable()) {
    if (st) st->Release();
    return nullptr;
  }
  QeSchedulerTask* task = new QeSchedulerTask(this, caster_actor, target_actor, st);
  if (!task) {
    ErrPrintf("Scheduler[%s]: no memory for its task\n", GetNameStr());
    if (st) st->Release();
    return nullptr;
  }
  // No tag has run yet on return; the first OnMove or Step does that.
  task->StartInit(flags);
  return task;
}

QeSchedulerTask* QeScheduler::OffsetExecute(VmAttachActor* actor, int frames) {
  QeSchedulerTask* task = Execute(actor, actor, 0, nullptr);
  // Everything up to `frames` is caught up at once: for a schedule starting at frame 0, a tag at
  // 10 has been entered by the time OffsetExecute(actor, 30) returns.
  if (task && frames > 0) task->Step(static_cast<float>(frames));
  return task;
}

void QeScheduler::Kill(VmAttachActor* caster_actor, VmAttachActor* target_actor) {
  for (QeSchedulerTask* t = QeSchedulerTask::top_task; t;) {
    QeSchedulerTask* n = t->next_task;
    // Both actors must match. Null is no wildcard: it matches a task that has no such actor, like
    // the loops Open starts.
    if (t->document == this && t->GetCaster() == caster_actor && t->GetTarget() == target_actor) {
      delete t;
      // The destructor calls the finish callback, which may itself end tasks, so the saved next
      // pointer may no longer be valid.
      n = QeSchedulerTask::top_task;  // the list changed: walk again
    }
    t = n;
  }
}

void QeScheduler::KillAll() {
  for (QeSchedulerTask* t = QeSchedulerTask::top_task; t;) {
    QeSchedulerTask* n = t->next_task;
    if (t->document == this) {
      delete t;
      n = QeSchedulerTask::top_task;
    }
    t = n;
  }
}

int QeScheduler::IsMoving(VmAttachActor* caster_actor, VmAttachActor* target_actor) {
  for (QeSchedulerTask* t = QeSchedulerTask::top_task; t; t = t->next_task)
    if (t->document == this && t->GetCaster() == caster_actor && t->GetTarget() == target_actor) return 1;
  return 0;
}

void QeScheduler::CatchDirectActorRenamed(const char* old_name, const char* new_name) {
  if (!old_name || !new_name) return;
  // Names are compared as four bytes padded with zeros; characters beyond the fourth do not count.
  // The payload is changed in place, so tasks already running use the new name when they reach the
  // tag.
  u8 o[4] = {}, n[4] = {};
  for (int i = 0; i < 4 && old_name[i]; ++i) o[i] = static_cast<u8>(old_name[i]);
  for (int i = 0; i < 4 && new_name[i]; ++i) n[i] = static_cast<u8>(new_name[i]);
  for (QeCodeTag* t = tags_; t; t = NextTag(t)) {
    if (t->code() != SchMotion || !has(t, kOp0 + 4)) continue;
    if (std::memcmp(t->bytes() + kOp0, o, 4) == 0) std::memcpy(t->bytes() + kOp0, n, 4);
  }
}

void QeScheduler::SetFirstIdleCode(QeResource* schedule, int code) {
  if (!schedule || !schedule->IsKindOf(&classQeScheduler)) return;
  QeScheduler* s = static_cast<QeScheduler*>(schedule);
  // An empty list begins with its terminator, which must keep code 0 or the walks would run on
  // past it.
  if (s->tags_ && s->tags_->code() != 0) s->tags_->setCode(static_cast<u32>(code));
}

void QeScheduler::SysInit() {
  // Pointers are dropped here without deleting tasks or freeing the picture, so this belongs
  // before the first Execute.
  QeSchedulerTask::top_task = nullptr;
  enable_change_focus = 0;
  overrap_ratio = 0.0f;
  overrap_image = nullptr;
  overrap_image_size = 0;
}

// ---- Tasks ------------------------------------------------------------------------------------------

QeSchedulerTask::QeSchedulerTask(QeScheduler* doc, VmAttachActor* caster_actor, VmAttachActor* target_actor,
                                 CVmSchStatus* st)
    : document(doc), status(st) {
  attach_data = doc->attach_data;
  builder = doc;
  SetCaster(caster_actor);
  SetTarget(target_actor);
  // New tasks go to the head, so a walk already past it does not meet a task started on the way.
  next_task = top_task;
  top_task = this;
}

void QeSchedulerTask::KillAll() {
  while (top_task) delete top_task;
}

QeSchedulerTask::~QeSchedulerTask() {
  // Unlinked before anything else, so that the finish callback below cannot find this task in the
  // list. KillAll also relies on this to move top_task on.
  for (QeSchedulerTask** link = &top_task; *link; link = &(*link)->next_task) {
    if (*link == this) {
      *link = next_task;
      break;
    }
  }
  // A focus, fade or cross-fade this task left running ends with it.
  if (started) {
    for (QeCodeTag* t = document->GetTags(); t; t = document->NextTag(t)) {
      const float s = static_cast<float>(startOf(t));
      const float e = s + static_cast<float>(lengthOf(t));
      // The range stops short of e because RunStretch has already left the tag at that frame. A
      // fade from 10 to 30 cut off at 15 jumps to its final colour.
      if (lengthOf(t) > 0 && frame >= s && frame < e) Leave(t);
    }
  }
  if (finish) finish(this, finish_arg);
  if (status) status->Release();
  status = nullptr;
}

void QeSchedulerTask::StartInit(u32 flags) {
  is_loop = document->IsLoop() ? 1 : 0;
  const s32 total = document->GetTotalFrame();
  rate = 1.0f;
  if (flags == 1) is_mark = 1;
  if (flags > 1 && total > 0) rate = static_cast<float>(flags) / static_cast<float>(total);
  frame = 0.0f;
  if (document->IsGameTime()) {
    // Puts the task in step with the game clock whenever it is started: at tick 250 a total of 60
    // gives frame 10.
    const s32 t = VmDateTime::current_time.tick_count;
    frame = static_cast<float>(total > 0 ? t % total : t);
  }
}

int QeSchedulerTask::OnDeleteCaster() {
  // The task is gone after this, as when OnMove returns 1; nothing may touch its members any more.
  delete this;
  return 1;
}

int QeSchedulerTask::OnDeleteTarget() {
  delete this;
  return 1;
}

VmAttachActor* QeSchedulerTask::ActorOf(u32 who) {
  if (who == kCaster) return GetCaster();
  if (who == kTarget) return GetTarget();
  if (who == kNoActor) return nullptr;
  // Any other value is the four-byte name of an actor, the one CatchDirectActorRenamed keeps up to
  // date.
  return g_actor_hooks.find_direct_actor(who);
}

QeResource* QeSchedulerTask::Ref(QeCodeTag* t, RES_TYPE type) {
  // Generator tags use operand 1 for the actor, so their resolved address sits in operand 2; the
  // weather tag has no actor and uses operand 1.
  const int slot = type == QeResource::Weather ? kOp1 : kOp2;
  const u32 a = opU32(t, slot);
  return a ? ee::ptr<QeResource>(a) : nullptr;
}

void QeSchedulerTask::Enter(QeCodeTag* t) {
  switch (t->code()) {
    case SchGenerate: {
      QeGenerater* g = static_cast<QeGenerater*>(Ref(t, QeResource::Generater));
      if (!g) break;
      const u32 who = opU32(t, kOp1);
      // kTarget swaps the roles: the target becomes the clone's caster and the caster its target.
      // Values outside Who count as kCaster here.
      VmAttachActor* c = who == kTarget ? GetTarget() : who == kNoActor ? nullptr : GetCaster();
      VmAttachActor* tg = who == kTarget ? GetCaster() : who == kNoActor ? nullptr : GetTarget();
      QeResource* r = g->Clone();
      if (!r) break;
      QeGenerater* clone = static_cast<QeGenerater*>(r);
      clone->SetCaster(c);
      clone->SetTarget(tg);
      clone->builder = static_cast<QeTask*>(this);
      clone->AddRef();
      clone->Activate();
      if (!clone->is_active()) clone->SubRef();  // it cannot run: the clone goes at once
      break;
    }
    case SchKillGenerate: {
      QeGenerater* g = static_cast<QeGenerater*>(Ref(t, QeResource::Generater));
      if (!g) break;
      const u32 who = opU32(t, kOp1);
      // The same mapping as for SchGenerate, so a kill tag with the same actor operand names the
      // pair that was given to the clones.
      VmAttachActor* c = who == kTarget ? GetTarget() : who == kNoActor ? nullptr : GetCaster();
      VmAttachActor* tg = who == kTarget ? GetCaster() : who == kNoActor ? nullptr : GetTarget();
      g->DeleteClone(c, tg, 0, nullptr);
      break;
    }
    case SchWeather:
      if (VmArea* a = VmArea::GetHead())
        a->SetWeather(opU32(t, kOp0), VmDateTime::current_time, VmDateTime(static_cast<int>(opU32(t, kOp1))));
      break;
    case SchDefaultWeather: {
      QeResource* w = Ref(t, QeResource::Weather);
      if (!w || w->GetDataSize() < sizeof(VmWeather)) break;
      VmWeather v;
      readWeather(static_cast<const u8*>(w->GetData()), v);
      VmWeather::SetDefault(&v);
      break;
    }
    case SchFocus:
      // Leave switches this off, and it runs only for tags with a length above 0, so a focus tag
      // needs one to end.
      enable_change_focus = 1;
      sch_focus_far = opF32(t, kOp0);
      sch_focus_far_num = static_cast<s32>(opU32(t, kOp1));
      sch_focus_near = opF32(t, kOp2);
      sch_focus_near_num = static_cast<s32>(opU32(t, kOp3));
      break;
    case SchScreenFade:
      // Shows the first colour at once, as RunStretch calls During only for tags with a length.
      During(t, 0.0f);
      break;
    case SchCrossFade:
      // The picture comes from the renderer's capture when it has one; the ratio runs
      // either way.
      overrap_ratio = 1.0f;
      break;
    case SchSound: {
      // Looked up on entry, as sound tags have no slot that Open resolves. A missing bank or one
      // of another kind plays nothing.
      QeResource* r = document->FindResource(QeResource::Sep, opU32(t, kOp0));
      if (r && r->IsKindOf(&QeSepRes::classQeSepRes))
        QeSepSound::Play(static_cast<QeSepRes*>(r), static_cast<int>(opU32(t, kOp2)),
                         static_cast<int>(opU32(t, kOp1)));
      break;
    }
    case SchPutMessage:
      // Kinds above REACT_MES count as 0, the normal message. A task without a status prints
      // nothing.
      if (status) status->PutMessageSP(static_cast<RESULT_MES_TYPE>(opU32(t, kOp0) <= REACT_MES ? opU32(t, kOp0) : 0));
      break;
    case SchCameraShake:
      // The length is handed over here because During and Leave do nothing for a shake.
      g_actor_hooks.camera_shake(opF32(t, kOp0), lengthOf(t));
      break;
    case SchMotion:
      if (VmAttachActor* a = ActorOf(opU32(t, kOp0))) g_actor_hooks.request_motion(a, opU32(t, kOp1), opU32(t, kOp2));
      break;
    default: break;
  }
}

void QeSchedulerTask::During(QeCodeTag* t, float u) {
  if (u < 0.0f) u = 0.0f;
  if (u > 1.0f) u = 1.0f;
  switch (t->code()) {
    case SchScreenFade: {
      u8 from[4], to[4];
      le::store32(from, opU32(t, kOp0));
      le::store32(to, opU32(t, kOp1));
      // Each byte is blended by itself, in the order the operand words have in the payload.
      for (int i = 0; i < 4; ++i) qedb.screen_color[i] = lerpByte(from[i], to[i], u);
      break;
    }
    case SchCrossFade: overrap_ratio = 1.0f - u; break;
    default: break;
  }
}

void QeSchedulerTask::Leave(QeCodeTag* t) {
  switch (t->code()) {
    case SchFocus: enable_change_focus = 0; break;
    // A long step can jump over the last During: going from 25 to 40 across a fade from 10 to 30
    // reaches only Leave, which sets the end colour exactly.
    case SchScreenFade: During(t, 1.0f); break;
    case SchCrossFade:
      overrap_ratio = 0.0f;
      if (overrap_image) QeFreeMem(overrap_image);
      overrap_image = nullptr;
      overrap_image_size = 0;
      break;
    default: break;
  }
}

void QeSchedulerTask::RunStretch(float from, float to, bool first) {
  // Tags are handled in list order, not by time: one listed earlier is entered, and perhaps left,
  // before the next is looked at, even if it starts later.
  for (QeCodeTag* t = document->GetTags(); t; t = document->NextTag(t)) {
    const float s = static_cast<float>(startOf(t));
    const s32 len = lengthOf(t);
    const float e = s + static_cast<float>(len > 0 ? len : 0);
    // A stretch leaves out its start and includes its end, so neighbouring stretches enter a tag
    // once: after 0 to 10, a tag at 10 is not entered again by 10 to 20. `first` also takes in the
    // start frame.
    const bool enters = (first ? s >= from : s > from) && s <= to;
    if (enters) Enter(t);
    if (len > 0) {
      // A tag already under way when a game-time task starts in mid-round is not entered, but s <=
      // from still lets During run for it.
      if (to >= s && to < e && (enters || s <= from)) During(t, (to - s) / static_cast<float>(len));
      if (e > from && e <= to && (enters || s <= from)) Leave(t);
    }
  }
}

void QeSchedulerTask::Step(float to) {
  const float total = static_cast<float>(document->GetTotalFrame() > 0 ? document->GetTotalFrame() : 1);
  const bool first = started == 0;
  started = 1;
  float from = frame;
  // A looping task runs the rest of a round and starts the next from frame 0.
  int rounds = 0;
  while (is_loop && to >= total && rounds < 64) {
    // With a total of 60, going from 50 to 130 runs 50 to 60, then 0 to 60, then 0 to 10, and the
    // clock ends at 10.
    RunStretch(from, total, first && rounds == 0);
    from = 0.0f;
    to -= total;
    ++rounds;
    // Enters the tags at frame 0, which the next stretch, starting at 0, would leave out.
    RunStretch(0.0f, 0.0f, true);
  }
  if (rounds == 64) to = 0.0f;  // a long catch-up of a short loop: start afresh
  RunStretch(from, to, first && rounds == 0);
  frame = to;
}

int QeSchedulerTask::OnMove() {
  if (!document || !document->IsUsable()) {
    delete this;
    return 1;
  }
  // The load-process hold: the clock stands at the tag while loads are pending.
  for (QeCodeTag* t = document->GetTags(); t; t = document->NextTag(t)) {
    // The step that passes the tag is still completed: with the tag at 30, a clock going from 28
    // to 33 is held at 33. Loads that turn up later hold it again.
    if (t->code() == IdleLoadProcMagic && static_cast<float>(startOf(t)) <= frame &&
        QeLoadResourceTask::head != nullptr) {
      return 0;
    }
  }
  // Game time moves by clock ticks, so rate has no effect on it.
  float d = document->IsGameTime() ? static_cast<float>(VmDateTime::delta_tick_count)
                                   : rate * static_cast<float>(neck);
  if (!started) d = 0.0f;  // the first step runs the tags at the start frame
  Step(frame + d);
  const float total = static_cast<float>(document->GetTotalFrame());
  // Step has by now run the stretch including the last frame, so tags ending exactly at the total
  // have had their Leave.
  if (!is_loop && frame >= total) {
    delete this;
    return 1;
  }
  return 0;
}

// ---- Starts that wait for their file ---------------------------------------------------------------

namespace {

// One pending start: linked into its actors' chains so that their end cancels it.
class PendingStart : public QeAttachments {
 public:
  int OnDeleteCaster() override {
    // Marked, not cleared: the slot number is already with the load, and a slot freed early could
    // be taken by another start, which would then receive this file's callback.
    cancelled = true;
    return 0;
  }
  int OnDeleteTarget() override {
    cancelled = true;
    return 0;
  }
  int file = 0;
  u32 id = 0;
  u32 flags = 0;
  bool live = false;
  bool cancelled = false;
  bool done = false;
};

constexpr int kMaxPending = 32;
PendingStart g_pending[kMaxPending];

void clearPending(PendingStart& p) {
  // Lets go of the actors too, so that their end no longer reaches a free slot.
  p.SetCaster(nullptr);
  p.SetTarget(nullptr);
  p.live = false;
  p.cancelled = false;
  p.done = false;
}

void startLoaded(QeResourceFile* f, unsigned int slot, char ok) {
  if (slot >= static_cast<unsigned>(kMaxPending)) return;
  PendingStart& p = g_pending[slot];
  if (!p.live) return;
  p.done = true;
  if (!f || !ok) {
    ErrPrintf("LoadStartScheduler: file %d did not load\n", p.file);
    clearPending(p);
    return;
  }
  // The file is kept by one reference, marked as loaded for schedules, which the heap's
  // clean-up may take back once nothing else holds it.
  if (f->Dir()->isLoadScheduler()) {
    // One reference per file is kept: three starts of the same file leave one, since the later two
    // find the mark and give theirs back. Cancelled starts go through this as well.
    f->SubRef(1);
  } else {
    f->Dir()->setLoadScheduler(true);
  }
  if (!p.cancelled) {
    QeResource* r = f->FindResource(QeResource::Scheduler, p.id);
    if (r && r->IsKindOf(&QeScheduler::classQeScheduler)) {
      static_cast<QeScheduler*>(r)->Execute(p.GetCaster(), p.GetTarget(), p.flags, nullptr);
    } else {
      char idtext[5];
      le::store32(idtext, p.id);
      idtext[4] = 0;
      WarningPrintf("LoadStartScheduler: file %d has no schedule %s\n", p.file, idtext);
    }
  }
  clearPending(p);
}

}  // namespace

void LoadStartScheduler(int file, u32 id, VmAttachActor* caster_actor, VmAttachActor* target_actor, u32 flags) {
  int slot = -1;
  for (int i = 0; i < kMaxPending; ++i) {
    if (!g_pending[i].live) {
      slot = i;
      break;
    }
  }
  if (slot < 0) {
    ErrPrintf("LoadStartScheduler: too many schedules waiting for their files\n");
    return;
  }
  PendingStart& p = g_pending[slot];
  p.file = file;
  p.id = id;
  p.flags = flags;
  p.live = true;
  p.cancelled = false;
  p.done = false;
  p.SetCaster(caster_actor);
  p.SetTarget(target_actor);
  // The slot is filled in completely before this call, so startLoaded finds what it needs even if
  // it runs before the call returns.
  QeResourceFile::ReferenceRead(caster_actor, target_actor, file, nullptr, startLoaded, static_cast<unsigned>(slot), 0);
  // A refused load never calls back.
  if (p.live && !p.done && !QeResourceFile::FindFile(static_cast<u32>(file))) clearPending(p);
}

namespace {
bool samePending(const PendingStart& p, int file, u32 id, VmAttachActor* c, VmAttachActor* t) {
  // A cancelled start no longer counts, though its slot stays taken until the file arrives.
  return p.live && !p.cancelled && p.file == file && p.id == id && p.GetCaster() == c && p.GetTarget() == t;
}
QeScheduler* loadedSchedule(int file, u32 id) {
  QeResourceFile* f = QeResourceFile::FindFile(static_cast<u32>(file));
  if (!f || !f->IsReadDone()) return nullptr;
  QeResource* r = f->FindResource(QeResource::Scheduler, id);
  return r && r->IsKindOf(&QeScheduler::classQeScheduler) ? static_cast<QeScheduler*>(r) : nullptr;
}
}  // namespace

void KillScheduler(int file, u32 id, VmAttachActor* caster_actor, VmAttachActor* target_actor) {
  // The same start may wait in several slots, so the loop marks every match instead of stopping at
  // the first.
  for (PendingStart& p : g_pending)
    if (samePending(p, file, id, caster_actor, target_actor)) p.cancelled = true;
  if (QeScheduler* s = loadedSchedule(file, id)) s->Kill(caster_actor, target_actor);
}

char IsMovingScheduler(int file, u32 id, VmAttachActor* caster_actor, VmAttachActor* target_actor) {
  // A start still waiting for its file counts as moving, so a caller waiting for the end does not
  // take it as over before it has begun.
  for (const PendingStart& p : g_pending)
    if (samePending(p, file, id, caster_actor, target_actor)) return 1;
  QeScheduler* s = loadedSchedule(file, id);
  return s && s->IsMoving(caster_actor, target_actor) ? 1 : 0;
}
