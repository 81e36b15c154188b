// The compact software keyboard and the input-mode palette as text entry's start-up makes them:
// the compact keyboard's logic and its three windows, and the palette (the full keyboard is
// nu_skb.h). Minimal until the compact keyboard and the palette are built: each starts (init
// answers 1) and opens nothing; the windows are window objects that draw nothing.
#pragma once

#include "main/text/text_input.h"
#include "main/ui/du_primitive.h"
#include "main/windows/entry/nu_skb.h"

class NuCSKLogic {
 public:
  int init(NuTextInput* textInput) {
    m_textInput = textInput;
    return 1;
  }
  // Back at the input step (after Enter or a cancelled conversion): nothing to reset.
  void resetMode() {}
  NuTextInput* m_textInput = nullptr;
};

class NuCSKButtons : public CDuMenuPrimitive {
 public:
  int init(NuCSKLogic* logic) {
    m_logic = logic;
    return 1;
  }
  NuCSKLogic* m_logic = nullptr;
  char m_wasOpen = 0;
};

class NuCSKSelect : public CDuMenuPrimitive {
 public:
  int init(NuCSKLogic* logic) {
    m_logic = logic;
    return 1;
  }
  NuCSKLogic* m_logic = nullptr;
  char m_wasOpen = 0;
};

class NuCSKTools : public CDuMenuPrimitive {
 public:
  explicit NuCSKTools(NuCSKLogic* logic) : m_logic(logic) {}
  NuCSKLogic* m_logic;
  char m_wasOpen = 0;
};

class NuFepPalette : public CDuMenuPrimitive {
 public:
  NuFepPalette(NuTextInput* textInput, NuCSKLogic* logic, NuSkb* skb) : m_textInput(textInput), m_logic(logic), m_skb(skb) {}
  NuTextInput* m_textInput;
  NuCSKLogic* m_logic;
  NuSkb* m_skb;
};
