/*
 * Wraps kvLocalTime and rebases its year to count from 1900.
 */
#include "main/ui/ro_codec.h"

kvTm* RoLocalTime(long sec) {
  static kvTm tm;
  kvLocalTime(&tm, static_cast<u32>(sec));
  tm.year -= 1900;
  return &tm;
}
