// The cooperative task switcher: long straight-line procedures run on the main thread as
// tasks with stacks of their own. A task calls task_wait wherever the frame must go on; its
// owner runs one pass of its switcher a frame, and each pass resumes, in a fixed order (priority
// 0 first, record order within a priority), every task whose wait has run out, until each has
// yielded again or returned. Up to eight switchers exist at once; a task of one may run a pass
// of another.
//
// A switcher is one block from the allocation hook, in main memory: the head (SA_TASK), the task
// records, the switcher's save area and the priority index, laid out as the console laid them
// out. The host runs each task on a host stack of its own beside the record (docs/tasks.md).
// Nothing that owns a resource may live on a task's stack across a task_wait: a task that is
// discarded (task_end, sa_task_start, task_delete) is never unwound.
#pragma once

#include <cstddef>

#include "console/ee/types.h"

// The four argument words of a task: handed to its function when it first runs. The creator
// fills the ones the task reads; task_create does not clear them.
struct TASK_PTR {
  s32 arg0;
  s32 arg1;
  s32 arg2;
  s32 arg3;
};
static_assert(sizeof(TASK_PTR) == 16);

using SA_TASK_FUNC = void (*)(s32 arg0, s32 arg1, s32 arg2, s32 arg3);
using SA_MALLOC_FUNC = void* (*)(int size);
using SA_FREE_FUNC = void (*)(void* block);

// The head's three entries. On the console each word held the address of one of the 24 entry
// functions; here it holds the switcher's index, which names the entry of that index in its
// table, and calling the word calls that entry.
struct SA_TASK_MAIN_ENTRY {
  s32 ofs;
  s32 operator()() const;
};
struct SA_TASK_END_ENTRY {
  s32 ofs;
  void operator()() const;
};
struct SA_TASK_CREATE_ENTRY {
  s32 ofs;
  TASK_PTR* operator()(SA_TASK_FUNC adr, s32 id, s32 plio) const;
};

// The head of a switcher's block.
struct SA_TASK {
  SA_TASK_MAIN_ENTRY task_main;      // runs one pass; the number of tasks live when it began
  SA_TASK_END_ENTRY task_end;        // ends the switcher
  SA_TASK_CREATE_ENTRY task_create;  // creates a task: (function, id, priority 0-15)
  u32 task_buff;     // EE address of the first task record
  u32 task_wk;       // EE address of the save area
  u32 task_idx;      // EE address of the priority index
  s32 task_wk_cnt;   // number of task records
  s32 loop;          // passes begun
  s32 task_func_ofs; // index in the switcher table
  s32 malloc_memory; // nonzero: the block came from the hook and task_end gives it back
  u8 buff[16];       // alignment room; the records begin at the first 16-byte boundary
};
static_assert(sizeof(SA_TASK) == 56);
static_assert(offsetof(SA_TASK, task_buff) == 12 && offsetof(SA_TASK, task_wk_cnt) == 24 &&
              offsetof(SA_TASK, malloc_memory) == 36 && offsetof(SA_TASK, buff) == 40);

// A task record. The console kept the task's registers in `context` and its stack in `stack`;
// the host keeps the context and the stack beside the record and uses two words of `context`
// (docs/tasks.md). A record is free when `resume` is 0.
struct SA_TASK_REC {
  TASK_PTR ptr;       // what task_create hands back
  s32 id;             // kept, never read
  s32 plio;           // priority, 0 (first) to 15
  u32 resume;         // 0 free; SA_RESUME_START not yet run; SA_RESUME_WAIT in task_wait
  s32 born;           // the pass counter when the task was created
  u8 context[748];
  s32 wait;           // passes until the task is resumed (1: the next pass)
  u8 stack[65472];
  u8 top[64];         // above the initial stack pointer
};
static_assert(sizeof(SA_TASK_REC) == 66320);
static_assert(offsetof(SA_TASK_REC, resume) == 24 && offsetof(SA_TASK_REC, wait) == 780 &&
              offsetof(SA_TASK_REC, stack) == 784);
inline constexpr u32 SA_RESUME_START = 1;
inline constexpr u32 SA_RESUME_WAIT = 2;

// The switcher's save area: the context of the code that runs the pass (kept by the host; its
// first word names the switcher) and the pass's own state.
struct SA_TASK_WK {
  s32 ofs;            // the switcher's index
  u8 context[856];
  u32 running;        // EE address of the running record; 0 between tasks
  s32 levels;         // priority levels still to visit
  s32 visited;        // tasks visited in this pass
  u32 next_head;      // EE address of the next level's list head
  u32 node;           // EE address of the current list node
};
static_assert(sizeof(SA_TASK_WK) == 880);

// The priority index: 16 list heads, then one node per record, each a pair of 16-byte words
// (the console's 128-bit stores) of which the first 4 bytes are used.
struct SA_TASK_LIST {
  u32 first;
  u8 pad0[12];
  u32 last;
  u8 pad1[12];
};
struct SA_TASK_NODE {
  u32 task;
  u8 pad0[12];
  u32 next;
  u8 pad1[12];
};
static_assert(sizeof(SA_TASK_LIST) == 32 && sizeof(SA_TASK_NODE) == 32);
inline constexpr int SA_TASK_LEVELS = 16;
inline constexpr int SA_TASK_MAX = 8;  // switchers at once

// Bytes of a switcher's block for `task_cnt` records: 56 + 66,320 n + 880 + 512 + 32 n,
// raised to a multiple of 64; -1 for a count below 0 or one whose block would not fit an int.
int sa_task_block_size(int task_cnt);

// Clears the switcher table and frees the host stacks of the switchers it forgets; their
// blocks stay as they are.
void sa_task_start();
void movie_memory_func_set(SA_MALLOC_FUNC malloc_func, SA_FREE_FUNC free_func);
// A switcher of task_cnt records in one block from the hook; null when eight switchers exist,
// the count is negative or too large, no hook is set or the hook gives no block.
SA_TASK* sa_task_init(int task_cnt);
// A switcher laid out in the given block; null when eight exist or the block is null.
SA_TASK* sa_task_init2(int task_cnt, void* task_buff, int malloc_memory);
// Called by a task only: suspends it for `count` passes (1: the next pass). A count below 1
// waits one pass (a warning); outside a task, an error is logged and nothing happens.
void task_wait(int count);
// Marks a record free; what was suspended there is discarded.
void task_delete(TASK_PTR* record);
// Calls func(arg) on a stack of its own, keeping three words in the first 12 bytes of `area`
// (a return address, a stack pointer and a saved register, as the console did); func's result.
s32 SPAD_CALL(void* area, int size, s32 (*func)(s32 arg), s32 arg);

// The 24 entry functions and their tables (entry i works on switcher i).
s32 task_main_00();
s32 task_main_01();
s32 task_main_02();
s32 task_main_03();
s32 task_main_04();
s32 task_main_05();
s32 task_main_06();
s32 task_main_07();
void task_end_00();
void task_end_01();
void task_end_02();
void task_end_03();
void task_end_04();
void task_end_05();
void task_end_06();
void task_end_07();
TASK_PTR* task_create_00(SA_TASK_FUNC adr, s32 id, s32 plio);
TASK_PTR* task_create_01(SA_TASK_FUNC adr, s32 id, s32 plio);
TASK_PTR* task_create_02(SA_TASK_FUNC adr, s32 id, s32 plio);
TASK_PTR* task_create_03(SA_TASK_FUNC adr, s32 id, s32 plio);
TASK_PTR* task_create_04(SA_TASK_FUNC adr, s32 id, s32 plio);
TASK_PTR* task_create_05(SA_TASK_FUNC adr, s32 id, s32 plio);
TASK_PTR* task_create_06(SA_TASK_FUNC adr, s32 id, s32 plio);
TASK_PTR* task_create_07(SA_TASK_FUNC adr, s32 id, s32 plio);
extern s32 (*const task_main_tbl[SA_TASK_MAX])();
extern void (*const task_end_tbl[SA_TASK_MAX])();
extern TASK_PTR* (*const task_create_tbl[SA_TASK_MAX])(SA_TASK_FUNC adr, s32 id, s32 plio);

// The switcher table and the current-switcher variables (those of the switcher whose entry
// function is running; task_wait reads sa_task_wk alone).
extern SA_TASK* task_func_ofs[SA_TASK_MAX];
extern SA_TASK_REC* sa_task_buff;
extern SA_TASK_WK* sa_task_wk;
extern SA_TASK_LIST* sa_task_idx;
extern s32 sa_task_wk_cnt;
extern SA_TASK* task_this;
extern SA_MALLOC_FUNC sa_malloc_func;
extern SA_FREE_FUNC sa_free_func;
