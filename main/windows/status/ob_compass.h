// The heads-up compass (not a window): a tilted dial turning with the camera, the direction
// letters, dots for the characters nearby, an arrow to the tracked character or the nearest
// monster help was called against, and the game clock, weekday and weather beside it. The
// window manager's calculation pass steps and draws it once a frame in the zone phases.
// Behaviour and the sample's base line: docs/windows.md, "The compass".
#pragma once

#include "console/ee/types.h"

class VmAtelBuff;

class ObCompass {
 public:
  // Fade states (m_sts).
  static constexpr s32 kHidden = 0, kStart = 1, kFadeIn = 2, kShown = 3, kFadeOut = 4;
  static constexpr s32 kFadeTicks = 24;
  // Where the compass sits on the menu screen: its base line, the centre 42 above it.
  static constexpr s16 kBottom = 262;

  ObCompass();

  // The distance to the nearest living monster help was called against (0.0 when none); then
  // *found, and when vec is given vec[0..3] = (own x - its x, -(own z - its z), 0, 1).
  float SearchNearestYell(float* vec, VmAtelBuff** found);
  // The dial size and the ranges for the player's jobs.
  void CheckJob(unsigned char mainJob, unsigned char supportJob);
  // Once a frame: the fade; a zone entered since the last frame starts the fade-in.
  void Exec();
  void Draw();
  void DrawTime(short x, short y);
  // The dial's turn for the camera's heading, -pi..pi.
  float GetCameraDirection();
  void FlipTime() { m_time = m_time ? 0 : 1; }
  void SetTime(char on) { m_time = on ? 1 : 0; }
  // Starts the fade-in: the job check runs once the status block is ready.
  void Start();

  s32 m_sts = kHidden;
  s32 m_cnt = 0;
  u32 m_alpha = 0;
  float m_scale = 0.0f;
  s16 m_bottom = kBottom;
  s16 m_height = 42;
  char m_time = 1;
  char m_anime = 0;
  char m_frame = 0;
  char m_monster = 0;
  float m_maxscale = 1.0f;
  float m_len = 32.0f;
  float m_near = 16.0f;
  u32 m_zoneEntries = 0;  // the window manager's zone entries seen (a new one starts the fade-in)

 private:
  // Draws the arrow frame towards vec (x, z difference) in colour; false for a null vector.
  bool DrawArrow(const float* vec, const float (*dots)[4], short y, u32 colour);
};
// The compass; null before ObCompassInit.
extern ObCompass* l_pObCompass;

// Exec, then Draw unless the windows are hidden; nothing without the compass.
void ObCompassDraw();
// /clock: toggles or sets whether the clock, weekday and weather show; nothing without the
// compass.
void ObCompassFlipTime();
void ObCompassSetTime(char on);
// Whether the compass shows its clock (0 without the compass).
char ObCompassTimeShown();
// Back to no compass (start-up's state before ObCompassInit).
void ObCompassTimeReset();
