// Actors made off any console, as the program's first case makes them: no heaps are named
// while a NoHeaps lives (element allocations fail, so such an actor has no sorter), and the
// heaps a previous case left named, which lived in its console's memory, are named again after.
#pragma once

#include <utility>

#include "main/core/mcb.h"

namespace actortest {

struct NoHeaps {
  NoHeaps() { swap(); }
  ~NoHeaps() { swap(); }
  NoHeaps(const NoHeaps&) = delete;
  NoHeaps& operator=(const NoHeaps&) = delete;

 private:
  void swap() {
    std::swap(elem_head, QeElemMcb::head);
    std::swap(elem_tail, QeElemMcb::tail);
    std::swap(data_head, QeDataMcb::head);
    std::swap(data_tail, QeDataMcb::tail);
  }
  QeMcbHeader* elem_head = nullptr;
  QeMcbHeader* elem_tail = nullptr;
  QeMcbHeader* data_head = nullptr;
  QeMcbHeader* data_tail = nullptr;
};

}  // namespace actortest
