// The message store's event text removal, apart from msg_zur.cpp: it writes the event state,
// so only programs that run events link it.
#include "main/actor/event/event_state.h"
#include "main/ui/msg_zur.h"

void CDuMsgZurData::EventMessageRemoveALL() { CliEventMessOpenFlag = 2; }
