// The platform message service's error-text operation (minimal until [72]): the text of a
// platform error code, handed to a send callback over later frames.
#pragma once

// The result of every operation of the platform message service and the status its
// callbacks receive.
enum TzOblMsg_STATUS : int {
  TZOBLMSG_ST_SUCCESS = 0,
  TZOBLMSG_ST_TERMINATE = 1,
  TZOBLMSG_ST_INACTIVE = 2,
  TZOBLMSG_ST_BUSY = 3,
};

// A send callback: (cbData, 0, status, result text).
using TzOblMsg_SendCallBack = int (*)(void* cbData, unsigned short, TzOblMsg_STATUS status, unsigned char* result);

// Starts the error-text operation: TZOBLMSG_ST_SUCCESS when started, TZOBLMSG_ST_INACTIVE
// while the service is off (before gcOblMessageInit, after gcOblMessageTerm), TZOBLMSG_ST_BUSY
// while one is running. At the next gcOblMessageProc the callback gets the text with
// TZOBLMSG_ST_SUCCESS, then TZOBLMSG_ST_TERMINATE; gcOblMessageTerm ends a running one with
// TZOBLMSG_ST_TERMINATE and no text.
TzOblMsg_STATUS gcPMsgGetErrorMessage(int errCode, TzOblMsg_SendCallBack cbFunc, void* cbData);
