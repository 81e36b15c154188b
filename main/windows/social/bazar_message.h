// The comment window ("menu    comment "): three lines of at most 40 bytes that serve four
// openers with one editor and one store: the own bazaar comment (mode 0, sent as the inspect
// message), another player's bazaar comment (mode 1, view only), the own search comment (mode
// 2) and the chat-group message (mode 3). Each editable set keeps a copy of what was last sent
// or received, so closing sends only a change. Also the auction houses' market numbers, which
// the search lists use. Behaviour: docs/windows.md, "The comment window".
#pragma once

#include "console/ee/types.h"
#include "main/text/text_input_types.h"
#include "main/ui/du_primitive.h"

struct TzWCaReplyInfo;
class VmTextInputContext;

inline constexpr char kBazarMessageMenuId[] = "menu    comment ";

class RoWndBazarMessage : public CDuMenuPrimitive {
 public:
  static constexpr int kSets = 7, kLines = 3, kLineBytes = 40;
  // The fixed form: three 40-byte fields, then three spaces; 124 bytes with the terminator.
  static constexpr int kEncodedChars = 123, kEncodedBytes = kEncodedChars + 1;
  // What the window serves, and the sets it edits and keeps as sent.
  enum Mode : char { kOwnBazaar = 0, kOtherBazaar = 1, kSearch = 2, kChatGroup = 3 };
  static constexpr int kSavedOwnBazaar = 4, kSavedSearch = 5, kSavedChatGroup = 6;

  RoWndBazarMessage();
  ~RoWndBazarMessage() override;

  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short key, short button) override;
  void OnZoneChange(char leaving, char loginZone) override;

  // The text field's answer: decided moves to the next line, cancelled closes the window.
  static void MessEditCallBack(NU_TEXTINPUT result, char* text, void* user);
  // Closes the text field; with `store` its text becomes the open line (at most 40 bytes).
  void DisableEdit(char store);
  // 1 when the three lines of `set` hold nothing but spaces.
  int CheckEmpty(int set) const;
  // 1 when any line of set a differs from the same line of set b.
  int CheckDiff(int a, int b) const;
  // The fixed form of `set` into out (kEncodedBytes); `set` is then copied to `saved`.
  void Encode(unsigned char* out, int set, int saved);
  // The non-empty lines of `set` joined by "\n" into out (kEncodedBytes); copied to `saved`.
  void Encode2(unsigned char* out, int set, int saved);
  // Prints a received fixed-form comment to the message store under its owner's name and jobs
  // (null owner: no name). The text is read up to its terminator, at most three fields.
  static void DecodePrint(unsigned char* text, TzWCaReplyInfo* owner);
  void ClearAll();
  void Clear(int set);
  // Empties the own comment (set 0) or the viewed one (set 1).
  void Clear(char own);
  // Stores a received fixed-form comment (read up to its terminator): the own one in sets 0 and
  // 4 (it counts as loaded), another player's in set 1; null empties that set.
  void SetMessage(const char* text, char own);

  s8 m_line = -1;
  char m_cur = 0;
  char m_mode = kOwnBazaar;
  char m_submode = 0;
  char m_lastsubmode = -1;
  char m_loaded = 0;
  char m_str[kSets][kLines][kLineBytes + 1] = {};
  VmTextInputContext* m_edit = nullptr;

 private:
  void EnableEdit(int line);
  // The set the current mode edits, -1 for a mode that is not one of the four.
  int EditedSet() const;
};

// The search comment type sent for kinds 0-3, and the kinds' icons (menu resource 1).
extern const u32 submodecnvtbl[4];
extern const u16 g_searchmess_icon[4];

extern RoWndBazarMessage* g_pRoWndBazarMessage;  // made by the bazaar menu

// {zone, market} pairs of the auction houses, ended by {0, 0}.
struct RoAuctionMarket {
  s16 zone;
  s16 market;
};
extern const RoAuctionMarket MarketTbl[];
// The zone's auction house (market) number 1-4, 0 for a zone without one.
int GetAuctionNum(int zone);
