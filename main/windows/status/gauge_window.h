// The gauge window ("menu    gaugewin"): the player's HP, MP and TP as numbers and bars, from
// the player's own party-member record. The TP bar is drawn in segments of 100 up to 300, and
// while at least 100 TP are stored it pulses. Behaviour: docs/windows.md, "The gauge window".
#pragma once

#include "console/ee/types.h"
#include "main/ui/du_menu_data.h"
#include "main/ui/du_primitive.h"

class CShape;

inline constexpr char kGaugeWindowMenuId[] = "menu    gaugewin";

class CDuGuageWindow : public CDuMenuPrimitive {
 public:
  ~CDuGuageWindow() override;
  // The frame (shape 8 of the shared file 4), the fill (shape 97 of file 1), the rectangle;
  // the pulse starts over.
  void OnInitialUpdatePrimitive() override;
  void OnUpdatePrimitive() override;
  // The pulse and the TP colour of this frame.
  void OnDrawCalc(char isActive) override;
  void OnDrawPrimitive() override;

  CShape* m_frame = nullptr;
  CShape* m_bar = nullptr;
  DURECT m_Rect{};
  float m_shine = 1.0f;
  u64 m_tpcolor = 0;
  s16 m_lasttp = 0;
  char m_up = 1;
};
