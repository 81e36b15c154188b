// The status screens: the main status panel ("menu    persona "), the command list, the level
// panel and the five detail panels (profile, job levels, battle, magic and crafting skills),
// all drawn from the own status record (status_data), which each opening asks for afresh.
// Behaviour: docs/windows.md, "The status screens".
#pragma once

#include "console/ee/types.h"
#include "main/text/rect.h"
#include "main/ui/du_primitive.h"

class CShape;
struct DESIGNATION_DATA;

inline constexpr char kStatComMenuId[] = "menu    statcom ";
inline constexpr char kLevelMenuId[] = "menu    level   ";
inline constexpr char kProfileMenuId[] = "menu    profile ";
inline constexpr char kJobLevelMenuId[] = "menu    joblevel";
inline constexpr char kBattleSkillMenuId[] = "menu    btlskill";
inline constexpr char kMagicSkillMenuId[] = "menu    mgcskill";
inline constexpr char kCraftSkillMenuId[] = "menu    trdskill";

class CDuPersona : public CDuMenuPrimitive {
 public:
  // Makes the seven other panels whose globals are still null; the destructor deletes them.
  CDuPersona();
  ~CDuPersona() override;

  // The status is asked for again at the next calculation.
  void UpdateStatusInfo();
  // The reply callback of the status request: the loading animation stops; 1.
  static char GetPersonaDataCallback();

  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override;
  void OnUpdatePrimitive() override;
  void OnDrawCalc(char current) override;
  void OnDrawPrimitive() override;

  DURECT m_rect{};
  u8 m_PersonaMode = 1;  // 1 from the main menu, 2 beside the equipment window
  u8 m_kind = 0;
  char isRequest = 0;
  char isReady = 0;
  char retryCount = 0;
  char waitCount = 0;

 private:
  // What the constructor made (null: a global was there already); deleted with this object,
  // and each global cleared when it still names it.
  CDuMenuPrimitive* m_made[7] = {};
};

extern CDuPersona* g_pDuPersona;

// The command list ("menu    statcom "): buttons 1-5 open the profile, job, battle, magic and
// crafting panels; 3-5 only once the status shows such skills.
class CDuPersonaMain : public CDuMenuPrimitive {
 public:
  ~CDuPersonaMain() override;
  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override;
  void OnDrawCalc(char current) override;
  void OnKeyDown(short key, short button) override;
  char m_check = 0;
  s16 m_now = -1;
};

// The level panel ("menu    level   "): level, experience and the bar to the next level.
class CDuPersonaLevel : public CDuMenuPrimitive {
 public:
  ~CDuPersonaLevel() override;
  void OnDrawPrimitive() override;
  // The bar's fill: exp_now / exp_next, 0 for exp_next 0 (the bar draws empty), at most 1.
  static float ExpRatio(u16 now, u16 next);
  DURECT m_rect{};
};

// The profile panel ("menu    profile "): nation, residence, home point, race, rank and the
// designation in the help line.
class CDuPersonaProf : public CDuMenuPrimitive {
 public:
  ~CDuPersonaProf() override;
  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override;
  void OnDrawPrimitive() override;
  DURECT m_rect{};
  char m_helped = 0;
  DESIGNATION_DATA* m_pdd = nullptr;
};

// The battle (skills 1-31) and magic (32-47) skill panels: the listed skills in two columns.
class CDuPersonaSkill : public CDuMenuPrimitive {
 public:
  CDuPersonaSkill(s16 num, s16 idx) : m_num(num), m_idx(idx) {}
  ~CDuPersonaSkill() override;
  void OnDrawCalc(char current) override;
  void OnDrawPrimitive() override;
  // The skills listed (a word not 0), in index order.
  int Listed(u16* out) const;
  s16 m_num;
  s16 m_idx;
  DURECT m_rect{};
};
class CDuPersonaBattle : public CDuPersonaSkill {
 public:
  CDuPersonaBattle() : CDuPersonaSkill(31, 1) {}
};
class CDuPersonaMagic : public CDuPersonaSkill {
 public:
  CDuPersonaMagic() : CDuPersonaSkill(16, 32) {}
};

// The crafting panel ("menu    trdskill"): learned crafts (a word not 0xFFFF) with rank and level.
class CDuPersonaCombine : public CDuMenuPrimitive {
 public:
  ~CDuPersonaCombine() override;
  void OnDrawCalc(char current) override;
  void OnDrawPrimitive() override;
  DURECT m_rect{};
};

// The window height of a panel of `rows` rows of 14 pixels under a heading.
inline int DuPersonaPanelHeight(int rows) { return 14 * (rows + 1) + 8; }
