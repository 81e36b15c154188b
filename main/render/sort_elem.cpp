/*
 * Keeps elements in two lists, moves them once per pass and draws them. SysDraw empties the main
 * list into the ordering table, joins the buckets again into one list with the greatest depth at
 * its head, and draws that. The depths met while filing set the bucket mapping of the next frame.
 * The second list, top2, is drawn afterwards under the default screen matrix. SysIdle shares
 * next_execute with SetNext and the destructor, so that an element may link another behind itself
 * or be destroyed while the pass runs.
 */
#include "main/render/sort_elem.h"

#include <algorithm>
#include <cstring>

#include "console/ee/ee.h"
#include "main/core/core.h"
#include "main/render/db.h"

const QeRuntimeClass QeSortElem::classQeSortElem = {"QeSortElem", sizeof(QeSortElem),
                                                    &QeElemCore::classQeElemCore};
const QeRuntimeClass* QeSortElem::GetRuntimeClass() const { return &classQeSortElem; }

QeSortElem* QeSortElem::top = nullptr;
QeSortElem* QeSortElem::top2 = nullptr;
QeSortElem* QeSortElem::current_execute = nullptr;
QeSortElem* QeSortElem::next_execute = nullptr;
int QeSortElem::instance_num = 0;

float QeSortElem::minus_min = -2000, QeSortElem::minus_max = 0, QeSortElem::minus_base = 0,
      QeSortElem::minus_base_rate = 1;
float QeSortElem::low_min = 0, QeSortElem::low_max = 300, QeSortElem::low_base = 0,
      QeSortElem::low_base_rate = 1;
float QeSortElem::mid_min = 300, QeSortElem::mid_max = 1500, QeSortElem::mid_base = 0,
      QeSortElem::mid_base_rate = 1;
float QeSortElem::high_min = 1500, QeSortElem::high_max = 16777215, QeSortElem::high_base = 0,
      QeSortElem::high_base_rate = 1;

namespace {

QeSortElemHooks g_hooks;

// One depth band: pointers to the class's range and mapping, and a reset range with min above max,
// so that the first depths filed shrink it to what was really met.
struct Band {
  float *min, *max, *base, *rate;
  float reset_min, reset_max;  // the inverted range each frame starts from
};
const Band kBands[4] = {
    {&QeSortElem::minus_min, &QeSortElem::minus_max, &QeSortElem::minus_base,
     &QeSortElem::minus_base_rate, 0.0f, -2000.0f},
    {&QeSortElem::low_min, &QeSortElem::low_max, &QeSortElem::low_base, &QeSortElem::low_base_rate,
     300.0f, 0.0f},
    {&QeSortElem::mid_min, &QeSortElem::mid_max, &QeSortElem::mid_base, &QeSortElem::mid_base_rate,
     1500.0f, 300.0f},
    {&QeSortElem::high_min, &QeSortElem::high_max, &QeSortElem::high_base,
     &QeSortElem::high_base_rate, 16777215.0f, 1500.0f},
};

// The limits are fixed, whatever range was met: 450 is in band 2. A NaN fails each comparison and
// ends in band 3.
int bandOf(float depth) {
  if (depth < 0.0f) return 0;
  if (depth < 300.0f) return 1;
  if (depth < 1500.0f) return 2;
  return 3;
}

// The ordering table: 4096 EE addresses of bucket heads, the whole scratchpad.
u32* orderingTable() { return ee::ptr<u32>(ee::kScratchpadBase, ee::kScratchpadSize / sizeof(u32)); }
// Address 0 marks an empty bucket, which is why clearing the table to zero empties it.
QeSortElem* elem(u32 a) { return a ? ee::ptr<QeSortElem>(a) : nullptr; }

// Draws one element and restores its visibility for the next frame.
void drawOne(QeSortElem* e) {
  e->OnDraw();
  e->alpha_clip = 1.0f;
}

}  // namespace

void QeSetSortElemHooks(const QeSortElemHooks& hooks) { g_hooks = hooks; }

namespace {
// A slot still at its default (sort_elem.h) was never installed.
const char* sortElemHooksGap() {
  const QeSortElemHooks start;
  return QeFirstEmptySlot({{"pre_calc_camera", g_hooks.pre_calc_camera != start.pre_calc_camera},
                           {"begin_draw", g_hooks.begin_draw != start.begin_draw},
                           {"end_draw", g_hooks.end_draw != start.end_draw}});
}
// The variable exists so that the registration runs during static initialisation.
[[maybe_unused]] const bool g_sortElemHooksListed = QeRegisterHookTable("QeSortElemHooks", sortElemHooksGap);
}  // namespace

// Only the heads are dropped. Elements still alive keep their old next and prev.
void QeSortElem::ResetClass() {
  top = top2 = current_execute = next_execute = nullptr;
  instance_num = 0;
  minus_min = -2000, minus_max = 0, low_min = 0, low_max = 300;
  mid_min = 300, mid_max = 1500, high_min = 1500, high_max = 16777215;
  for (const Band& b : kBands) *b.base = 0, *b.rate = 1;
}

QeSortElem::QeSortElem() : QeSortElem(1.0f) {}

// Compares addresses and never reads through e, so e may point to an element already destroyed.
bool QeSortElem::IsListed(const QeSortElem* e) {
  for (const QeSortElem* head : {top, top2})
    for (const QeSortElem* x = head; x; x = x->next)
      if (x == e) return true;
  return false;
}

// New elements enter at the head of the main list. One made during the move pass therefore lies
// behind the walk and waits for the next pass, unless it is linked elsewhere.
QeSortElem::QeSortElem(float clip) : alpha_clip(clip) {
  ++instance_num;
  next = top;
  prev = nullptr;
  if (top) top->prev = this;
  top = this;
}

QeSortElem::~QeSortElem() {
  // The move pass has already noted its next element; if that one is destroyed, the pass must go
  // on with the one after it.
  if (next_execute == this) next_execute = next;
  --instance_num;
  Unchain();
}

// Only the neighbours and the heads change. A head is recognised by its null prev, so each
// insertion at a head has to clear prev.
void QeSortElem::Unchain() {
  if (prev) {
    prev->next = next;
  } else if (top == this) {
    top = next;
  } else if (top2 == this) {
    top2 = next;
  }
  if (next) next->prev = prev;
}

void QeSortElem::SetNext(QeSortElem* e) {
  next = e;
  // SysIdle read the old successor before OnMove, so without this an element linked behind the
  // running one would miss the current pass.
  if (current_execute == this) next_execute = e;
}

// The old neighbours of e are not told, so e must be out of its list first. New elements start in
// the main list and need Unlink before this.
void QeSortElem::Link(QeSortElem* e) {
  if (!e || e == this) return;
  e->prev = this;
  e->next = next;
  if (next) next->prev = e;
  SetNext(e);
}

void QeSortElem::Link2() {
  prev = nullptr;
  next = top2;
  if (top2) top2->prev = this;
  top2 = this;
}

void QeSortElem::Unlink() { Unchain(); }

// Inserts by falling depth, after equal ones: 500 put into 900, 500, 100 becomes the third.
void QeSortElem::SortOnScreen() {
  Unchain();
  QeSortElem* after = nullptr;
  QeSortElem* e = top2;
  while (e && e->depth >= depth) {
    after = e;
    e = e->next;
  }
  prev = after;
  next = e;
  if (e) e->prev = this;
  if (after)
    after->next = this;
  else
    top2 = this;
}

void QeSortElem::SysIdle() {
  g_hooks.pre_calc_camera();
  for (QeSortElem** head : {&top, &top2}) {
    for (QeSortElem* e = *head; e; e = next_execute) {
      current_execute = e;
      // Read before OnMove, which may destroy e.
      next_execute = e->next;
      e->OnMove();
    }
  }
  // Outside the pass, SetNext must not take an element for the running one.
  current_execute = nullptr;
}

void QeSortElem::SetOT() {
  // An element outside EE memory cannot be filed in the table: kept, undrawn.
  const u32 self = ee::addr(this);
  if (alpha_clip < 0.01f || self == 0 || self == ee::kBadAddress) {
    // Kept in the list, not drawn this frame.
    prev = nullptr;
    next = top;
    if (top) top->prev = this;
    top = this;
    // Hiding lasts one frame: the owner has to lower alpha_clip again before each draw.
    alpha_clip = 1.0f;
    return;
  }
  const int band = bandOf(depth);
  const Band& b = kBands[band];
  *b.max = std::max(*b.max, depth);
  *b.min = std::min(*b.min, depth);
  // Clamped as a float first: depths far outside the mapping must not overflow the int.
  float pos = (depth - *b.base) * *b.rate;
  // A depth beyond last frame's range shares the first or last bucket; the order holds, because
  // SetOT(bucket) compares the depths themselves.
  pos = std::clamp(pos, 0.0f, static_cast<float>(kBandBuckets - 1));
  if (!(pos == pos)) pos = 0.0f;  // NaN depth
  // If the low band met 100 to 200 last frame, its rate is 10.24: depth 150 gives 512, and the
  // index is 1024 + 512 = 1536.
  const int index = band * kBandBuckets + static_cast<int>(pos);
  SetOT(orderingTable() + index);
}

void QeSortElem::SetOT(u32* bucket) {
  // Descending depth; equal depths keep their filing order.
  QeSortElem* before = nullptr;
  QeSortElem* e = elem(*bucket);
  while (e && e->depth >= depth) {
    before = e;
    e = e->next;
  }
  prev = before;
  next = e;
  if (e) e->prev = this;
  if (before)
    before->next = this;
  else
    *bucket = ee::addr(this);
}

void QeSortElem::SysDraw() {
  g_hooks.begin_draw();
  u32* ot = orderingTable();
  if (ot) std::memset(ot, 0, kBuckets * sizeof(u32));
  // The mapping has to be taken from last frame's range before that range is reset. A band that
  // met no depth, or a single one, has max not above min and gets rate 1.
  for (const Band& b : kBands) {
    *b.base = *b.min;
    *b.rate = *b.max > *b.min ? 1024.0f / (*b.max - *b.min) : 1.0f;
    *b.min = b.reset_min;
    *b.max = b.reset_max;
  }
  QeSortElem* e = top;
  top = nullptr;
  while (e) {
    // Filing overwrites next, so it is read first.
    QeSortElem* n = e->next;
    if (!ot) e->alpha_clip = 0.0f;  // no scratchpad: kept, undrawn
    e->SetOT();
    e = n;
  }
  // SetOT pushed the hidden elements back onto top. They end up at the tail of the joined list,
  // and their head marks where drawing stops.
  QeSortElem* const undrawn = top;
  if (ot) {
    // Each bucket is put in front of the nearer ones before it, so the highest index, the
    // farthest, ends at the head.
    for (int i = 0; i < kBuckets; ++i) {
      QeSortElem* head = elem(ot[i]);
      if (!head) continue;
      QeSortElem* tail = head;
      while (tail->next) tail = tail->next;
      tail->next = top;
      if (top) top->prev = tail;
      top = head;
    }
    if (top) top->prev = nullptr;
  }
  for (e = top; e && e != undrawn;) {
    QeSortElem* n = e->next;
    drawOne(e);
    e = n;
  }
  if (top2) {
    const MATRIX saved = qedb.screen;
    qedb.screen = qedb.def_screen;
    for (e = top2; e;) {
      QeSortElem* n = e->next;
      if (n && n->depth < e->depth) {
        drawOne(n);
        // Swap e and n in the list.
        QeSortElem* p = e->prev;
        QeSortElem* nn = n->next;
        n->prev = p;
        n->next = e;
        e->prev = n;
        e->next = nn;
        if (nn) nn->prev = e;
        if (p)
          p->next = n;
        else
          top2 = n;
        // e now follows n: it is considered next.
      } else {
        drawOne(e);
        e = n;
      }
    }
    qedb.screen = saved;
  }
  g_hooks.end_draw();
}
