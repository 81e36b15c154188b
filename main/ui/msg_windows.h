// The message store's windows: the event control takes its event texts, the chat pop-up its
// chat lines and the main log window grows by each line it stores.
#pragma once

// Installs the store's window hooks (DuMsgZurWindowHooks, main/text/msg_zur.h); start-up calls
// it, and tests that stage the store with its windows.
void DuInstallMsgZurWindows();
