// Sorted elements: alpha-blended pieces drawn back to front. Elements live in one of two
// lists: the main list, filed each frame by depth into a 4096-bucket ordering table in the
// scratchpad (four depth bands of 1024 buckets, each mapped onto the range of depths met in
// the frame before), and a second list kept in order by an incremental neighbour-swap walk
// and drawn with the default screen matrix.
#pragma once

#include "console/ee/types.h"
#include "main/core/task.h"

class QeSortElem : public QeElemCore {
 public:
  static const QeRuntimeClass classQeSortElem;
  const QeRuntimeClass* GetRuntimeClass() const override;

  QeSortElem();
  explicit QeSortElem(float alpha_clip);
  ~QeSortElem() override;

  void SetNext(QeSortElem* e);
  void Link(QeSortElem* e);  // inserts e right after this element
  void Link2();              // pushes this element (in no list) at the head of top2
  void Unlink();             // out of its list; its own next and prev stay as they were
  void SortOnScreen();       // out of its list, into top2 by depth

  static void SysIdle();  // the move pass
  static void SysDraw();  // filing and drawing

  QeSortElem* next = nullptr;
  QeSortElem* prev = nullptr;
  float depth = 0;       // larger is farther
  float alpha_clip = 1;  // below 0.01: not drawn this frame

  static QeSortElem* top;
  static QeSortElem* top2;
  static QeSortElem* current_execute;
  static QeSortElem* next_execute;
  static int instance_num;

  static float minus_min, minus_max, minus_base, minus_base_rate;
  static float low_min, low_max, low_base, low_base_rate;
  static float mid_min, mid_max, mid_base, mid_base_rate;
  static float high_min, high_max, high_base, high_base_rate;

  static constexpr int kBuckets = 4096;
  static constexpr int kBandBuckets = 1024;
  // Resets the lists' heads and the band mappings to their start-up values.
  static void ResetClass();
  // Whether e is in one of the two lists (a live element).
  static bool IsListed(const QeSortElem* e);

 private:
  void SetOT();
  void SetOT(u32* bucket);
  void Unchain();
};

// What the draw step does without the effects and the skeletal models (a test, a tool):
// nothing.
namespace qe_sort_elem_default {
inline void nothing() {}
}  // namespace qe_sort_elem_default

// What the draw step needs of the effects and the skeletal models, set by them at start-up.
// Every slot starts at its qe_sort_elem_default answer and is called without a test;
// start-up's check names a slot still at its default.
struct QeSortElemHooks {
  void (*pre_calc_camera)() = qe_sort_elem_default::nothing;  // QeElem::PreCalcCamera, before the move pass
  void (*begin_draw)() = qe_sort_elem_default::nothing;       // creates the skeletal build buffer (ElemBufBldLay)
  void (*end_draw)() = qe_sort_elem_default::nothing;         // destroys it
};
void QeSetSortElemHooks(const QeSortElemHooks& hooks);
