/*
 * Decides whether a sub-packet is long enough for a record and, when it is not, writes the line
 * the caller's GcRecordShort selects; gcRecordAs casts to a view only after a true result.
 */
#include "main/net/game_cli/gc_record_view.h"

#include "main/net/sys_ps2/nt_print.h"

bool gcRecordHolds(const GP_GAME* g, unsigned need, const GcRecordShort& how) {
  // A longer sub-packet passes too, which lets a record with trailing entries be read through a
  // view of its head alone.
  if (g && g->Size() >= need) return true;
  const unsigned id = g ? g->ID() : 0u, size = g ? g->Size() : 0u;
  switch (how.kind) {
    case GcRecordShort::quiet: break;
    case GcRecordShort::error:
      ErrNoSet(how.source, static_cast<u32>(how.line));
      err_print("%s %u of %u bytes is shorter than %u\n", how.text, id, size, need);
      break;
    case GcRecordShort::errorText:
      ErrNoSet(how.source, static_cast<u32>(how.line));
      err_print("%s", how.text);
      break;
    case GcRecordShort::warning:
      if (g) wng_print("%s: command %u of %u bytes (%u wanted) not read\n", how.source, id, size, need);
      break;
  }
  return false;
}
