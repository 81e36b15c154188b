// Host calls that no deny list names: the allowlist stops them all the same.
#include <cstdio>
#include <unistd.h>  // expect: host-header
#include <x86intrin.h>  // expect: host-header

long host_calls() {
  std::FILE* f = std::tmpfile();  // expect: host-symbol
  dprintf(2, "%p\n", static_cast<void*>(f));  // expect: host-symbol
  return syscall(39) + static_cast<long>(__rdtsc());  // expect: host-symbol host-instruction
}
