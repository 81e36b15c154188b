// Character creation: the creation windows (race, face, hair, size, job, name, world, world
// pass, home nation) and the creation screen CharMakeProcess, which walks them over the avatar
// figure, has the lobby server check the name and world, lets the player choose a home nation
// over its demo and has the character made (docs/lobby-screens.md, "Character creation").
#pragma once

#include "console/ee/types.h"
#include "main/text/text_input_types.h"
#include "main/ui/du_primitive.h"

class VmTextInputContext;

inline constexpr char kEfRaceMenuId[] = "menu    chmkrace";
inline constexpr char kEfFaceMenuId[] = "menu    chmkface";
inline constexpr char kEfHairMenuId[] = "menu    chmkhair";
inline constexpr char kEfSizeMenuId[] = "menu    chmksize";
inline constexpr char kEfJobsMenuId[] = "menu    chmkjobs";
inline constexpr char kEfNameMenuId[] = "menu    chmkname";
inline constexpr char kEfServMenuId[] = "menu    chmkserv";
inline constexpr char kEfTownMenuId[] = "menu    chmktown";
inline constexpr char kEfPassMenuId[] = "menu    chmkpass";
inline constexpr char kEfOnePicId[] = "menu    chdummy ";
// The race and nation picture windows (layout only): "menu    race1   " ... and "menu    nation1 ".
inline constexpr int kEfRacePictures = 8, kEfNations = 3;
void EfRacePictureId(int n, char (&id)[17]);    // n 0-7
void EfNationPictureId(int n, char (&id)[17]);  // n 0-2

// The key the name window takes as "propose a random name".
inline constexpr short kEfKeyRandomName = 12;
// The keyboard key that proposes one too (code 0x6b, the keypad's +).
inline constexpr u32 kEfRandomNameUsbKey = 0x6b;

// A list window's buttons: choices 1..choices, then back and forward.
struct EfListButtons {
  int choices;
  int back() const { return choices + 1; }
  int forward() const { return choices + 2; }
  bool choice(int b) const { return b >= 1 && b <= choices; }
};

class CEfRaceMenu : public CDuMenuPrimitive {
 public:
  static constexpr EfListButtons kButtons{8};
  void OnInitialUpdatePrimitive() override;
  void OnDrawPrimitive() override {}
  void OnUpdatePrimitive() override;
  void OnKeyDown(short onKey, short buttonNo) override;
  // Closes the race pictures and opens the one of race no (0-7; none for any other); no
  // becomes m_oldbuttonNo.
  void DispRace(int no);

  s32 m_select = 0, m_direction = 0, m_oldbuttonNo = -1, m_IsEnd = 0;
};
class CEfTownMenu : public CDuMenuPrimitive {
 public:
  static constexpr EfListButtons kButtons{3};
  void OnInitialUpdatePrimitive() override;
  void OnDrawPrimitive() override;
  void OnUpdatePrimitive() override;
  void OnKeyDown(short onKey, short buttonNo) override;

  s32 m_select = 0, m_direction = 0, m_oldbuttonNo = -1, m_IsEnd = 0;
};
// The face, hair, size and job windows differ only in their buttons and the figure's update.
class CEfListMenu : public CDuMenuPrimitive {
 public:
  void OnInitialUpdatePrimitive() override;
  void OnDrawPrimitive() override {}
  void OnUpdatePrimitive() override;
  void OnKeyDown(short onKey, short buttonNo) override;

  s32 m_select = 0, m_direction = 0, m_IsEnd = 0;

 protected:
  virtual EfListButtons buttons() const = 0;
  // The figure shows the current selections.
  virtual void figure() {}
};
class CEfFaceMenu : public CEfListMenu {
 protected:
  EfListButtons buttons() const override { return {8}; }
  void figure() override;
};
class CEfHairMenu : public CEfListMenu {
 protected:
  EfListButtons buttons() const override { return {2}; }
  void figure() override;
};
class CEfSizeMenu : public CEfListMenu {
 protected:
  EfListButtons buttons() const override { return {3}; }
};
class CEfJobsMenu : public CEfListMenu {
 protected:
  EfListButtons buttons() const override { return {6}; }
};

// The text-field windows own their field.
class CEfNameMenu : public CDuMenuPrimitive {
 public:
  CEfNameMenu();
  ~CEfNameMenu() override;
  void OnInitialUpdatePrimitive() override;
  void OnDrawPrimitive() override;
  void OnDrawCalc(char isActive) override;
  void OnKeyDown(short onKey, short buttonNo) override;

  char m_name[16] = {};
  s32 m_direction = 0, m_IsEnd = 0, m_timer = 0;
  VmTextInputContext* m_nameContext = nullptr;
};
class CEfServMenu : public CDuMenuPrimitive {
 public:
  CEfServMenu();
  ~CEfServMenu() override;
  void OnInitialUpdatePrimitive() override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short onKey, short buttonNo) override;

  s32 m_IsEnd = 0;
  char m_pass[16] = {};   // the world name as typed
  char m_pass2[16] = {};  // the world name as the server spells it
  s32 m_direction = 0, m_sw = 0, m_active = 0, m_timer = 0;
  VmTextInputContext* m_passContext = nullptr;
};
class CEfPassMenu : public CDuMenuPrimitive {
 public:
  CEfPassMenu();
  ~CEfPassMenu() override;
  void OnInitialUpdatePrimitive() override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short onKey, short buttonNo) override;

  s32 m_IsEnd = 0;
  char m_pass[16] = {};  // the world pass (digits)
  s32 m_direction = 0, m_sw = 0, m_active = 0, m_timer = 0;
  VmTextInputContext* m_passContext = nullptr;
};

// The fields' result callbacks (the user data is the window): decided is OK, cancelled or
// decided by escape is cancel.
void clbk(NU_TEXTINPUT result, char* text, void* user);
void clbk2(NU_TEXTINPUT result, char* text, void* user);
void clbk3(NU_TEXTINPUT result, char* text, void* user);

// A first letter a-z in upper case, every later A-Z in lower case.
void EfCapitalise(char* name);

extern CEfRaceMenu* g_pEfRaceMenu;
extern CEfFaceMenu* g_pEfFaceMenu;
extern CEfHairMenu* g_pEfHairMenu;
extern CEfSizeMenu* g_pEfSizeMenu;
extern CEfJobsMenu* g_pEfJobsMenu;
extern CEfNameMenu* g_pEfNameMenu;
extern CEfServMenu* g_pEfServMenu;
extern CEfTownMenu* g_pEfTownMenu;
extern CEfPassMenu* g_pEfPassMenu;

// The creation screen: 1 a character was made, -1 the player backed out of the first step, -2
// the platform's link or the network failed (the lobby ends).
int CharMakeProcess();
// Closes every window the creation screens may leave open.
void clearmenuall();
// The world name as the lobby's world list spells it for the typed name (compared without
// regard to case, worlds 1-199, "unknown" skipped), or null.
char* seekworldname(const char* name);
// The seed of the name step: minutes x (seconds x 62724424), in 32 bits.
u32 EfNameSeed(int minutes, int seconds);
