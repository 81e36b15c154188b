// The status-effect list ("menu    buff    "): the player's current status effects as a grid
// of icons, 9 to a line, following the zone session's client status every frame. The cursor's
// effect shows its name on the title line and its help on the help line; OK asks the server to
// remove the effect under the cursor when it may be removed (32 to 127). Records and icons come
// from the effect file (12 Japanese, 87 otherwise; docs/sample-installation.md).
#pragma once

#include "console/ee/types.h"
#include "main/ui/ob_com.h"
#include "main/ui/ob_list_box.h"

inline constexpr char kObMenuBuffMenuId[] = "menu    buff    ";

// One effect record (3,072 bytes; record n is effect n).
namespace obbuffdat {
inline constexpr int kSize = 3072;
inline constexpr int kNo = 0;          // u16
inline constexpr int kName = 2;        // char[32], the title line
inline constexpr int kNameE = 34;      // char[32]
inline constexpr int kHelp = 66;       // char[128], the help line
inline constexpr int kHelpE = 194;     // char[128]
inline constexpr int kIconSize = 512;  // u32, then the icon's data
inline constexpr int kNameLen = 32, kHelpLen = 128;
inline constexpr int kBuffers = 32;
inline constexpr int kFileJapanese = 12, kFileOther = 87;
}  // namespace obbuffdat

// A record's title and help texts, each ended within its field (name: 33 bytes of room, help:
// 129).
void ObBuffRecordTexts(const u8* rec, char* name, char* help);

// The effects' record cache: the effect file of the application's language.
class ObBuffData : public ObComDataBuf {
 public:
  // Set up for the language's file; the number of whole records the file holds is taken
  // then (none without a file manager or a file).
  void Setup();
  // Whether effect no has a record in the file: an effect outside it is never asked for.
  bool InFile(int no) const { return no >= 0 && no < m_records; }
  s32 m_records = 0;
};

class ObMenuBuff : public ObListBox {
 public:
  static constexpr int kRows = 32, kPage = 36, kSplit = 9;
  static constexpr u16 kCancelFirst = 32, kCancelLast = 127;

  void OnKeyDown(short key, short param) override;
  void CursorUpdate() override;
  void LBoxOnInitialUpdatePrimitive() override;
  void LBoxOnDestroyPrimitive() override;
  void LBoxOnActive(unsigned char state) override;
  void LBoxOnDrawCalc(char c) override;
  // The effect under the cursor to the server for removal, when it may be removed.
  void CancelMagic();
  // While this is the current window: the texts emptied, to be shown anew.
  void ResetHelp();
  // The rows from the client status: effects in order, empty places (0, 0xFFFF) skipped.
  void MakeRows();

  u16 m_buffNo[kRows] = {};
  s32 m_cnt = 0;
  char m_dispHelp = 1;
};

// Row drawer: the row's effect icon at (x + 1, y + 1), half as large again, once its record
// and icon have arrived; an empty cell until then or for an effect outside the file.
void DrawBuffList(ObListBox* box, void* arg, int x, int y, int index, u32 colour);

extern ObBuffData* l_pBuffData;
// Makes the window object (g_pObMenuBuff) and its record cache (l_pBuffData), fresh at each
// call.
void ObMenuBuffInit();
