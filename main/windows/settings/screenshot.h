// The screenshot: while the player has hidden the windows in a zone, the screenshot key (or the
// second pad's macro key held with the soft-keyboard key) saves the picture as a JPEG system
// file named after the character and the time. The frame loop calls CalcScreenShot at the end
// of each frame and DrawScreenShot after the windows are drawn; the shot is taken two frames
// after the trigger, with the copyright notice drawn over the picture (docs/screenshot.md).
#pragma once

#include <cstddef>

#include "console/ee/types.h"
#include "main/platform/sys/kv_services.h"

class RoJpeg;

// 0 idle; 1 the second pad's macro key is held; 2 triggered, notice drawn; 3 the shot is taken
// at the end of this frame.
extern s16 g_screenshot;
extern u8 g_screenshot_num;  // shots within one game minute
extern u8 g_screenshot_min;  // game minute of the previous shot; 100 (no minute) at start

// One step of the screenshot keys' state machine (once a frame, at the end of the frame).
void CalcScreenShot();
// Draws the copyright notice at the lower right while a shot is pending.
void DrawScreenShot();
// Captures, encodes and writes the picture: 1 when the file was written, else 0 (no zone
// session, an output that did not fit the encoder's buffer, no clock or a failed write).
int ScreenShot();

// A shot may be taken: no event holds the character, a zone session exists, the application
// is in the zone, the windows are hidden and the area map is not open.
bool ScreenShotAllowed();

// The pieces of ScreenShot.
// A frame-buffer reader: copies w x h pixels at (x, y) into mem (in main memory); nonzero
// when done. ScreenShot uses RoCaptureBlock.
using ScreenShotCapture = char (*)(short x, short y, short w, short h, unsigned int* mem);
// Encodes the 512 x 448 frame into jpeg (prepared for width x 382) in 25 bands of 19 rows,
// each resampled to width x 16 and brightened by 1.2. 0, or -1 when the heap cannot hold a
// band (the output is then incomplete).
int ScreenShotEncode(RoJpeg& jpeg, int width, ScreenShotCapture capture);
// Names and writes an encoded picture (encoded: every band went in), moving the count of
// shots: 1 when the file was written; 0 without a zone session or a file manager, for an empty
// or cut-short output, without a clock or when the write fails.
int ScreenShotSave(const RoJpeg& jpeg, bool encoded);
// The letter of this shot ('a' + the count the previous shot left, mod 10), then the count
// moves: one more within the same game minute, else 0.
char ScreenShotTakeLetter(u32 gameMinute);
// "NNNyymmddhhmmssL.jpg" into out (size at least 21): the first three bytes of the character's
// name, each byte that is not an ASCII letter or digit written as '_' (the name comes from the
// server and must not make a path), the local time and the letter.
void ScreenShotName(char* out, std::size_t size, const u8* name, const kvTm& tm, char letter);
