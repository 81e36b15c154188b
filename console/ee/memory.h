// Internal: the block behind main memory and the scratchpad. The public interface is ee.h.
#pragma once

#include "console/ee/ee.h"

namespace console::ee {

class Memory {
 public:
  explicit Memory(u32 size);
  ~Memory();
  Memory(const Memory&) = delete;
  Memory& operator=(const Memory&) = delete;

  u8* base() const { return base_; }
  u32 size() const { return size_; }
  u8* scratch() { return scratch_; }

  static Memory* current();

 private:
  u8* base_ = nullptr;
  u32 size_ = 0;
  alignas(64) u8 scratch_[kScratchpadSize];
  Memory* previous_ = nullptr;
};

}  // namespace console::ee
