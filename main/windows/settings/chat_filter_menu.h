// The chat filter menu: for each of 32 kinds of chat and battle messages whether it is shown,
// filtered out or pooled, and how far system messages are filtered. The menu works on copies
// of the three settings while it is open and writes them back when it closes.
#pragma once

#include "console/ee/types.h"
#include "main/text/config.h"
#include "main/ui/du_primitive.h"

class CShape;

// The text number on string page 11 of each item's label.
extern const u8 ChatFilterVmStrMenuIdxTbl[32];

class NuChatFilterConfigMenu : public CDuMenuPrimitive {
 public:
  static constexpr int kItems = 32;
  static constexpr int kNoFilterBit = 27;  // _getChatFilterIndex of an item without one
  static constexpr int kNoPoolBit = 6;     // _getChatPoolIndex of an item without one
  enum Icon { kShown = 0, kFiltered = 1, kPooled = 2 };

  NuChatFilterConfigMenu();
  ~NuChatFilterConfigMenu() override;

  // Registered for the three settings; the menu reads them when it opens, so it does nothing.
  static int ChatFilterConfigMenuCallback(NU_CONFIG id, int value, void* user);

  static int _getChatFilterIndex(int item);
  static int _getChatPoolIndex(int item);
  // 0 shown, 1 filtered, 2 pooled; an item outside 0..31 is shown.
  int _getIcon(int item, int filterFlags, int poolFlags) const;
  // Advances the item to its next state into the working copies.
  void _cycleNextSetting(int item, int filterFlags, int poolFlags);

  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short key, short cursor) override;

  s32 m_itemNum = 0;
  s32 m_startingPos = 0;        // first item shown, 0..18
  s32 m_chatFilterValues = 0;   // working copy of the filter bit set
  s32 m_chatPoolValues = 0;     // working copy of the pool bit set
  s32 m_systemFilterLevel = 0;  // working copy of the system message level
  CShape* m_yesFilter = nullptr;  // the resource's: filtered, shown, pooled marks
  CShape* m_noFilter = nullptr;
  CShape* m_pool = nullptr;
};
