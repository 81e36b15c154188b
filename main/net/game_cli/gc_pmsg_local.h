// What the platform message service's files share among themselves.
#pragma once

#include "main/net/game_cli/gc_pmsg.h"

namespace pmsg {
// The header a stored message's name encodes; false when it does not decode or announces a
// body out of range.
bool decodeName(const char* name, kvOblMessageHeader* h);
// dirName = the directory of box `type` (5 send, 6 sent, 7 unread, 8 read).
void boxDir(TzMsg_MsgOperation* op, int type);
}  // namespace pmsg
