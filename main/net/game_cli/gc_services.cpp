// The platform message service (minimal until [72]): on and off, its frame step, and the
// error-text operation with a text of its own.
#include "main/net/game_cli/game_cli.h"
#include "main/net/game_cli/gc_login.h"
#include "main/net/game_cli/gc_pmsg.h"

namespace {
// "An error occurred in the service."
unsigned char kOblErrorText[] =
    "\x83\x54\x81\x5B\x83\x72\x83\x58\x82\xC5\x83\x47\x83\x89\x81\x5B\x82\xAA\x94\xAD\x90\xB6"
    "\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42";

bool s_on = false;
struct ErrorText {
  TzOblMsg_SendCallBack func = nullptr;
  void* data = nullptr;
};
ErrorText s_errorText;

// Takes the operation off before calling back, so that the callback may start another.
void finish(bool withText) {
  const ErrorText op = s_errorText;
  s_errorText = {};
  if (!op.func) return;
  if (withText) op.func(op.data, 0, TZOBLMSG_ST_SUCCESS, kOblErrorText);
  op.func(op.data, 0, TZOBLMSG_ST_TERMINATE, nullptr);
}
}  // namespace

void gcOblMessageInit() { s_on = true; }

int gcOblMessageTerm(int) {
  finish(false);
  s_on = false;
  return 1;
}

void gcOblMessageProc() {
  if (s_errorText.func) finish(true);
}

TzOblMsg_STATUS gcPMsgGetErrorMessage(int, TzOblMsg_SendCallBack cbFunc, void* cbData) {
  if (!s_on) return TZOBLMSG_ST_INACTIVE;
  if (s_errorText.func) return TZOBLMSG_ST_BUSY;
  if (!cbFunc) return TZOBLMSG_ST_SUCCESS;
  s_errorText = {cbFunc, cbData};
  return TZOBLMSG_ST_SUCCESS;
}
