// The input-mode palette ("menu    feppalle", g_pNuFepPalette): a width mark and a kind mark of
// the entry in use (the compact keyboard, the full keyboard, or the USB keyboard with the input
// method), from the "fep " shapes, and the way to the configuration window (button 4). It stays
// passive (its property bit 0x1) until a keyboard hands it the cursor; cancel hands it back.
// A non-Japanese application closes it at once.
#pragma once

#include "main/text/text_input.h"
#include "main/ui/du_primitive.h"

class NuCSKLogic;
class NuSkb;
class QeMenuShapeFile;

class NuFepPalette : public CDuMenuPrimitive {
 public:
  static constexpr char kConfigWindow[] = "menu    config  ";
  NuFepPalette(NuTextInput* textInput, NuCSKLogic* cskLogic, NuSkb* skb);
  ~NuFepPalette() override { ReleaseInstance(); }

  void OnInitialUpdatePrimitive() override;
  void OnDrawPrimitive() override;
  void OnUpdatePrimitive() override;
  void OnKeyDown(short onKeys, short buttonNum) override;

  // The marks shown now: width (4 half, 5 full) and kind (6 letters, 7 hiragana, 15 katakana).
  void marks(int* width, int* kind) const;

  NuTextInput* m_textInput;
  NuCSKLogic* m_cskLogic;
  NuSkb* m_skb;
  QeMenuShapeFile* m_shapeFile = nullptr;
};
