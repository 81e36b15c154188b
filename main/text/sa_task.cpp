/*
 * Runs cooperative tasks in up to eight switchers, each laid out in one block of main memory
 * holding its header, task records, work area and priority index. sa_task_init or sa_task_init2
 * lays out the block, a create call fills a free record, and each main call makes one pass that
 * resumes the due tasks on their own fibers until they wait or return. The block links its parts
 * by 32-bit EE addresses, while fibers and function pointers stay in g_host under the same
 * switcher and record index. task_wait finds its caller through sa_task_wk, which names the
 * switcher at work.
 */
#include "main/text/sa_task.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "console/ee/ee.h"
#include "console/ee/fiber.h"
#include "main/core/diag.h"

SA_TASK* task_func_ofs[SA_TASK_MAX] = {};
SA_TASK_REC* sa_task_buff = nullptr;
SA_TASK_WK* sa_task_wk = nullptr;
SA_TASK_LIST* sa_task_idx = nullptr;
s32 sa_task_wk_cnt = 0;
SA_TASK* task_this = nullptr;
SA_MALLOC_FUNC sa_malloc_func = nullptr;
SA_FREE_FUNC sa_free_func = nullptr;

namespace {

using console::ee::Fiber;

constexpr int kHeadSize = 56;
constexpr int kRecSize = static_cast<int>(sizeof(SA_TASK_REC));
constexpr int kWkSize = static_cast<int>(sizeof(SA_TASK_WK));
constexpr int kHeadsSize = SA_TASK_LEVELS * static_cast<int>(sizeof(SA_TASK_LIST));
constexpr int kNodeSize = static_cast<int>(sizeof(SA_TASK_NODE));
constexpr int kFixedSize = kHeadSize + kWkSize + kHeadsSize;
// The 63 leaves room for the rounding in sa_task_block_size, so the largest accepted count still
// gives a size that fits an int.
constexpr int kMaxTasks = (0x7FFFFFFF - kFixedSize - 63) / (kRecSize + kNodeSize);

// What the host keeps of a task record: the task's function and its context and stack.
struct HostTask {
  Fiber fiber;
  SA_TASK_FUNC func = nullptr;
  SA_TASK_REC* rec = nullptr;
};
// One per switcher index, sized when the switcher is laid out (a pass allocates nothing).
std::vector<HostTask> g_host[SA_TASK_MAX];

template <class T>
T* at(u32 a) {
  return ee::ptr<T>(a);
}

// The entry functions keep these two and put them back on return, so passes nest.
struct KeepCurrent {
  // sa_task_buff and sa_task_idx are not put back and stay at the switcher installed last. That is
  // why createAt installs its own first and pass takes its arrays from t.
  SA_TASK_WK* wk = sa_task_wk;
  s32 cnt = sa_task_wk_cnt;
  ~KeepCurrent() {
    sa_task_wk = wk;
    sa_task_wk_cnt = cnt;
  }
};

void install(SA_TASK* t) {
  sa_task_buff = at<SA_TASK_REC>(t->task_buff);
  sa_task_wk = at<SA_TASK_WK>(t->task_wk);
  sa_task_idx = at<SA_TASK_LIST>(t->task_idx);
  sa_task_wk_cnt = t->task_wk_cnt;
}

// Discards the host side of a switcher: its tasks' contexts and stacks.
void forgetHost(int i) { g_host[i].clear(); }

// The host side of a record of switcher i; null when the record is not one of its records.
HostTask* hostOf(int i, const SA_TASK_REC* rec) {
  if (i < 0 || i >= SA_TASK_MAX || !task_func_ofs[i] || !rec) return nullptr;
  const SA_TASK_REC* recs = at<SA_TASK_REC>(task_func_ofs[i]->task_buff);
  std::vector<HostTask>& tasks = g_host[i];
  // The vector has one element for each record, so a record inside this range gives a valid index
  // into both.
  if (!recs || rec < recs || rec >= recs + tasks.size()) return nullptr;
  return &tasks[static_cast<std::size_t>(rec - recs)];
}

// The task start routine: the four argument words as the creator left them, then the
// function; a task that returns frees its record.
void taskStart(void* p) {
  auto* h = static_cast<HostTask*>(p);
  SA_TASK_REC* r = h->rec;
  // The words are read at the first resume, not at creation, so the creator can fill them through
  // the returned TASK_PTR until the next pass.
  h->func(r->ptr.arg0, r->ptr.arg1, r->ptr.arg2, r->ptr.arg3);
  r->resume = 0;
}

TASK_PTR* createAt(int i, SA_TASK_FUNC adr, s32 id, s32 plio) {
  SA_TASK* t = task_func_ofs[i];
  if (!t) return nullptr;
  KeepCurrent keep;
  install(t);
  if (!adr || plio < 0 || plio >= SA_TASK_LEVELS) {
    QeHostNote("sa_task: task_create with %s refused\n", adr ? "a priority outside 0-15" : "no function");
    return nullptr;
  }
  // The lowest free record is taken. This also sets the task's turn within its priority, as a pass
  // runs equals in record order.
  for (int k = 0; k < sa_task_wk_cnt; ++k) {
    SA_TASK_REC* r = &sa_task_buff[k];
    if (r->resume != 0) continue;
    HostTask* h = hostOf(i, r);
    if (!h) return nullptr;
    h->func = adr;
    // Started before the record is marked as used, so a failure leaves the record free.
    if (!h->fiber.start(taskStart, h)) {
      QeHostNote("sa_task: no stack for a task of switcher %d\n", i);
      return nullptr;
    }
    r->resume = SA_RESUME_START;
    r->id = id;
    r->plio = plio;
    // A wait of 1 reaches 0 at the first countdown. born holds the current pass number: a task
    // created during pass 7 is skipped in pass 7 and first runs in pass 8.
    r->wait = 1;
    r->born = t->loop;
    return &r->ptr;
  }
  QeHostNote("sa_task: switcher %d has no free record\n", i);
  return nullptr;
}

// One pass: rebuild the priority index, then resume every listed task whose wait runs out,
// priority 0 first and record order within a priority.
s32 pass(int i, SA_TASK* t) {
  SA_TASK_WK* wk = at<SA_TASK_WK>(t->task_wk);
  auto* heads = at<SA_TASK_LIST>(t->task_idx);
  auto* nodes = reinterpret_cast<SA_TASK_NODE*>(heads + SA_TASK_LEVELS);
  SA_TASK_REC* recs = at<SA_TASK_REC>(t->task_buff);
  for (int p = 0; p < SA_TASK_LEVELS; ++p) heads[p].first = heads[p].last = 0;
  for (int k = 0; k < t->task_wk_cnt; ++k) {
    SA_TASK_REC& r = recs[k];
    // The unsigned cast makes a negative priority fail the same test as one that is too high.
    if (r.resume == 0 || static_cast<u32>(r.plio) >= SA_TASK_LEVELS) continue;
    SA_TASK_LIST& list = heads[r.plio];
    // Node k serves record k, so building the index allocates nothing; appending at the tail keeps
    // record order.
    SA_TASK_NODE& node = nodes[k];
    node.task = ee::addr(&r);
    node.next = 0;
    const u32 a = ee::addr(&node);
    if (list.first == 0) {
      list.first = a;
    } else {
      at<SA_TASK_NODE>(list.last)->next = a;
    }
    list.last = a;
  }
  wk->visited = 0;
  wk->levels = SA_TASK_LEVELS;
  for (int p = 0; p < SA_TASK_LEVELS; ++p) {
    wk->next_head = p + 1 < SA_TASK_LEVELS ? ee::addr(&heads[p + 1]) : 0;
    for (u32 n = heads[p].first; n != 0; n = at<SA_TASK_NODE>(n)->next) {
      wk->node = n;
      // Counts listed tasks, including those still waiting or freed since the listing, so the
      // result is not the number resumed.
      ++wk->visited;
      auto* r = at<SA_TASK_REC>(at<SA_TASK_NODE>(n)->task);
      // A record freed during this pass (task_delete), or freed and taken by a task created
      // during it, is not resumed: a new task first runs in the next pass.
      if (r->resume == 0 || r->born == t->loop) continue;
      // After task_wait(3) the next two passes leave 2 and 1, and the third reaches 0 and resumes
      // the task.
      if (--r->wait != 0) continue;
      HostTask& h = g_host[i][static_cast<std::size_t>(r - recs)];
      // Non-zero only around the resume; task_wait reads it to learn which task is calling.
      wk->running = ee::addr(r);
      if (!h.fiber.resume()) {
        // Running already, or begun on another host thread.
        QeHostNote("sa_task: task %d of switcher %d cannot be resumed here\n", static_cast<int>(r - recs), i);
        // wait is 0 here and the next countdown would make it -1, missing the test for 0; with 1
        // the next pass tries again.
        r->wait = 1;
      }
      wk->running = 0;
    }
    --wk->levels;
  }
  return wk->visited;
}

s32 mainAt(int i) {
  SA_TASK* t = task_func_ofs[i];
  if (!t) return 0;
  KeepCurrent keep;
  task_this = t;
  install(t);
  // Raised before the pass, so tasks created since the last one carry an older number and can run
  // now.
  ++t->loop;
  return pass(i, t);
}

void endAt(int i) {
  SA_TASK* t = task_func_ofs[i];
  if (!t) return;
  KeepCurrent keep;
  forgetHost(i);  // suspended tasks are discarded, never resumed
  // t lies at the start of the block, so this is the pointer the allocator returned. A block laid
  // out with malloc_memory 0 stays with its owner.
  if (t->malloc_memory && sa_free_func) sa_free_func(t);
  task_func_ofs[i] = nullptr;
}

int freeIndex() {
  for (int i = 0; i < SA_TASK_MAX; ++i) {
    if (!task_func_ofs[i]) return i;
  }
  return -1;
}

}  // namespace

// n is the name suffix and i the slot the function is bound to; the two must match each other and
// the position in the tables below.
#define SA_TASK_ENTRIES(n, i)                                                    \
  s32 task_main_##n() { return mainAt(i); }                                     \
  void task_end_##n() { endAt(i); }                                             \
  TASK_PTR* task_create_##n(SA_TASK_FUNC adr, s32 id, s32 plio) { return createAt(i, adr, id, plio); }
SA_TASK_ENTRIES(00, 0)
SA_TASK_ENTRIES(01, 1)
SA_TASK_ENTRIES(02, 2)
SA_TASK_ENTRIES(03, 3)
SA_TASK_ENTRIES(04, 4)
SA_TASK_ENTRIES(05, 5)
SA_TASK_ENTRIES(06, 6)
SA_TASK_ENTRIES(07, 7)
#undef SA_TASK_ENTRIES

s32 (*const task_main_tbl[SA_TASK_MAX])() = {task_main_00, task_main_01, task_main_02, task_main_03,
                                              task_main_04, task_main_05, task_main_06, task_main_07};
void (*const task_end_tbl[SA_TASK_MAX])() = {task_end_00, task_end_01, task_end_02, task_end_03,
                                             task_end_04, task_end_05, task_end_06, task_end_07};
TASK_PTR* (*const task_create_tbl[SA_TASK_MAX])(SA_TASK_FUNC, s32, s32) = {
    task_create_00, task_create_01, task_create_02, task_create_03,
    task_create_04, task_create_05, task_create_06, task_create_07};

// ofs is read from the switcher's block, so a value outside the table gives 0 and is not used as
// an index.
s32 SA_TASK_MAIN_ENTRY::operator()() const {
  return ofs >= 0 && ofs < SA_TASK_MAX ? task_main_tbl[ofs]() : 0;
}
void SA_TASK_END_ENTRY::operator()() const {
  if (ofs >= 0 && ofs < SA_TASK_MAX) task_end_tbl[ofs]();
}
TASK_PTR* SA_TASK_CREATE_ENTRY::operator()(SA_TASK_FUNC adr, s32 id, s32 plio) const {
  return ofs >= 0 && ofs < SA_TASK_MAX ? task_create_tbl[ofs](adr, id, plio) : nullptr;
}

int sa_task_block_size(int task_cnt) {
  if (task_cnt < 0 || task_cnt > kMaxTasks) return -1;
  const int raw = kFixedSize + (kRecSize + kNodeSize) * task_cnt;
  // Rounds up to a multiple of 64: a raw size of 130 gives 193 / 64 = 3 and so 192, while 128
  // stays 128.
  return (raw + 63) / 64 * 64;
}

// Empties the table and drops the host side. Unlike endAt it does not pass blocks to sa_free_func.
void sa_task_start() {
  for (int i = 0; i < SA_TASK_MAX; ++i) {
    if (task_func_ofs[i]) forgetHost(i);
    task_func_ofs[i] = nullptr;
  }
}

// Has to come before sa_task_init, which fails without an allocator; sa_task_init2 works on the
// caller's block and needs none.
void movie_memory_func_set(SA_MALLOC_FUNC malloc_func, SA_FREE_FUNC free_func) {
  sa_malloc_func = malloc_func;
  sa_free_func = free_func;
}

SA_TASK* sa_task_init(int task_cnt) {
  const int size = sa_task_block_size(task_cnt);
  if (size < 0) {
    QeHostNote("sa_task: sa_task_init(%d) refused\n", task_cnt);
    return nullptr;
  }
  if (freeIndex() < 0) {
    QeHostNote("sa_task: eight switchers exist already\n");
    return nullptr;
  }
  void* block = sa_malloc_func ? sa_malloc_func(size) : nullptr;
  if (!block) {
    QeHostNote("sa_task: no block of %d bytes for a switcher\n", size);
    return nullptr;
  }
  SA_TASK* t = sa_task_init2(task_cnt, block, 1);
  // sa_task_init2 does not keep the block when it fails, so it goes back here.
  if (!t && sa_free_func) sa_free_func(block);
  return t;
}

SA_TASK* sa_task_init2(int task_cnt, void* task_buff, int malloc_memory) {
  const int size = sa_task_block_size(task_cnt);
  if (!task_buff || size < 0) return nullptr;
  const u32 base = ee::addr(task_buff);
  // The layout needs the block in main memory: its records and index are linked by EE address.
  if (base == 0 || base == ee::kBadAddress || !ee::resolve(base, static_cast<std::size_t>(size))) {
    QeHostNote("sa_task: a switcher's block must lie in main memory\n");
    return nullptr;
  }
  KeepCurrent keep;
  const int i = freeIndex();
  if (i < 0) return nullptr;
  auto* t = static_cast<SA_TASK*>(task_buff);
  task_func_ofs[i] = t;
  // Records start on a 16-byte boundary: 0x1038 would move up to 0x1040. Work area, list heads and
  // nodes follow without gaps, and pass relies on the nodes coming right after the heads.
  const u32 recs = (base + static_cast<u32>(offsetof(SA_TASK, buff)) + 15u) & ~15u;
  const u32 wk = recs + static_cast<u32>(kRecSize) * static_cast<u32>(task_cnt);
  t->task_func_ofs = i;
  t->task_buff = recs;
  t->task_wk = wk;
  t->task_idx = wk + static_cast<u32>(kWkSize);
  t->task_wk_cnt = task_cnt;
  t->task_create.ofs = i;
  t->task_main.ofs = i;
  t->task_end.ofs = i;
  t->loop = 0;
  t->malloc_memory = malloc_memory;
  install(t);
  // task_init_asm: every record free.
  for (int k = 0; k < task_cnt; ++k) sa_task_buff[k].resume = 0;
  std::memset(sa_task_wk, 0, sizeof(SA_TASK_WK));
  // task_wait gets from the work area to the right g_host entry by this index.
  sa_task_wk->ofs = i;
  forgetHost(i);
  g_host[i].resize(static_cast<std::size_t>(task_cnt));
  for (int k = 0; k < task_cnt; ++k) g_host[i][static_cast<std::size_t>(k)].rec = &sa_task_buff[k];
  return t;
}

void task_wait(int count) {
  SA_TASK_WK* wk = sa_task_wk;
  SA_TASK_REC* r = wk ? at<SA_TASK_REC>(wk->running) : nullptr;
  HostTask* h = wk ? hostOf(wk->ofs, r) : nullptr;
  // Comparing the fiber too refuses a call made from a different stack while a task is marked as
  // running.
  if (!h || Fiber::current() != &h->fiber) {
    QeHostNote("sa_task: task_wait outside a task\n");
    return;
  }
  if (count < 1) {
    // The pass counts down before it tests: 0 would never come round again.
    QeHostNote("sa_task: task_wait(%d) waits one pass\n", count);
    count = 1;
  }
  // Both fields are set before the suspend, because the pass carries on from there; this call
  // returns once the wait has run out.
  r->wait = count;
  r->resume = SA_RESUME_WAIT;
  h->fiber.suspend();
}

void task_delete(TASK_PTR* record) {
  // Only the mark changes: the stack is not unwound here, and a task deleting itself runs on after
  // the call. The cast needs ptr to be at the start of SA_TASK_REC.
  if (record) reinterpret_cast<SA_TASK_REC*>(record)->resume = 0;
}

s32 SPAD_CALL(void* area, int size, s32 (*func)(s32 arg), s32 arg) {
  if (!func) return 0;
  // Three 32-bit words take 12 bytes; a smaller area is left untouched. Host addresses are cut to
  // their low 32 bits.
  if (area && size >= 12) {
    const u32 words[3] = {static_cast<u32>(reinterpret_cast<std::uintptr_t>(__builtin_return_address(0))),
                          static_cast<u32>(reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0))), 0};
    std::memcpy(area, words, sizeof words);
  }
  struct Call {
    s32 (*func)(s32);
    s32 arg;
    s32 result;
  } call{func, arg, 0};
  // func gets a stack of its own and hands its result back through call, which lives in this
  // frame.
  Fiber stack;
  if (!stack.start([](void* p) {
        auto* c = static_cast<Call*>(p);
        c->result = c->func(c->arg);
      }, &call) ||
      !stack.resume()) {
    // Without a usable fiber, func runs directly on the caller's stack.
    return func(arg);
  }
  return call.result;
}
