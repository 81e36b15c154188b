/*
 * Draws a small side panel whose content is chosen by m_mode: OnDrawPrimitive hands over to one or
 * two of the Draw methods. These read public fields that are filled from outside, and place
 * everything relative to m_rect, which the two update methods copy from the parent window. Shapes
 * are looked up once, in the constructor, and a missing one is skipped when drawing. Apart from
 * the panel, ChatModeOf turns a chat header into a chat mode.
 */
#include "main/ui/du_sub_window.h"

#include <cstdio>
#include <cstring>

#include "main/render/menu_shape.h"
#include "main/render/print.h"
#include "main/text/nu_pre_parser.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/game_status.h"
#include "main/ui/ob_gra.h"
#include "main/ui/ro_common.h"

CDuSubWindow* g_pDuSubWindow = nullptr;

namespace {

constexpr u32 kNeutral = 0x80808080u;
constexpr char kShapeFile[] = "menu    windowps";
// Entry 0 is the frame and entries 1 to 6 are the icons, in chat mode order.
constexpr int dusubshapeidx[CDuSubWindow::kChatModes] = {283, 284, 289, 290, 285, 286, 287};
constexpr int dusubtitleidx[CDuSubWindow::kChatModes] = {282, 276, 277, 278, 279, 280, 281};
constexpr int kNameColour = 1;
constexpr short kNumberX = 105;

struct ChatHeader {
  char command[20];
  s32 mode;
};
// The first entry the header begins with wins, so longer commands must stand before their own
// beginnings: with "/s" ahead of "/sh", a "/sh" header would give 1 instead of 2. The -1 entry
// ends the search before its empty command, which would match any header.
constexpr ChatHeader kChatHeaders[] = {
    {"/tell", 4},  {"/party", 5}, {"/chimelink", 6}, {"/shout", 2}, {"//scream", 3}, {"/say", 1},
    {"/t", 4},     {"/p", 5},     {"/l", 6},         {"/sh", 2},    {"//sm", 3},     {"/s", 1},
    {"", -1},
};

// The pet's name colour: the name-colour list's entry with its red and blue bytes exchanged.
u32 petNameColour() {
  if (!name_col_list || name_col_num <= kNameColour) return kNeutral;
  const u32 c = name_col_list[kNameColour];
  // Alpha and green stay in place: 0x80FF4020 becomes 0x802040FF.
  return (c & 0xFF00FF00u) | (c & 0xFFu) << 16 | (c >> 16 & 0xFFu);
}

}  // namespace

CDuSubWindow::CDuSubWindow() {
  QeYshRes* res = FindMenuShapeFile(kShapeFile);
  QeMenuShapeFile* file = res ? QeShapeFile(res) : nullptr;
  // Without the file the shapes stay null for the life of the object, as nothing here looks them
  // up again.
  if (!file) return;
  for (int i = 0; i < kChatModes; ++i) {
    m_shape[i] = DuShapeOf(file, dusubshapeidx[i]);
    m_title[i] = DuShapeOf(file, dusubtitleidx[i]);
  }
}

CDuSubWindow::~CDuSubWindow() { ReleaseInstance(); }

int CDuSubWindow::ChatModeOf(const char* header) {
  if (!header) return 1;
  for (const ChatHeader* e = kChatHeaders; e->mode >= 0; ++e)
    if (std::strncmp(header, e->command, std::strlen(e->command)) == 0) return e->mode;
  return 1;
}

int CDuSubWindow::GetChatMode() const { return ChatModeOf(g_nuPreParser ? g_nuPreParser->getDefaultHeader() : nullptr); }

void CDuSubWindow::OnInitialUpdatePrimitive() {
  if (m_pParentMCD) m_pParentMCD->GetWindowLocate(m_rect);
}

void CDuSubWindow::OnUpdatePrimitive() {
  if (m_pParentMCD) m_pParentMCD->GetWindowLocate(m_rect);
}

void CDuSubWindow::FormatTime(s32 sec, char* out, int size) {
  // 3599 gives "59:59" and 3725 gives "1:02:05".
  if (sec >= 3600)
    std::snprintf(out, static_cast<std::size_t>(size), "%d:%02d:%02d", sec / 3600, sec / 60 % 60, sec % 60);
  else
    std::snprintf(out, static_cast<std::size_t>(size), "%d:%02d", sec / 60, sec % 60);
}

void CDuSubWindow::DrawChat() {
  if (m_shape[0]) m_shape[0]->Draw(m_rect.left + 5, m_rect.top + 8, kNeutral, 0, 0);
  // Mode 0 is left out because its shape is the frame drawn just above.
  if (m_chat >= 1 && m_chat < kChatModes && m_shape[m_chat])
    m_shape[m_chat]->Draw(m_rect.left + 15, m_rect.top + 26, kNeutral, 0, 0);
}

// An offset of 18 moves the cost down to the second row, top + 26, which leaves the upper part to
// the pet's name and HP bar.
void CDuSubWindow::DrawMP(short yOffset) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", m_mp);
  RoDrawStringReverse(static_cast<short>(m_rect.left + kNumberX), static_cast<short>(m_rect.top + 8 + yOffset), text,
                      kNeutral, 0);
  RoDrawString(static_cast<short>(m_rect.left + 5), static_cast<short>(m_rect.top + 8 + yOffset), "MP cost", kNeutral);
}

void CDuSubWindow::DrawTP() {
  char text[24];
  // The TP cost comes in m_mp, the same field DrawMP reads; 35 is drawn as "35 / 100%".
  std::snprintf(text, sizeof text, "%d / 100%%", m_mp);
  RoDrawStringReverse(static_cast<short>(m_rect.left + kNumberX), static_cast<short>(m_rect.top + 26), text, kNeutral,
                      0);
  RoDrawString(static_cast<short>(m_rect.left + 5), static_cast<short>(m_rect.top + 8), "TP", kNeutral);
}

void CDuSubWindow::DrawTime() {
  char text[24];
  FormatTime(m_sec, text, sizeof text);
  RoDrawStringReverse(static_cast<short>(m_rect.left + kNumberX), static_cast<short>(m_rect.top + 26), text, kNeutral,
                      0);
  RoDrawString(static_cast<short>(m_rect.left + 5), static_cast<short>(m_rect.top + 26), "Next", kNeutral);
}

void CDuSubWindow::DrawPet() {
  RoAtelView pet;
  if (!RoAtelRead(RoGetPet(), &pet) || !pet.actp) return;
  // A different pet starts with its own value in m_hp, so the bar does not carry on from the
  // previous pet's.
  if (pet.UniqueNo != m_target) {
    m_hp = pet.HpMax;
    m_target = pet.UniqueNo;
  }
  RoDrawHPBar2(static_cast<short>(m_rect.left + 28), static_cast<short>(m_rect.top + 17), pet.HpMax, &m_hp);
  if (!pet.name) return;
  char name[64];
  // strncpy adds no terminator to a name of 63 characters or more, so the last byte is set by
  // hand.
  std::strncpy(name, pet.name, sizeof name - 1);
  name[sizeof name - 1] = '\0';
  RoDrawStringLimited(static_cast<short>(m_rect.right - m_rect.left - 13), static_cast<short>(m_rect.left + 5),
                      static_cast<short>(m_rect.top + 3), name, petNameColour());
}

void CDuSubWindow::OnDrawPrimitive() {
  switch (m_mode) {
    case kModeChat:
      DrawChat();
      break;
    case kModeMagic:
      DrawMP(0);
      DrawTime();
      break;
    case kModeRecast:
      DrawTime();
      break;
    case kModeTp:
      DrawTP();
      break;
    case kModeRecastPet:
      DrawTime();
      DrawPet();
      break;
    case kModeMpPet:
      DrawMP(18);
      DrawPet();
      break;
    // An unknown mode draws nothing.
    default:
      break;
  }
}
