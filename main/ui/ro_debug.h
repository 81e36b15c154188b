// The developers' debug switches: a word of mode bits toggled by keyword and a short parameter
// text, both kept for the whole run and read by several windows, the user files and the
// renderer's collision view.
#pragma once

#include "console/ee/types.h"

// The mode bits and the keywords that toggle them.
inline constexpr u32 kRoDebugNormal = 0x001;      // "normal"
inline constexpr u32 kRoDebugUserFile = 0x002;    // "userfile"
inline constexpr u32 kRoDebugLanguage = 0x004;    // "language"
inline constexpr u32 kRoDebugAtok = 0x008;        // "atok"
inline constexpr u32 kRoDebugUserFill = 0x010;    // "userfill"
inline constexpr u32 kRoDebugItemCheck = 0x020;   // "itemcheck"
inline constexpr u32 kRoDebugDictionary = 0x040;  // "dictionary"
inline constexpr u32 kRoDebugQa = 0x080;          // "qa": the collision view's button
inline constexpr u32 kRoDebugLocalTime = 0x100;   // "localtime"

inline constexpr int kRoDebugParamSize = 64;

// The mode word (kRoDebugQa at program start) and the parameter text (empty at program start,
// always terminated).
extern u32 rodbmode;
extern char rodbparam[kRoDebugParamSize];

// 0 clears every bit; otherwise the given bits are all cleared when any of them is set, else
// all set.
void RoChangeDebug(int bits);
// Toggles the bit of a keyword (exact, case-sensitive) and empties the parameter: 1. Any other
// word (or null) changes nothing: 0.
char RoChangeDebugByStr(const char* word);
// Keeps at most 63 characters of the text (null changes nothing).
void RoChangeDebugParam(const char* text);
// 1 when any of the given bits is set (-1: any bit at all).
char RoIsDebug(int bits);
int RoGetDebug();
char* RoGetDebugParam();
// The start word a run chooses (the setting debug_modes); start-up calls it only when the
// setting is given.
void RoSetDebugModes(u32 modes);
