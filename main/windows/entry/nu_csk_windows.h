// The compact software keyboard's three windows (g_nuCSKButtons, g_nuCSKSelect, g_nuCSKTools):
// each turns menu keys into commands of the logic (nu_csk_logic.h), draws its key tops from the
// "key4" shapes and follows zone changes. The selection window ignores keys for three frames
// after each opening.
#pragma once

#include "main/ui/du_primitive.h"
#include "main/windows/entry/nu_csk_logic.h"

class QeMenuShapeFile;

// What the three windows share.
class NuCSKWindow : public CDuMenuPrimitive {
 public:
  ~NuCSKWindow() override { ReleaseInstance(); }
  // Keeps the logic and finds "key4"; 1, or -1 when it is missing.
  int init(NuCSKLogic* logic);
  void OnDestroyPrimitive() override;
  void OnRecvRequest(unsigned int req) override;

  QeMenuShapeFile* m_shapeFile = nullptr;
  NuCSKLogic* m_cskLogic = nullptr;
  char m_wasOpen = 0;

 protected:
  // The window's id, its number for the logic's m_activeMenuNum, its last framework-drawn button.
  virtual const char* id() const = 0;
  virtual int number() const = 0;
  virtual short lastKeyButton() const = 0;
  void disableButtons();
  void place();
  // Keys ignored during the input delay, and the keys of the conversion and completion steps
  // (the same in all three windows, the cursor first held on `frozen` during a conversion):
  // true when the key was taken so.
  bool conversionKey(short onKey, int frozen);
  void fepKey(short onKey);
  void drawTop(int shape, int button, bool cursor);
  void command(unsigned int c, unsigned int p = 0) {
    if (m_cskLogic) m_cskLogic->onInternalCommand(c, p, 0);
  }
};

class NuCSKButtons : public NuCSKWindow {
 public:
  void OnInitialUpdatePrimitive() override;
  void OnUpdatePrimitive() override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short onKey, short buttonNo) override;

 protected:
  const char* id() const override { return NuCSKLogic::kGroupWindow; }
  int number() const override { return 0; }
  short lastKeyButton() const override { return 12; }
};

class NuCSKSelect : public NuCSKWindow {
 public:
  void OnInitialUpdatePrimitive() override;
  void OnUpdatePrimitive() override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short onKey, short buttonNo) override;
  int m_frozenCursorPos = 1;

 protected:
  const char* id() const override { return NuCSKLogic::kSelectWindow; }
  int number() const override { return 1; }
  short lastKeyButton() const override { return 10; }
};

class NuCSKTools : public NuCSKWindow {
 public:
  // init at once (without "key4" nothing is drawn).
  explicit NuCSKTools(NuCSKLogic* logic);
  void OnInitialUpdatePrimitive() override;
  void OnUpdatePrimitive() override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short onKey, short buttonNo) override;
  int m_frozenCursorPos = 0;

 protected:
  const char* id() const override { return NuCSKLogic::kToolWindow; }
  int number() const override { return 2; }
  short lastKeyButton() const override { return 12; }
};
