// The platform's idle disconnect (its timer is the online library's): armed, paused and ended as
// the game moves between its phases, the chosen time kept in NU_CONFIG_AUTOOFFLINE (minutes, -1
// off). When the time runs out the player is stopped, an OK dialog says so, and confirming it
// finishes the program as a forced power-off does. Everything but the three callbacks does
// nothing unless the platform owns the connection (NT_SYS::getOBLCON).
#pragma once

// Registers the warning and disconnect calls and switches the timer on, whatever the setting.
void InitAutoOffline();
// Switches the timer off and removes both calls.
void EndAutoOffline();
// The global menu's choice: seconds stored as minutes and given to the platform in
// milliseconds, the timer on; 0 stores -1 (off) and switches the timer off.
void SetAutoOffline(int seconds);
// The switch notices: off, and on again only while the setting is not -1.
void PauseAutoOffline();
void StartAutoOffline();

// The platform's calls: a minute before the end (string 10:43 with 60 as a system line), and at
// the end (the player stopped, the dialog, the connection closed).
void WarnAutoOffline(void* user);
void DoAutoOffline(void* user);
// The dialog's answer: every window destroyed, the program finished, error dialogs back on.
void DialogAutoOfflineCB(void* user);
