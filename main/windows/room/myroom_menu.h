// The private room's menu. Minimal until the room windows are built: opening it records the
// mode it was opened in.
#pragma once

// Opens the room menu in `mode`.
void OpenMyroomMenu(int mode);
// The mode the room menu was last opened in; -1 while it has not been opened.
extern int g_MyroomMenuMode;
