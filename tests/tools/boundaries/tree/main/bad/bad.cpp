#include <cstdio>
/* A commented-out include is no include:
#include "main/core/heap.h"
*/
#include <thread>  // expect: host-header
#include "console/io/io.h"  // expect: unlinked-include
#include "main/core/core.h"
#include "main/core/heap.h"  // expect: private-include

int bad_run() {
  std::printf("%d\n", core_start() + kHeapBlocks);  // expect: host-symbol
  return io_open("cdrom0:");  // expect: undeclared-link
}
