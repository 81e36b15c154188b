// Per-frame elements and the task tree: one global execution list that the frame loop
// walks once a frame, tolerant of tasks created, suspended, resumed or deleted from inside
// another task's OnMove.
#pragma once

#include "main/core/mcb.h"

class QeElemCore : public QeElemObject {
 public:
  static const QeRuntimeClass classQeElemCore;
  const QeRuntimeClass* GetRuntimeClass() const override;

  QeElemCore() = default;
  virtual ~QeElemCore() = default;
  virtual int OnMove() { return 0; }
  virtual void OnDraw() {}
  int Move() { return OnMove(); }

  // The block is sized for the object plus the family's pending extension.
  static void* operator new(std::size_t size) noexcept;
  static void operator delete(void* p) noexcept;
  static u32 extend_mem_size;
};

class QeParentTask;

class QeTask : public QeElemCore {
 public:
  static const QeRuntimeClass classQeTask;
  const QeRuntimeClass* GetRuntimeClass() const override;

  QeTask();
  explicit QeTask(QeParentTask* parent);
  ~QeTask() override;

  void Suspend();
  void Resume();
  void Unlink();        // leaves the execution list
  QeTask* GetPrev();    // the task before this one in the list, or null

  static void SysInit();
  static void SysIdle();

  QeTask* next = nullptr;
  QeParentTask* parent = nullptr;
  QeTask* brother = nullptr;
  s32 suspend_cnt = 0;

  static QeTask* top;
  static QeTask* current_execute;
  static QeTask* next_execute;

 private:
  void Link();
};

class QeParentTask : public QeTask {
 public:
  static const QeRuntimeClass classQeParentTask;
  const QeRuntimeClass* GetRuntimeClass() const override;

  QeParentTask() = default;
  ~QeParentTask() override;

  void Link(QeTask* child_task);
  void Unlink(QeTask* child_task);
  void Suspend();  // the direct children, then itself
  void Resume();

  QeTask* child = nullptr;
};
