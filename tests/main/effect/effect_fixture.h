// Effect tests: the resource fixture with the effects installed, and images of effect
// resources written by the data tools.
#pragma once

#include "main/effect/effect.h"
#include "main/effect/elem.h"
#include "main/render/db.h"
#include "main/render/sort_elem.h"
#include "tests/main/core/res_fixture.h"
#include "tests/main/effect/actor_hooks_fixture.h"
#include "tools/datapack/effect.h"

namespace efftest {

using namespace restest;

// One tag of a test list: its code, the work slot it names (a word index into each
// element's work area) and its operand words.
struct Tag {
  u32 code;
  u32 work = 0;
  std::vector<u32> ops = {};
};

// The tags as one code-tag list with its end tag.
inline std::vector<u8> tagList(const std::vector<Tag>& tags) {
  datapack::TagList l;
  for (const Tag& t : tags) l.slotTag(t.code, t.work, t.ops);
  return l.bytes();
}

// Float operands as their words.
inline std::vector<u32> floats(std::initializer_list<float> v) {
  std::vector<u32> out;
  for (float f : v) out.push_back(datapack::f32word(f));
  return out;
}

// The warnings and errors printed to the message log since the last clear.
inline std::string& logged() {
  static std::string s;
  return s;
}

// Runs body on the full heaps with the effect classes installed and no task running.
inline void withEffects(const std::function<void()>& body) {
  restest::run([&] {
    logged().clear();
    const QeDiagHooks saved = QeGetDiagHooks();
    const u8 saved_print = enable_msglog_print;
    QeDiagHooks d = saved;
    d.add_line = [](const char* line, const DU_DATAHEDDER&) { logged() += line; };
    QeSetDiagHooks(d);
    enable_msglog_print = 1;
    const ActorHooks actors;  // what the test did not install of the actors answers neutrally
    QeEffectInstall();
    QeGenerater::SysInit();
    QeScheduler::SysInit();
    neck = 1;
    qedb.neck = 1;  // one frame period a frame, whatever an earlier test left
    body();
    // Every element ends with its file: none may outlive the heaps it lives in.
    EXPECT_EQ(QeSortElem::top, nullptr) << "elements outlive the test";
    QeSortElem::top = QeSortElem::top2 = nullptr;
    QeSortElem::current_execute = QeSortElem::next_execute = nullptr;
    QeSchedulerTask::KillAll();
    QeScheduler::SysInit();
    QeSetResEffectHooks({});
    QeSetDiagHooks(saved);
    enable_msglog_print = saved_print;
  });
}

// One frame of the task list.
inline void frame() { QeTask::SysIdle(); }

inline QeResource* find(QeResourceFile* f, u32 type, const char* id) {
  return f->FindResourceMine(static_cast<RES_TYPE>(type), resName(id));
}

// Kills the file's elements (each holds the file) and releases it.
inline void close(QeResourceFile* f) {
  f->KillAllGenerater();
  f->Release();
}

// The generator of that id anywhere under the file (nested directories included).
inline QeGenerater* generater(QeResourceFile* f, const char* id) {
  return static_cast<QeGenerater*>(f->FindResourceUnder(QeResource::Generater, resName(id)));
}

// The generator's living elements.
inline int elements(QeGenerater* g) {
  int n = 0;
  for (QeElem* e = g->childs; e; e = e->family_next) ++n;
  return n;
}

// Whether the generator is in the active list.
inline bool running(QeGenerater* g) {
  for (QeGenerater* a = QeGenerater::top; a; a = a->next)
    if (a == g) return true;
  return false;
}

}  // namespace efftest
