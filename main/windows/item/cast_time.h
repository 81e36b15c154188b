// The cast bar ("menu    casttime"): fills from 0 to 100 percent over a spell's or an item's
// cast time and closes itself when the time has run out; it stands under the gauge window
// while that is open. The item use and the spell menu open it; their cancels destroy it by its
// menu id.
#pragma once

#include "console/ee/types.h"
#include "main/ui/du_menu_data.h"
#include "main/ui/du_primitive.h"

inline constexpr char kCastTimeMenuId[] = "menu    casttime";
inline constexpr char kGaugeMenuId[] = "menu    gaugewin";

class CDuCastTime : public CDuMenuPrimitive {
 public:
  // Frame steps a unit of cast time lasts.
  static constexpr float kStepsPerUnit = 20.0f;

  ~CDuCastTime() override { ReleaseInstance(); }

  // Starts the count at t x 20 frame steps (again when open) and opens the window.
  void OpenCastTime(u8 t);

  void OnInitialUpdatePrimitive() override;
  // Moves under the gauge window or to its own place, closes when the count is spent, else
  // counts down by the frame's steps.
  void OnDrawCalc(char isActive) override;
  // The bar, the percentage right-aligned after it and the percent mark.
  void OnDrawPrimitive() override;

  DURECT m_rect{};  // not read
  float m_casttime = 0.0f;  // the whole cast time in frame steps
  float m_curtime = 0.0f;   // what is left of it
  float m_percent = 0.0f;   // progress, 0 to 1
};
extern CDuCastTime* g_pDuCastTime;  // made by DuInit
