#include "main/windows/settings/screenshot.h"

#include <cstdio>

#include "main/actor/atelnet/atel_buff.h"
#include "main/core/app.h"
#include "main/files/file_manager.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_time.h"
#include "main/render/db.h"
#include "main/sound/sound.h"
#include "main/text/config.h"
#include "main/text/msg_zur.h"
#include "main/text/ro_bitmap.h"
#include "main/text/ro_codec.h"
#include "main/text/ro_jpeg.h"
#include "main/ui/keys.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ro_common.h"

s16 g_screenshot = 0;
u8 g_screenshot_num = 0;
u8 g_screenshot_min = 100;

namespace {

constexpr int kPictureHeight = 382, kNarrowWidth = 512, kWideWidth = 604, kQuality = 90;
constexpr int kFrameWidth = 512, kFrameRows = 448, kBandOutRows = 16;
constexpr float kBrightness = 1.2f;
constexpr int kMsgSaved = 66;     // page 9: the picture was saved
constexpr int kErrNotSaved = 140;  // page 7: it was not
constexpr u32 kNoticeColour = 0x80808080u;

char key(KEYTYPE k, TRGTYPE t) { return GetKey(0x3F, k, t, -1); }

void trigger() {
  QeSePlayScreenShot();
  // Locks the hide mode until CalcScreenShot has finished the shot and clears the lock in state 3.
  g_DuMenuMng.m_HideModeLock = 1;
  g_screenshot = 2;
}

char nameByte(u8 c) {
  const bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  return alnum ? static_cast<char>(c) : '_';
}

}  // namespace

bool ScreenShotAllowed() {
  return !IsEvent(0) && pGlobalNowZone && app.app_phase == APP_ZONEIN && g_DuMenuMng.IsHideMode() &&
         !DuKeyGetHooks().map_window_open();
}

// States: 0 idle, 1 KEY_MACRO_PAD_TWO held and waiting for KEY_SOFTKEY, 2 shot requested, 3 shot
// taken on this call.
void CalcScreenShot() {
  const bool allowed = ScreenShotAllowed();
  switch (g_screenshot) {
    case 0:
      if (key(KEY_SCREENSHOT, JUST) && allowed) {
        trigger();
      } else if (key(KEY_MACRO_PAD_TWO, JUST)) {
        g_screenshot = 1;
      }
      break;
    case 1:
      if (!key(KEY_MACRO_PAD_TWO, KEY)) {
        g_screenshot = 0;
      } else if (key(KEY_SOFTKEY, JUST) && allowed) {
        trigger();
      }
      if (g_screenshot == 1 && !allowed) g_screenshot = 0;
      break;
    case 2:
      // Waiting one call before the capture gives DrawScreenShot the chance to put the notice on
      // the screen, so that it is in the picture.
      g_screenshot = 3;
      break;
    case 3:
      if (ScreenShot()) {
        if (g_pMsgZurData) g_pMsgZurData->AddMsg(kMsgSaved);
      } else {
        QeSePlayBeep();
        if (g_pMsgZurData) g_pMsgZurData->AddErr(kErrNotSaved);
      }
      // With the first key still held, the next shot needs just another press of KEY_SOFTKEY.
      g_screenshot = key(KEY_MACRO_PAD_TWO, KEY) ? 1 : 0;
      g_DuMenuMng.m_HideModeLock = 0;
      break;
    default:
      g_screenshot = 0;
      break;
  }
}

void DrawScreenShot() {
  if (g_screenshot == 0 || !ScreenShotAllowed()) return;
  char text[64];
  std::snprintf(text, sizeof text, "%s", kRoJpegCopyright);
  RoDrawStringReverse(static_cast<short>(qedb.disp_width - 16), static_cast<short>(qedb.disp_height - 30), text,
                      kNoticeColour, 0);
}

int ScreenShotEncode(RoJpeg& jpeg, int width, ScreenShotCapture capture) {
  const float step = 16 * 1.17f;  // 18.72 source rows a band of 16
  // 18.72 rounds to 19 rows a band, and the bands start at rows 0, 19, 37 and so on, so neighbours
  // may share a row but leave no gap.
  const int rows = static_cast<int>(step + 0.5f);
  for (float y = 0.0f; y < kFrameRows + step; y += step) {
    u32* buffer = RoBitmap::NewPixels(width * rows);
    if (!buffer) return -1;
    capture(0, static_cast<short>(static_cast<int>(y + 0.5f)), kFrameWidth, static_cast<short>(rows), buffer);
    RoBitmap* band = new RoBitmap(kFrameWidth, rows, buffer);
    if (!band) {
      RoBitmap::DeletePixels(buffer);
      return -1;
    }
    band->ResizeHigh(width, kBandOutRows);
    if (band->m_w != width || band->m_h != kBandOutRows) {
      delete band;
      return -1;
    }
    band->Brightness(kBrightness);
    // Blocks are 16 pixels wide: 512 takes 32 of them, while 604 takes 38, the last starting at
    // column 592.
    for (int x = 0; x < width; x += 16) jpeg.EncodeBlock(width, kBandOutRows, x, 0, band->m_data);
    delete band;
  }
  return 0;
}

char ScreenShotTakeLetter(u32 gameMinute) {
  const char letter = static_cast<char>('a' + g_screenshot_num % 10);
  const u8 minute = static_cast<u8>(gameMinute);
  g_screenshot_num = minute == g_screenshot_min ? static_cast<u8>(g_screenshot_num + 1) : 0;
  g_screenshot_min = minute;
  return letter;
}

void ScreenShotName(char* out, std::size_t size, const u8* name, const kvTm& tm, char letter) {
  // The name is three character-name bytes, two digits each for year, month, day, hour, minute and
  // second, then the letter. A byte that is no ASCII letter or digit becomes an underscore, so
  // "A-b" gives "A_b". Adding 100 before the second remainder keeps a negative year from printing
  // a minus sign; the month counts from 0, hence the + 1.
  std::snprintf(out, size, "%c%c%c%02d%02d%02d%02d%02d%02d%c.jpg", nameByte(name[0]), nameByte(name[1]),
                nameByte(name[2]), (tm.year % 100 + 100) % 100, tm.mon + 1, tm.mday, tm.hour, tm.min, tm.sec,
                letter);
}

int ScreenShotSave(const RoJpeg& jpeg, bool encoded) {
  // The letter is the count's before this shot moves it.
  const char letter = ScreenShotTakeLetter(ntGameMinGet(ntGameTimeGet()));
  // A cut-short file is no picture: it is not written.
  if (!encoded || jpeg.Size() <= 0 || jpeg.Overflowed() || !pGlobalNowZone || !g_vmFileManager) return 0;
  const kvTm* tm = RoLocalTime(static_cast<long>(vmGetTime()));
  if (!tm) return 0;
  char name[32];
  ScreenShotName(name, sizeof name, pGlobalNowZone->sName, *tm, letter);
  return g_vmFileManager->writeScreenShotFileNow(name, reinterpret_cast<char*>(jpeg.m_jpeg), jpeg.Size(),
                                                 VM_WRITEMODE_TRUNCATE) >= 0;
}

int ScreenShot() {
  const int width = GetConfig(NU_CONFIG_TVMODE) ? kWideWidth : kNarrowWidth;
  RoJpeg* jpeg = new RoJpeg;
  if (!jpeg) return 0;
  int written = 0;
  if (jpeg->PrepareEncode(width, kPictureHeight, kQuality) == 0) {
    const bool encoded = ScreenShotEncode(*jpeg, width, RoCaptureBlock) == 0;
    // Finish runs even after a failed encode; the encoded flag is what keeps ScreenShotSave from
    // writing that picture.
    jpeg->Finish();
    written = ScreenShotSave(*jpeg, encoded);
  }
  delete jpeg;
  return written;
}
