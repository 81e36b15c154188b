/*
 * Moves character data between the lobby client's slots and the lobby windows, and draws the
 * creation summary. EfLoadCharInfo copies the slots into the select window and sets the menu
 * flags, one of which tells the creation screen whether a character can be made. EfSetCharInfo
 * goes the other way: it gathers the creation windows' choices into a record and writes it to a
 * free slot. EfClearCharInfo undoes that by giving the slot the one-blank name isFree looks for.
 * DrawCharMakeInfomation builds its texts and draws them through DrawScriptString with the glyphs
 * of one shape file.
 */
#include "main/windows/lobby/char_info.h"

#include <cstdio>
#include <cstring>

#include "main/net/sys_ps2/nt_sys.h"
#include "main/render/menu_shape.h"
#include "main/text/strings.h"
#include "main/windows/lobby/char_make.h"
#include "main/windows/lobby/dialogs.h"
#include "main/windows/lobby/lobby_menu.h"
#include "main/windows/lobby/select_menu.h"

// clang-format off
const u8 s_attrInfo[kEfRaces][kEfJobs][kEfAttributes] = {
    {{8, 7, 6, 7, 5, 5, 6}, {7, 7, 8, 5, 5, 6, 6}, {6, 5, 6, 6, 6, 8, 7}, {5, 7, 5, 7, 8, 6, 6}, {6, 6, 6, 6, 7, 7, 6}, {6, 8, 6, 7, 7, 5, 5}},
    {{8, 7, 6, 7, 5, 5, 6}, {7, 7, 8, 5, 5, 6, 6}, {6, 5, 6, 6, 6, 8, 7}, {5, 7, 5, 7, 8, 6, 6}, {6, 6, 6, 6, 7, 7, 6}, {6, 8, 6, 7, 7, 5, 5}},
    {{9, 7, 7, 6, 4, 6, 6}, {8, 7, 9, 4, 4, 7, 6}, {7, 5, 7, 5, 5, 9, 7}, {6, 7, 6, 6, 7, 7, 6}, {7, 6, 7, 5, 6, 8, 6}, {7, 8, 7, 6, 6, 6, 5}},
    {{9, 7, 7, 6, 4, 6, 6}, {8, 7, 9, 4, 4, 7, 6}, {7, 5, 7, 5, 5, 9, 7}, {6, 7, 6, 6, 7, 7, 6}, {7, 6, 7, 5, 6, 8, 6}, {7, 8, 7, 6, 6, 6, 5}},
    {{7, 7, 6, 8, 7, 5, 6}, {6, 7, 8, 6, 7, 6, 6}, {5, 5, 6, 7, 8, 8, 7}, {4, 7, 5, 8, 10, 6, 6}, {5, 6, 6, 7, 9, 7, 6}, {5, 8, 6, 8, 9, 5, 5}},
    {{7, 7, 6, 8, 7, 5, 6}, {6, 7, 8, 6, 7, 6, 6}, {5, 5, 6, 7, 8, 8, 7}, {4, 7, 5, 8, 10, 6, 6}, {5, 6, 6, 7, 9, 7, 6}, {5, 8, 6, 8, 9, 5, 5}},
    {{8, 9, 6, 8, 5, 5, 5}, {7, 9, 8, 6, 5, 6, 5}, {6, 7, 6, 7, 6, 8, 6}, {5, 9, 5, 8, 8, 6, 5}, {6, 8, 6, 7, 7, 7, 5}, {6, 10, 6, 8, 7, 5, 4}},
    {{9, 7, 8, 7, 5, 5, 5}, {8, 7, 10, 5, 5, 6, 5}, {7, 5, 8, 6, 6, 8, 6}, {6, 7, 7, 7, 8, 6, 5}, {7, 6, 8, 6, 7, 7, 5}, {7, 8, 8, 7, 7, 5, 4}},
};
// clang-format on

namespace {

constexpr char kFreeName[] = " ";
constexpr char kUnknownArea[] = "unknown";
constexpr int kAreaPage = 4, kAreaFirst = 100;
constexpr int kStatusUsable = 1, kStatusDisabled = 2;
constexpr int kGlyphGap = 6;
constexpr char kLobbyShapes[] = "menu    lobbyps2";
constexpr int kShapePanel = 11;
constexpr int kPageMake = 1, kPageRaces = 6;

// Cuts the text to N - 1 bytes and always terminates it, so a 16-byte field keeps 15 bytes. Null
// is copied as an empty string.
template <std::size_t N>
void copyName(char (&out)[N], const char* in) {
  std::snprintf(out, N, "%s", in ? in : "");
}

// A null name does not count as free, so EfLoadCharInfo lists such a slot as a character.
bool isFree(unsigned int slot) {
  const char* name = g_pNtSys->getChrName(slot);
  return name && std::strcmp(name, kFreeName) == 0;
}

// The area's name: its page-4 text, "unknown" below zone 100 or without a text.
void areaName(char (&out)[16], int area) {
  // Zone 100 is text 0 of the page, so zone 130 reads text 30. The test keeps smaller zones from
  // giving a negative index.
  const char* t = area >= kAreaFirst ? VmStrGet(kAreaPage, area - kAreaFirst) : nullptr;
  copyName(out, t ? t : kUnknownArea);
}

}  // namespace

// Runs two counters: n counts the listed slots, free ones included, while d counts characters and
// fills m_form without holes. If slots 0 and 3 hold characters, slot 1 is free and the others have
// another status, entries 0 and 1 get bindno 0 and 3 and the result is 3.
int EfLoadCharInfo() {
  if (!g_pNtSys) return 0;
  NT_SYS& nt = *g_pNtSys;
  const int total = nt.getTotalCharacters();
  CEfSelectMenu* sel = g_pEfSelectMenu;
  // The loop only adds to the window's counters, so the clearing has to come first.
  if (sel) sel->clearList();
  CEfLobbyMenu* menu = g_pEfLobbyMenu;
  int button[8] = {};
  button[3] = 1;
  int n = 0, d = 0;
  for (unsigned int i = 0; i < kEfSlots; ++i) {
    const int st = nt.getChrStatus(i);
    if (st != kStatusUsable && st != kStatusDisabled) continue;
    if (isFree(i)) {
      // A free slot of status 2 is still counted in n but does not allow a creation.
      if (st == kStatusUsable) {
        button[1] = 1;
        if (sel) ++sel->m_totalcontents;
      }
      ++n;
      continue;
    }
    button[0] = button[2] = 1;
    if (sel) {
      SelectMenuCnvForm& f = sel->m_form[d];
      copyName(f.name, nt.getChrName(i));
      copyName(f.worldname, nt.getWorldName(i));
      f.bindno = static_cast<s32>(i);
      f.enable = 1;
      f.worldno = nt.getWorld(i);
      f.race = nt.getMonsNo(i);
      f.job = nt.getJob(i);
      f.face = nt.getFaceNo(i);
      f.town = nt.getTownNo(i);
      f.hair = nt.getHair(i);
      f.size = nt.getSize(i);
      f.lv = nt.getLv(i);
      f.renamef = nt.getRenameFlag(i);
      if (st == kStatusUsable) {
        f.disablef = 0;
        ++sel->m_usedcontents;
        ++sel->m_totalcontents;
      } else {
        f.disablef = 1;
      }
      if (f.lv == 0) f.lv = 1;
      areaName(f.area, nt.getArea(i));
      if (const u16* e = nt.getEuip(i))
        for (int k = 0; k < 8; ++k) f.euip[k] = static_cast<s16>(e[k]);
    }
    ++d;
    ++n;
  }
  // Flag 1 has three values: 1 when a usable slot is free, 2 when none is and the client reports
  // all 16 characters, 0 when none is for another reason. The creation screen chooses its help and
  // messages by it.
  if (button[1] == 0 && total == kEfSlots) button[1] = 2;
  if (menu) {
    menu->m_IsEnd = 0;
    for (int k = 0; k < 8; ++k) menu->m_button[k] = button[k];
  }
  return n;
}

// Takes the lowest usable free slot and returns -1 before writing anything when there is none. The
// world name comes from m_pass2, which the creation screen's check fills, so that check has to run
// before this.
int EfSetCharInfo() {
  if (!g_pNtSys) return -1;
  NT_SYS& nt = *g_pNtSys;
  int slot = -1;
  for (unsigned int i = 0; i < kEfSlots && slot < 0; ++i)
    if (nt.getChrStatus(i) == kStatusUsable && isFree(i)) slot = static_cast<int>(i);
  if (slot < 0) return -1;
  u8 record[256] = {};
  auto choice = [](auto* window) { return window ? window->m_select : 0; };
  // Race and job are stored counting from 1 while the windows count from 0, so the first race is
  // written as 1. The other choices go in unchanged.
  nt.setMonsNo(record, choice(g_pEfRaceMenu) + 1);
  nt.setJob(record, choice(g_pEfJobsMenu) + 1);
  nt.setFaceNo(record, choice(g_pEfFaceMenu));
  nt.setHair(record, choice(g_pEfHairMenu));
  nt.setSize(record, choice(g_pEfSizeMenu));
  nt.setTownNo(record, choice(g_pEfTownMenu));
  const auto s = static_cast<unsigned int>(slot);
  nt.setChrInfo(s, record);
  char empty[1] = {};
  nt.setChrName(s, g_pEfNameMenu ? g_pEfNameMenu->m_name : empty);
  nt.setWorldName(s, g_pEfServMenu ? g_pEfServMenu->m_pass2 : empty);
  // The pass goes along only when a world was typed too; otherwise an empty one is stored.
  const bool pass = g_pEfServMenu && g_pEfServMenu->m_pass[0] && g_pEfPassMenu && g_pEfPassMenu->m_pass[0];
  nt.setFriendPasswd(s, pass ? g_pEfPassMenu->m_pass : empty);
  return slot;
}

int EfClearCharInfo(int slot) {
  // The -1 that EfSetCharInfo returns on failure is ignored here.
  if (g_pNtSys && slot >= 0) {
    char freeName[] = " ";
    g_pNtSys->setChrName(static_cast<unsigned int>(slot), freeName);
  }
  return 0;
}

int EfCheckWorldName(char*) { return 0; }

void DrawScriptString(QeMenuShapeFile* file, const char* text, int x, int y) {
  if (!file || !text) return;
  for (const auto* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    // Reading the bytes unsigned keeps values above 127 out of the three ranges. As examples, 'A'
    // (65) gives glyph 22 and '7' (55) gives glyph 19.
    const unsigned c = *p;
    int glyph = -1;
    if (c >= '0' && c <= '9') glyph = static_cast<int>(c) - 36;
    else if (c >= 'A' && c <= 'Z') glyph = static_cast<int>(c) - 43;
    else if (c >= 'a' && c <= 'z') glyph = static_cast<int>(c) - 49;
    QeMenuShape* shape = glyph >= 0 ? (*file)[static_cast<u32>(glyph)] : nullptr;
    // A glyph absent from the file leaves the same gap as a byte without one.
    if (!shape) {
      x += kGlyphGap;
      continue;
    }
    shape->Draw(x, y, kEfNeutral, 0, 0);
    x += shape->GetWidth();
  }
}

void DrawCharMakeInfomation(int race, int face, int hair, int size, int job) {
  QeMenuShapeFile* file = QeShapeFile(FindMenuShapeFile(kLobbyShapes));
  if (!file) return;
  // Sizes 0 to 2 read texts 8 to 10, and hair 0 and 1 read texts 11 and 12. Any other value leaves
  // its field blank.
  const char* sizeName = size >= 0 && size <= 2 ? VmStrGet(kPageMake, 8 + size) : nullptr;
  const char* hairName = hair >= 0 && hair <= 1 ? VmStrGet(kPageMake, 11 + hair) : nullptr;
  if (QeMenuShape* panel = (*file)[kShapePanel]) panel->Draw(56, 216, kEfNeutral, 0, 0);
  // A race the pages do not name draws no name.
  if (race >= 0) DrawScriptString(file, VmStrGet(kPageRaces, race), 40, 184);
  char text[64];
  // One character is enough for faces 0 to 8, shown as 1 to 9.
  const char faceChar[2] = {static_cast<char>('1' + face), '\0'};
  struct Field {
    int index, x;
    const char* value;
  };
  const Field fields[] = {{5, 30, faceChar}, {6, 80, hairName ? hairName : ""}, {7, 130, sizeName ? sizeName : ""}};
  for (const Field& f : fields) {
    // Emptied first so that a format call that writes nothing cannot leave the previous field's
    // text to be drawn again.
    text[0] = '\0';
    VmStrSnprintfStr(text, sizeof text, kPageMake, f.index, 1, f.value);
    DrawScriptString(file, text, f.x, 342);
  }
  // Choices outside the table have no ratings.
  if (race < 0 || race >= kEfRaces || job < 0 || job >= kEfJobs) return;
  for (int k = 0; k < kEfAttributes; ++k) {
    // The padding blanks become 6-pixel gaps: a rating of 8 has three and starts at x 102, a
    // rating of 10 has two and starts at x 96.
    std::snprintf(text, sizeof text, "%4d", s_attrInfo[race][job][k]);
    DrawScriptString(file, text, 84, 216 + 16 * k);
  }
}
