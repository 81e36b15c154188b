/*
 * Keeps a small status window that shows either the connection's figures or the counts of waiting
 * notices. OnDrawCalc runs the timer that switches m_mode, then polls the message, mail and notice
 * counts and rings when one of the first two has grown. OnDrawPrimitive draws the picture that
 * m_mode selects at the window's place. Both pictures look their shapes up again on each draw, so
 * they hold no shape across a reload of the menu files.
 */
#include "main/windows/social/net_stat.h"

#include <cstdio>

#include "console/ee/ee.h"
#include "main/core/diag.h"
#include "main/faq/fdt_vm_gm.h"
#include "main/net/game_cli/gc_equip.h"
#include "main/net/game_cli/gc_pmsg.h"
#include "main/net/sys_ps2/nt_game.h"
#include "main/render/db.h"
#include "main/render/menu_shape.h"
#include "main/sound/sound.h"
#include "main/text/config.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/ro_common.h"

const s16 RO_NETSTAT_WAITFRAME[2] = {60, 120};
// Entry 0 is the still icon for no loss. The rest are three runs of four animation steps, starting
// at 1, 5 and 9, as IconIndex counts them.
const s32 ronetstatneticonidx[RoNetData::kIcons] = {328, 316, 317, 318, 319, 320, 321, 322, 323, 324, 325, 326, 327};

namespace {

constexpr u32 kNeutral = 0x80808080u, kText = 0x60808080u, kGmText = 0x80804040u;

QeMenuShape* shapeOf(int file, int n) {
  QeMenuShapeFile* f = GetMenuRes(file);
  return f ? (*f)[n] : nullptr;
}

void drawShape(QeMenuShape* s, int x, int y, u32 colour) {
  if (s) s->Draw(x, y, colour, 0, 0);
}

void drawRight(short x, short y, int value, u32 colour) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  RoDrawStringReverse(x, y, text, colour, 0);
}

// The video field for the log's notes; 0 where no console kernel runs (the tests).
unsigned long fieldForNote() { return ee::kernelExists() ? static_cast<unsigned long>(ee::fieldNow()) : 0; }

// Draws of the network picture so far, shared by every window.
u32 g_netDraws = 0;

}  // namespace

RoOblData::RoOblData() { Take(); }

void RoOblData::Take() {
  m_icon[0] = shapeOf(1, 2);
  m_icon[1] = shapeOf(1, 418);
  m_icon[2] = shapeOf(0, 118);
  m_gmbtn = shapeOf(1, 36);
}

void RoOblData::Draw(short x, short y) {
  Take();  // the menu files are loaded again on a zone change: never draw a shape of an old one
  QeMenuShape* icon = m_mode >= 0 && m_mode < 3 ? m_icon[m_mode] : nullptr;
  // Game-master notices take the whole picture: while one waits, the message and mail counts are
  // not drawn.
  if (m_gm != 0) {
    drawShape(m_gmbtn, x + 4, y + 4, kNeutral);
    if (icon) icon->ExtraDraw(x + 82, y + 4, 1.6f, 1.6f, kNeutral, 0, 0, 0);
    drawRight(static_cast<short>(x + 78), static_cast<short>(y + 16), m_gm, kGmText);
    return;
  }
  drawShape(icon, x, y, kNeutral);
  if (m_mess != 0) drawRight(static_cast<short>(x + 108), static_cast<short>(y + 16), m_mess, kText);
  if (m_mail != 0) drawRight(static_cast<short>(x + 85), static_cast<short>(y + 16), m_mail, kText);
}

RoNetData::RoNetData() { Take(); }

void RoNetData::Take() {
  for (int i = 0; i < kIcons; ++i) m_icon[i] = shapeOf(1, ronetstatneticonidx[i]);
}

// Works on the loss, 100 - quality. Quality 100 gives icon 0, 80 (loss 20) gives 9 to 12, 50 gives
// 5 to 8 and 20 (loss 80) gives 1 to 4. With m_frame in 0 to 3 the result stays below kIcons.
int RoNetData::IconIndex(int quality) const {
  const int s = 100 - quality;
  if (s == 0) return 0;
  if (s < 30) return 9 + m_frame;
  if (s < 60) return 5 + m_frame;
  return 1 + m_frame;
}

bool RoNetData::StepsAt(u32 draw, int quality) {
  const int s = 100 - quality;
  // The greater the loss, the faster the animation: loss 20 steps on every 9th draw, loss 95 on
  // every 2nd, loss 100 on each. At loss 110 this reaches 0, which must not get to the remainder
  // below.
  const int every = 11 - s / 10;
  // A loss of 0 keeps the still icon; past 110 (a quality below -10) there is no step either.
  if (s == 0 || every <= 0) return false;
  return draw % static_cast<u32>(every) == 0;
}

void RoNetData::Advance(int quality) {
  // The counter goes up on each call, whether or not the frame moves.
  if (StepsAt(g_netDraws++, quality)) m_frame = (m_frame + 1) % 4;
}

void RoNetData::Draw(short x, short y) {
  Take();  // as RoOblData::Draw: the shapes of the menu files loaded now
  // Without a game connection nothing is drawn and the animation stands still.
  if (!pGame) return;
  char text[16];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(pGame->RecvSecSize));
  RoDrawString(static_cast<short>(x + 68), static_cast<short>(y + 16), text, kText);
  RoDrawString(static_cast<short>(x + 58), static_cast<short>(y + 16), "R", kText);
  std::snprintf(text, sizeof text, "%d", static_cast<int>(pGame->SendSecSize));
  RoDrawString(static_cast<short>(x + 68), static_cast<short>(y + 4), text, kText);
  RoDrawString(static_cast<short>(x + 58), static_cast<short>(y + 4), "S", kText);
  const int quality = pGame->CliNetParcent;
  // Chosen before Advance, so a step taken in this draw shows in the next one.
  const int icon = IconIndex(quality);
  Advance(quality);
  drawShape(icon >= 0 && icon < kIcons ? m_icon[icon] : nullptr, x, y, kNeutral);
  std::snprintf(text, sizeof text, "%3d", 100 - quality);
  // The returned end position places the shape that follows, so it moves with the width of the
  // number.
  const int end = RoDrawString(static_cast<short>(x + 20), static_cast<short>(y + 10), text, kText);
  drawShape(shapeOf(0, 5), end, y + 10, kText);
}

void RoWndNetStat::OnInitialUpdatePrimitive() {
  m_time = 0;
  // The shape files may load after the window was made.
  if (!m_net.m_icon[0]) m_net.Take();
  if (!m_vuz.m_icon[0]) m_vuz.Take();
  gcOblMessageRestart();
  gcUserMessageReady();
}

void RoWndNetStat::OnDestroyPrimitive() { gcOblMessagePause(); }

void RoWndNetStat::OnZoneChange(char, char isLogin) {
  if (!isLogin) return;
  // With the previous counts at 0, anything still waiting after a login counts as new and rings
  // again.
  m_vuz.m_lastmess = 0;
  m_vuz.m_lastmail = 0;
}

void RoWndNetStat::OnDrawCalc(char) {
  const int before = m_mode;
  // The switch is decided with the counts of the previous call, since they are polled further
  // down.
  m_time += qedb.neck;
  if (m_mode == 0) {
    if (m_time > RO_NETSTAT_WAITFRAME[0]) {
      m_mode = 1;
      m_time = 0;
    }
  } else if (m_vuz.m_gm == 0 && m_vuz.m_mess == 0 && m_vuz.m_mail == 0) {
    // The time is held at 0 while nothing waits, so a first notice appears only after the network
    // picture has run its full time from then on.
    m_time = 0;
  } else {
    // Mail without unread messages calls for less haste: the network picture then stays 360 frames
    // instead of 120.
    const int limit = (m_vuz.m_mail != 0 && m_vuz.m_mess == 0) ? RO_NETSTAT_WAITFRAME[1] * 3 : RO_NETSTAT_WAITFRAME[1];
    if (m_time > limit) {
      m_mode = 0;
      m_time = 0;
    }
  }
  if (m_mode != before)
    QeHostNote("netstat: %s picture at field %lu\n", m_mode == 0 ? "notice" : "network", fieldForNote());
  const bool ring = GetConfig(NU_CONFIG_MESSAGERING) > 0;
  // The sound is noted for the log's readers: a request, whether or not the sound data exists.
  auto sound = [&](const char* what, int count) {
    QeHostNote("netstat: message sound (%s %d) at field %lu\n", what, count, fieldForNote());
    QeSePlayGetMessage();
  };
  m_vuz.m_mess = gcPMsgNumberOfUnreadMessage() & 0xFFFF;
  if (m_vuz.m_mess > m_vuz.m_lastmess && ring) sound("messages", m_vuz.m_mess);
  // Updated even with the ring setting off, so turning it on does not ring for old messages. A
  // rise from 3 to 5 rings once, a fall not at all.
  m_vuz.m_lastmess = m_vuz.m_mess;
  m_vuz.m_mail = gcPMsgNumberOfReceivedMail() & 0xFFFF;
  if (m_vuz.m_mail > m_vuz.m_lastmail && ring) sound("mail", m_vuz.m_mail);
  m_vuz.m_lastmail = m_vuz.m_mail;
  m_vuz.m_gm = FDtVmGetGmNoticeCount() & 0xFFFF;
  // Game-master notices come before system messages when both wait.
  m_vuz.m_mode = m_vuz.m_gm != 0 ? 2 : (gcPMsgNumberOfSystemMessage() != 0 ? 1 : 0);
}

void RoWndNetStat::OnDrawPrimitive() {
  if (!m_pParentMCD) return;
  DURECT r;
  m_pParentMCD->GetWindowLocate(r);
  const short x = static_cast<short>(r.left), y = static_cast<short>(r.top);
  if (m_mode == 1) m_net.Draw(x, y);
  else m_vuz.Draw(x, y);
}
