/*
 * Runs tasks from one singly linked list: SysIdle walks it and calls Move on the tasks that are
 * not suspended. Constructors link a task and destructors unlink it, so creating or deleting one
 * is enough to change the list. The statics top, current_execute and next_execute are shared by
 * all tasks; Link and Unlink adjust them, which lets the walk go on when a task alters the list.
 * QeParentTask keeps a second chain, through brother, of the children it deletes with itself.
 */
#include "main/core/task.h"

const QeRuntimeClass QeElemCore::classQeElemCore = {"QeElemCore", sizeof(QeElemCore),
                                                    &QeElemObject::classQeElemObject};
const QeRuntimeClass QeTask::classQeTask = {"QeTask", sizeof(QeTask), &QeElemCore::classQeElemCore};
const QeRuntimeClass QeParentTask::classQeParentTask = {"QeParentTask", sizeof(QeParentTask),
                                                        &QeTask::classQeTask};

const QeRuntimeClass* QeElemCore::GetRuntimeClass() const { return &classQeElemCore; }
const QeRuntimeClass* QeTask::GetRuntimeClass() const { return &classQeTask; }
const QeRuntimeClass* QeParentTask::GetRuntimeClass() const { return &classQeParentTask; }

u32 QeElemCore::extend_mem_size = 0;

__attribute__((noinline)) void* QeElemCore::operator new(std::size_t size) noexcept {
  u32 caller = QE_CALLER_POS();
  std::size_t n = size + extend_mem_size;
  QeMcbHeader* h = CreateElemMcb(n > kQeMaxRequest ? 0xFFFFFFFFu : static_cast<u32>(n),
                                 QeElemMcb::head, QeElemMcb::tail);
  // Because the operator is noexcept, a null here makes the new expression yield null without
  // running a constructor.
  if (!h) return nullptr;
  h->class_tag = kMcbTagObject;
  h->setCallAddr(caller);
  return h->body();
}

void QeElemCore::operator delete(void* p) noexcept {
  if (p) DeleteMcb(QePtr2Mcb(p));
}

QeTask* QeTask::top = nullptr;
QeTask* QeTask::current_execute = nullptr;
QeTask* QeTask::next_execute = nullptr;

QeTask::QeTask() { Link(); }

QeTask::QeTask(QeParentTask* p) {
  Link();
  parent = p;
  if (p) p->Link(this);
}

QeTask::~QeTask() {
  Unlink();
  if (parent) parent->Unlink(this);
}

void QeTask::Link() {
  // During a walk the task goes right behind the running one and becomes next_execute, so it is
  // visited in the same frame. Outside a walk it goes to the head.
  if (current_execute) {
    next = current_execute->next;
    current_execute->next = this;
    next_execute = this;
  } else {
    next = top;
    top = this;
  }
}

void QeTask::Unlink() {
  // The walk's cursor steps past this task first; otherwise SysIdle would go on with a task that
  // may already be deleted.
  if (next_execute == this) next_execute = next;
  if (current_execute == this) current_execute = nullptr;
  if (QeTask* prev = GetPrev()) {
    prev->next = next;
  } else if (top == this) {
    top = next;
  }
  next = nullptr;
}

QeTask* QeTask::GetPrev() {
  for (QeTask* t = top; t; t = t->next)
    if (t->next == this) return t;
  return nullptr;
}

void QeTask::Suspend() {
  if (suspend_cnt++ == 0) {
    Unlink();
    Link();
  }
}

void QeTask::Resume() {
  if (--suspend_cnt == 0) {
    Unlink();
    Link();
  }
}

void QeTask::SysInit() {
  top = nullptr;
  current_execute = nullptr;
  next_execute = nullptr;
}

void QeTask::SysIdle() {
  for (QeTask* t = top; t; t = next_execute) {
    current_execute = t;
    next_execute = t->next;
    if (t->suspend_cnt == 0) t->Move();
  }
  current_execute = nullptr;
}

QeParentTask::~QeParentTask() {
  while (child) delete child;  // each child's destructor leaves this list
}

void QeParentTask::Link(QeTask* c) {
  c->brother = child;
  child = c;
}

void QeParentTask::Unlink(QeTask* c) {
  for (QeTask** link = &child; *link; link = &(*link)->brother) {
    if (*link == c) {
      *link = c->brother;
      c->brother = nullptr;
      return;
    }
  }
}

void QeParentTask::Suspend() {
  // Relinking changes next but not brother, so this loop stays valid. Children of children are not
  // reached.
  for (QeTask* c = child; c; c = c->brother) c->QeTask::Suspend();
  QeTask::Suspend();
}

void QeParentTask::Resume() {
  for (QeTask* c = child; c; c = c->brother) c->QeTask::Resume();
  QeTask::Resume();
}
