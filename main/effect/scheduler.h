// Action schedules: resources of type Scheduler holding a timed list of tags that start
// effects, change the weather, the depth of field and the screen, play sounds, print battle
// messages, shake the camera and move actors. A schedule runs as a task (QeSchedulerTask)
// for one caster and target; its clock advances each frame by the frame's length times the
// task's rate, or by the game ticks the calendar moved for a schedule on game time.
//
// Chunk payload: flags (is_loop bit 0, game time bit 1), total_frame (0: the end of the last
// tag), the attach word, a reserved word, then the tags: tag word, start frame, length, then
// the code's operands; code 0 ends the list. docs/schedules.md.
#pragma once

#include "main/core/core.h"
#include "main/effect/code_tag.h"
#include "main/effect/sch_status.h"

class QeSchedulerTask;

class QeScheduler : public QeEditEnableResource, public QeAttachments {
 public:
  static const QeRuntimeClass classQeScheduler;
  const QeRuntimeClass* GetRuntimeClass() const override;

  static constexpr u32 kFlagLoop = 1u << 0;
  static constexpr u32 kFlagGameTime = 1u << 1;
  static constexpr u32 kHeaderBytes = 16;  // flags, total_frame, attach word, reserved
  static constexpr u32 kTagWords = 3;      // tag word, start frame, length

  QeScheduler();
  ~QeScheduler() override;
  void ConstructFromData(const QeResourceHeader* p) override;
  // Checks the list, computes the total when none is stored, and starts a looping schedule
  // at once (no caster, no target).
  void Open() override;
  // Ends every task of the schedule.
  void Close() override;
  QeObject* GetQeObject() override { return static_cast<QeResource*>(this); }

  // Starts a task on caster and target (either may be null) and returns it; null when the
  // schedule cannot run (its list was refused) or there is no memory, and the status is
  // released then. flags: 0 the normal rate; 1 the normal rate and the task marked;
  // n > 1 the rate n / total_frame. The task owns `status` from then on.
  QeSchedulerTask* Execute(VmAttachActor* caster, VmAttachActor* target, u32 flags, CVmSchStatus* status);
  QeSchedulerTask* Execute(u32 flags, CVmSchStatus* status) { return Execute(nullptr, nullptr, flags, status); }
  // Starts it on an actor (caster and target) as if it had run `frames` frames already.
  QeSchedulerTask* OffsetExecute(VmAttachActor* actor, int frames);
  void Kill(VmAttachActor* caster, VmAttachActor* target);
  void KillAll();
  int IsMoving(VmAttachActor* caster, VmAttachActor* target);
  // The end of the last tag (at least 1), stored as total_frame.
  int CalcTotalFrame();
  // A direct actor named old_name in the motion tags is named new_name from now on.
  void CatchDirectActorRenamed(const char* old_name, const char* new_name);

  u32 GetFlags() const;
  bool IsLoop() const { return (GetFlags() & kFlagLoop) != 0; }
  bool IsGameTime() const { return (GetFlags() & kFlagGameTime) != 0; }
  s32 GetTotalFrame() const;
  QeCodeTag* GetTags() { return tags_; }
  // The tag after t, or null at the end (or where the list broke off).
  QeCodeTag* NextTag(QeCodeTag* t);
  bool IsUsable() const { return tags_ != nullptr; }

  // Start-up: the schedule system starts empty. Tasks and the overlap image of an earlier run
  // lived in memory that run's end took with it, so they are forgotten, never deleted.
  static void SysInit();
  // Sets the code of the schedule's first tag (start-up makes the system file's "proc"
  // schedule wait for the load process with IdleLoadProcMagic).
  static void SetFirstIdleCode(QeResource* schedule, int code);

 private:
  QeCodeTag* tags_ = nullptr;
  const u8* limit_ = nullptr;
};

class QeSchedulerRes : public QeScheduler {
 public:
  static const QeRuntimeClass classQeSchedulerRes;
  const QeRuntimeClass* GetRuntimeClass() const override;
  ~QeSchedulerRes() override = default;
};

class QeSchedulerTask : public QeParentTask, public QeAttachments {
 public:
  static const QeRuntimeClass classQeSchedulerTask;
  const QeRuntimeClass* GetRuntimeClass() const override;
  using FinishFunc = void (*)(QeSchedulerTask* task, u32 arg);

  QeSchedulerTask(QeScheduler* document, VmAttachActor* caster, VmAttachActor* target, CVmSchStatus* status);
  ~QeSchedulerTask() override;
  // Deletes every task (each finish callback runs).
  static void KillAll();
  // The timing value of Execute: the rate, the mark; a game-time schedule starts at the
  // current time of day.
  void StartInit(u32 flags);
  int OnMove() override;
  // The actors go: the task ends with them.
  int OnDeleteCaster() override;
  int OnDeleteTarget() override;
  QeObject* GetQeObject() override { return static_cast<QeTask*>(this); }
  // Runs the tags of the stretch (from, to] (from included on the first step).
  void Step(float to);
  void SetFinish(FinishFunc f, u32 arg) {
    finish = f;
    finish_arg = arg;
  }

  QeScheduler* document = nullptr;
  CVmSchStatus* status = nullptr;
  FinishFunc finish = nullptr;
  u32 finish_arg = 0;
  float rate = 1.0f;   // schedule frames per frame period
  float frame = 0.0f;  // the schedule's clock
  u8 is_loop = 0;
  u8 is_mark = 0;
  u8 is_ship_scheduler = 0;
  u8 started = 0;
  u16 dam_value = 0;
  u32 dam_value_color = 0;

  QeSchedulerTask* next_task = nullptr;  // every running task, newest first
  static QeSchedulerTask* top_task;

 private:
  void RunStretch(float from, float to, bool first);
  void Enter(QeCodeTag* t);
  void During(QeCodeTag* t, float u);
  void Leave(QeCodeTag* t);
  QeResource* Ref(QeCodeTag* t, RES_TYPE type);
  VmAttachActor* ActorOf(u32 who);
};

// Loads data file `file` (or shares it when loaded), finds schedule `id` in it and starts
// it on caster and target with the timing value `flags` (see QeScheduler::Execute). The
// file is marked as loaded for a schedule, which lets the heap's clean-up reclaim it once
// only that mark holds it. The start waits for the load; KillScheduler before the load ends
// cancels it.
void LoadStartScheduler(int file, u32 id, VmAttachActor* caster, VmAttachActor* target, u32 flags);
void KillScheduler(int file, u32 id, VmAttachActor* caster, VmAttachActor* target);
// 1 while the file is loading for such a start, or a task of that file and id runs with
// exactly that caster and target; else 0.
char IsMovingScheduler(int file, u32 id, VmAttachActor* caster, VmAttachActor* target);

// The screen cross-fade the schedules keep and the frame loop draws: the captured picture
// (the display frame's size and format), its byte size and its opacity 0-1.
extern void* overrap_image;
extern u32 overrap_image_size;
extern float overrap_ratio;

// The depth of field a running schedule imposes on the weather blend while
// enable_change_focus is set.
extern s8 enable_change_focus;
extern float sch_focus_far;
extern s32 sch_focus_far_num;
extern float sch_focus_near;
extern s32 sch_focus_near_num;
