// The configuration store's reading and writing of single settings. Minimal until the store
// with its classes, listeners and the character file is built: the settings the camera and
// the actors read, with their defaults, in one table.
#pragma once

enum NU_CONFIG : int {
  NU_CONFIG_ERROR = 0,
  NU_CONFIG_NONE = 1,
  NU_CONFIG_AUTOTARGET = 7,        // 0: the automatic notice of a new target is on
  NU_CONFIG_REACTIVEWINDOW = 14,   // 0: the log window's line count varies, 1: fixed
  NU_CONFIG_LINEMAX = 15,          // the log window's maximum lines, 6 to 8, default 8
  NU_CONFIG_LINEMIN = 16,          // its minimum lines, 0 to 7, default 0
  NU_CONFIG_RESIZETIME = 17,       // seconds a log line stays, 3 to 30, default 5
  NU_CONFIG_WINDOWTYPE = 18,       // the window frame set, 0 to 7
  NU_CONFIG_DAMAGEDISPLAY = 19,  // 0 damage in the log only, 1 log and pop-ups, 2 pop-ups only
  NU_CONFIG_TVMODE = 23,       // 0 normal, 1 wide view screen
  NU_CONFIG_CAMERAFOVY = 62,   // projection distance, 242 to 902, default 350
  NU_CONFIG_CAMERA_H = 128,    // nonzero: the horizontal camera stick is inverted
  NU_CONFIG_CAMERA_V = 129,    // nonzero: the vertical camera stick is inverted
  NU_CONFIG_LAST = 130,
};

// The value of a setting; -1 for an id outside 0 to 130.
int GetConfig(NU_CONFIG id);
// Stores a value, brought into the setting's range where it has one; returns the value stored,
// or -1 (nothing stored) for an id outside 0 to 130.
int SetConfig(NU_CONFIG id, int value);
// Every setting back to its default.
void SetConfigDefaultAll();
