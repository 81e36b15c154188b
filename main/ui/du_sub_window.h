// The sub window ("menu    subwindo"): a side panel its openers (the chat-mode window, the
// spell list, the ability lists) open beside themselves, set the mode of and fill: the chat
// mode, an MP or TP cost, a recast time, the pet's name and HP. It also tells the log window
// which chat mode the default chat header selects. Behaviour: docs/windows.md, "The sub
// window".
#pragma once

#include "console/ee/types.h"
#include "main/ui/du_menu_data.h"
#include "main/ui/du_primitive.h"

class CShape;

class CDuSubWindow : public CDuMenuPrimitive {
 public:
  // Chat modes 0 to 6 (1 say, 2 shout, 3 scream, 4 tell, 5 party, 6 chat group): the shapes
  // of the frame and icons (m_shape) and of the titles the log window draws (m_title).
  static constexpr int kChatModes = 7;
  // What the panel shows (m_mode).
  static constexpr s32 kModeChat = 0, kModeMagic = 1, kModeRecast = 2, kModeTp = 3, kModeRecastPet = 4,
                       kModeMpPet = 5;

  // The shapes of "menu    windowps", when it is loaded (else they stay null).
  CDuSubWindow();
  ~CDuSubWindow() override;

  // The chat mode of the default chat header: the first entry of the header table that the
  // header begins with; 1 without a header or a match.
  int GetChatMode() const;
  // The chat-mode mode of a header text (null: none), as GetChatMode.
  static int ChatModeOf(const char* header);

  void OnInitialUpdatePrimitive() override;
  void OnUpdatePrimitive() override;
  void OnDrawPrimitive() override;
  void DrawChat();
  void DrawMP(short yOffset);
  void DrawTP();
  void DrawTime();
  void DrawPet();
  // The recast time as drawn: "h:mm:ss" from an hour on, else "m:ss".
  static void FormatTime(s32 sec, char* out, int size);

  DURECT m_rect{};
  s32 m_chat = 0;
  s32 m_mp = 0;
  s32 m_sec = 0;
  s32 m_mode = kModeChat;
  u8 m_hp = 0;
  u32 m_target = 0;
  CShape* m_shape[kChatModes] = {};
  CShape* m_title[kChatModes] = {};
};
extern CDuSubWindow* g_pDuSubWindow;
