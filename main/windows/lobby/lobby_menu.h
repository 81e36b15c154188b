// The title and lobby menus: the lobby menu is the hub of the lobby (play, create, delete,
// leave) over the title demo; the title menu is its three-item variant on a full-screen
// picture, which no flow of the lobby opens.
#pragma once

#include "console/ee/types.h"
#include "main/ui/du_primitive.h"

inline constexpr char kEfTopMenuId[] = "menu    loby1   ";
inline constexpr char kEfLobbyMenuId[] = "menu    loby2   ";

// The lobby menu's items.
enum : int { kEfLobbyPlay = 0, kEfLobbyCreate = 1, kEfLobbyDelete = 2, kEfLobbyLeave = 3 };

class CEfLobbyMenu : public CDuMenuPrimitive {
 public:
  void OnInitialUpdatePrimitive() override;
  void OnDrawPrimitive() override;
  void OnUpdatePrimitive() override;
  void OnKeyDown(short onKey, short buttonNo) override;

  int m_firstf = 0;
  int m_select = 0;  // the item under the cursor, kept between visits
  int m_IsEnd = 0;
  // Entries 0 to 3: nonzero lets the item be chosen, 1 draws its available picture.
  int m_button[8] = {};
};
extern CEfLobbyMenu* g_pEfLobbyMenu;

class CEfTopMenu : public CDuMenuPrimitive {
 public:
  void OnInitialUpdatePrimitive() override;
  void OnDrawPrimitive() override;
  void OnUpdatePrimitive() override;
  void OnKeyDown(short onKey, short buttonNo) override;

  int m_select = 0;
  int m_IsEnd = 0;
  int m_button[8] = {1, 1, 1, 1, 1, 1, 1, 1};
};
extern CEfTopMenu* g_pEfTopMenu;

// The item pictures' numbers plus 1: available, not available.
extern const u8 shapecnvtbl1[4];
extern const u8 shapecnvtbl2[4];

// Shows the lobby menu and returns the item chosen (0 play, 1 create, 2 delete, 3 leave), or
// -2 when the platform's status word shows a lost link (the lobby ends).
int LobbyMenuProc();
// The year notice's text: "- YEAR" from 2004 on, ",  YEAR" before.
void EfYearNotice(int year, char (&out)[16]);
