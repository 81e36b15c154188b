/*
 * Draws a scrolling list of message kinds and steps the chosen one to its next state. An item
 * number is turned into a filter bit, a pool bit or a system level, and _getIcon and
 * _cycleNextSetting share that mapping, so the mark drawn and the step taken agree. Key 5 changes
 * the item under the cursor; other keys go to nu_option_list.
 */
#include "main/windows/settings/chat_filter_menu.h"

#include "main/core/resource.h"
#include "main/text/nu_common.h"
#include "main/text/strings.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_gra.h"
#include "main/windows/settings/option_list.h"

// Text numbers equal item numbers up to 27. Item 28 takes text 77, which leaves items 29..31 one
// behind, at 28..30.
const u8 ChatFilterVmStrMenuIdxTbl[32] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                          11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                                          22, 23, 24, 25, 26, 27, 77, 28, 29, 30};

namespace {

constexpr int kLabelPage = 11;
constexpr u32 kColour = 0x80808080u;
constexpr int kLabelX = 33;
constexpr int kFirstLevelItem = 29;  // items 29..31 stand for system levels 1..3

// Item 29 gives level 1 and item 31 gives level 3.
int levelOf(int item) { return item - kFirstLevelItem + 1; }

}  // namespace

NuChatFilterConfigMenu::NuChatFilterConfigMenu() {
  const unsigned int fram = QeResName("fram");
  m_yesFilter = NuGetShape(fram, 88);
  m_noFilter = NuGetShape(fram, 89);
  m_pool = NuGetShape(fram, 83);
}

NuChatFilterConfigMenu::~NuChatFilterConfigMenu() { ReleaseInstance(); }

int NuChatFilterConfigMenu::ChatFilterConfigMenuCallback(NU_CONFIG, int, void*) { return 1; }

// Items 0 and 1 use the bits of their own number, items 2..4 can only be pooled, and from item 5
// on the bit is two lower: item 5 gives 3, item 28 gives 26. That stays just below kNoFilterBit.
int NuChatFilterConfigMenu::_getChatFilterIndex(int item) {
  if (item < 0) return kNoFilterBit;
  if (item < 2) return item;
  if (item < 5) return kNoFilterBit;
  if (item < kFirstLevelItem) return item - 2;
  return kNoFilterBit;
}

int NuChatFilterConfigMenu::_getChatPoolIndex(int item) {
  return item >= 0 && item < kNoPoolBit ? item : kNoPoolBit;
}

int NuChatFilterConfigMenu::_getIcon(int item, int filterFlags, int poolFlags) const {
  if (item < 0 || item >= kItems) return kShown;
  // Levels add up: at level 2 items 29 and 30 are marked filtered and item 31 is shown.
  if (item >= kFirstLevelItem) return m_systemFilterLevel >= levelOf(item) ? kFiltered : kShown;
  const int f = _getChatFilterIndex(item);
  const int p = _getChatPoolIndex(item);
  // The filter bit is tested first, so an item with both bits set counts as filtered.
  if (f != kNoFilterBit && GetChatFilterValue(f, filterFlags)) return kFiltered;
  if (p != kNoPoolBit && GetChatFilterValue(p, poolFlags)) return kPooled;
  return kShown;
}

void NuChatFilterConfigMenu::_cycleNextSetting(int item, int filterFlags, int poolFlags) {
  if (item < 0 || item >= kItems) return;
  if (item >= kFirstLevelItem) {
    const int t = levelOf(item);
    // Choosing a level not yet reached raises the setting to it, otherwise it drops just below.
    // For item 30 (level 2), 0 or 1 becomes 2, and 2 or 3 becomes 1.
    m_systemFilterLevel = m_systemFilterLevel < t ? t : t - 1;
    return;
  }
  const int f = _getChatFilterIndex(item);
  const int p = _getChatPoolIndex(item);
  if (f != kNoFilterBit && p != kNoPoolBit) {
    // Items 0, 1 and 5 have both bits and go round three states: shown, filtered, pooled, shown.
    // Leaving the filtered state must clear the filter bit as well as set the pool bit, or
    // _getIcon would go on reporting filtered.
    switch (_getIcon(item, filterFlags, poolFlags)) {
      case kShown: m_chatFilterValues = SetChatFilterValue(f, filterFlags, 1); break;
      case kFiltered:
        m_chatFilterValues = SetChatFilterValue(f, filterFlags, 0);
        m_chatPoolValues = SetChatFilterValue(p, poolFlags, 1);
        break;
      default: m_chatPoolValues = SetChatFilterValue(p, poolFlags, 0); break;
    }
  } else if (p != kNoPoolBit) {
    m_chatPoolValues = SetChatFilterValue(p, poolFlags, GetChatFilterValue(p, poolFlags) ? 0 : 1);
  } else if (f != kNoFilterBit) {
    m_chatFilterValues = SetChatFilterValue(f, filterFlags, GetChatFilterValue(f, filterFlags) ? 0 : 1);
  }
}

void NuChatFilterConfigMenu::OnInitialUpdatePrimitive() {
  m_itemNum = 0;
  nu_option_list::Open(m_pParentMCD, kItems, m_startingPos);
  m_chatFilterValues = GetConfig(NU_CONFIG_CHATFILTERFLAGS);
  m_chatPoolValues = GetConfig(NU_CONFIG_CHATPOOLFLAGS);
  m_systemFilterLevel = GetConfig(NU_CONFIG_SYSTEMFILTERLEVEL);
}

void NuChatFilterConfigMenu::OnDestroyPrimitive() {
  // There is no way to cancel: closing the menu stores the copies, changed or not.
  SetConfig(NU_CONFIG_CHATFILTERFLAGS, m_chatFilterValues);
  SetConfig(NU_CONFIG_CHATPOOLFLAGS, m_chatPoolValues);
  SetConfig(NU_CONFIG_SYSTEMFILTERLEVEL, m_systemFilterLevel);
}

void NuChatFilterConfigMenu::OnDrawPrimitive() {
  CDuMenuCtrlData* w = m_pParentMCD;
  if (!w) return;
  for (int b = 1; b <= nu_option_list::kRows; ++b) {
    const int i = m_startingPos + b - 1;
    if (i < 0 || i >= kItems) continue;
    DURECT r{};
    w->GetButtonLocate(r, b);
    if (const char* label = VmStrGet(kLabelPage, ChatFilterVmStrMenuIdxTbl[i]))
      nuDrawString(r.left + kLabelX, r.top, label, kColour);
    const int icon = _getIcon(i, m_chatFilterValues, m_chatPoolValues);
    CShape* mark = icon == kFiltered ? m_yesFilter : icon == kPooled ? m_pool : m_noFilter;
    if (mark) mark->Draw(r.left, r.top, kColour, 0, 0);
  }
}

void NuChatFilterConfigMenu::OnKeyDown(short key, short cursor) {
  if (key == 5) {
    _cycleNextSetting(nu_option_list::ItemAt(m_startingPos, cursor, kItems), m_chatFilterValues,
                      m_chatPoolValues);
    return;
  }
  nu_option_list::Key(m_pParentMCD, kItems, m_startingPos, key, cursor);
}
