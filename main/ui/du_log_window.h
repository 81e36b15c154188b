// The main log window ("menu    logwindo", g_pDrawMessageWindow): the newest lines of the
// message store from the bottom up. It grows by a line for each line that arrives, up to its
// maximum, and drops a line each time a line's frames run out, down to its minimum; new lines
// scroll in smoothly. It also draws the control codes stored lines carry.
#pragma once

#include "console/ee/types.h"
#include "main/text/msg_zur.h"
#include "main/ui/du_menu_data.h"  // DURECT
#include "main/ui/du_primitive.h"

// Colours (ABGR) of the 0x1E control pair; 0 means the line's own colour.
extern const u32 stringctrl_color[17];

class CDuDrawMessageWindow : public CDuMenuPrimitive {
 public:
  void OnInitialUpdatePrimitive() override;
  void OnDrawCalc(char full) override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short code, short cursor) override;
  void OnRecvRequest(unsigned int req) override;

  void DuDrawStringInit() {}
  static void DuDrawStringWithCtrl(const s16* codes, short count, int colour, short x, short y,
                                   unsigned char alpha, char pageMark, const DURECT* rect);
  void drawString(const s16* codes, const DU_LOGDATAHEDDER& hdr, short x, short y, unsigned char alpha,
                  char pageMark, const DURECT* rect);
  static void SetSiz(const DURECT& r);
  static void ReleaseSiz();
  void LogDraw(DURECT rect, short slot, short lines, short offsetY);
  static void kaipageDraw(short x, short y);
  void AddLine();
  void SetModeVARIABLE(char v);
  void SetDrawMaxLine(short n);
  void SetDrawMinLine(short n);
  void SetTimeForDECREMENTLINE(float seconds);

  DURECT m_Rect;
  DURECT m_OrgRect;
  s16 m_drawStartLineNo = 0;
  s16 m_drawStartOffsetY = 0;
  char m_drawStringLineCnt = 0;
  char m_drawWindowLineCnt = 0;
  char m_editing = 0;
  s32 m_drawStringNeckTime = 0;
  s32 m_windowResizeNeckTime = 0;
  s32 m_scrollNeckTime = 0;
  DURECT m_drawRect;
  float m_scrollSpeedUp = 0.0f;
  s16 m_stringAreaWidth = 352;
  s16 m_cfgDspLineMAX = 8;
  s16 m_cfgDspLineMIN = 0;
  s16 m_cfgEraseLineNeck = 20;
  char m_cfgIsVariable = 1;
  char m_reqLineDecrement = 0;
};
extern CDuDrawMessageWindow* g_pDrawMessageWindow;

// The configuration callback of the log window's settings (and the automatic targeting).
int NuMenuConfigCallback(NU_CONFIG id, int value, void* user);
