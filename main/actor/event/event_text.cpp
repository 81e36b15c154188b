// The message store's removal of event text lives with the event state it writes, so the
// window framework's component does not depend on the event machine's.
#include "main/actor/event/event_state.h"
#include "main/ui/msg_zur.h"

int CDuMsgZurData::EventMessageRemoveALL() {
  CliEventMessOpenFlag = 2;
  return 1;
}
