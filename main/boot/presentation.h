// The presentation pieces of the installer's and the platform-return screens: the full-screen
// frame picture, the animated cursor, the still-picture movie, the credits roll with its
// script font, the slide show, the opening movie and its credits (docs/installer.md). Each
// lives in the element heap, with the application that owns it.
#pragma once

#include "console/ee/types.h"
#include "main/core/mcb.h"

struct sceDmaChan;

class QeResourceFile;
class QeYshRes;

// The animated cursor's shape file (game file 53), read asynchronously into the top of the
// data heap and opened as a shape resource once the read is done; the reads are polled.
class NuInstallerCursor : public QeObject {
 public:
  static constexpr int kFileNum = 53;
  NuInstallerCursor() = default;
  virtual ~NuInstallerCursor();
  void loadData();
  u8 isLoaded();
  void unloadData();

  char* m_pData = nullptr;
  QeResourceFile* m_pCursor = nullptr;
  u8 m_bLoaded = 0;
  u8 m_bFileRequested = 0;
  u8 m_timer = 0;
  s32 m_len = 0;

 private:
  u8 m_bReadQueued = 0;
  void queueRead();
};

// A full-screen frame picture from a shape file, with fade-out and fade-in. File 3 is the
// paged title frame: shape 0 under the page's picture (page 0 alternates shapes 1 and 2,
// pages 1 and 2 show shapes 3 and 4 with the cursor at s_cursorCoords).
class NuFrame : public QeWorkObject {
 public:
  static const QeRuntimeClass classNuFrame;
  const QeRuntimeClass* GetRuntimeClass() const override;
  static constexpr int kPagedFrame = 3;
  static const s32 s_cursorCoords[2][3][2];
  virtual ~NuFrame();

  int loadShape(int shapeNum);
  int unloadShape();
  void fade(u32 degree);
  void fadein(u32 degree, u32 max);
  void reset();
  bool isFadeDone() const { return m_fadingValue == 0; }
  bool isFadeinDone() const { return m_fadingValue == static_cast<s32>(m_max); }
  void onDraw(int alpha);
  void onDrawCursor(int n, int cursorPos, NuInstallerCursor* cursor);
  // The brightness onDraw uses this frame, stepping the fades.
  int stepBrightness();

  QeResourceFile* m_file = nullptr;
  QeResourceFile* m_done = nullptr;
  s32 m_fadingValue = 128;
  u8 m_isFadeOn = 0, m_isFadeInOn = 0;
  u32 m_degree = 0, m_max = 128;
  s32 m_shapeNum = -1;
  u8 m_justChanged = 0;
  s32 m_page = 0;
  QeResourceFile* m_cursor = nullptr;
};

// The installer's still-picture movie: read from disc into a 3 MiB buffer, played by the
// still-picture player into video memory blocks 0x2300 and 0x2400, drawn as two sprites.
class NuMovie : public QeWorkObject {
 public:
  static const QeRuntimeClass classNuMovie;
  const QeRuntimeClass* GetRuntimeClass() const override;
  static constexpr int kBufferBytes = 0x300000;
  virtual ~NuMovie();

  int startLoadMovie(int movieNum, int x, int y);
  int isMovieLoaded();
  int isLoadingMovie();
  void onDraw();

  s32 m_movieNum = -1;
  u8 m_bLoading = 0, m_hasMovie = 0;
  char* m_pMovieData = nullptr;
  s32 m_vramAddr = 0;
  s32 m_x = 0, m_y = 0;
  u32 m_fadeValue = 0, m_difference = 0, m_max = 128;
  sceDmaChan* m_d2 = nullptr;

 private:
  void startMovie();
  int queueRead();
};

// The movie's sprite packet, 13 quadwords at `pbuf`: a textured sprite of w x h texels from
// video-memory block `vramAddr` at screen position (x, y), brightness `fade`.
void _init_packet(u32* pbuf, int vramAddr, int x, int y, int w, int h, u32 fade);

// One line of text in the glyphs of a shape resource (NuScriptGlyph maps a byte to its shape).
class NuScriptFont {
 public:
  static constexpr int kSpaceAdvance = 8;
  virtual ~NuScriptFont();
  int drawString(int x, int y, const char* string, u32 color);
  int drawStringBackward(int x, int y, const char* string, u32 color);
  int uninit();

  // m_ownsFont: uninit deletes the resource; the credits borrow a loaded menu file's table,
  // which its directory frees.
  QeYshRes* m_pFontResource = nullptr;
  bool m_ownsFont = false;
};

// The shape index of byte c in the script font; -1 for the space, -2 for a byte with no glyph.
int NuScriptGlyph(u8 c);

// The credits roll: game file 52 framed by 20 empty lines on each side, scrolled up a pixel
// step at a time and drawn 37 lines a frame in two columns.
class NuCredits : public QeWorkObject {
 public:
  static const QeRuntimeClass classNuCredits;
  const QeRuntimeClass* GetRuntimeClass() const override;
  static constexpr int kFileNum = 52, kFrameLines = 20, kLineChars = 63, kLines = 37, kLineHeight = 14;
  static constexpr int kDivisor = 48;  // frames per 13 pixels of the debug configuration
  virtual ~NuCredits();
  int init();
  int onIdle();
  int onDraw();
  int uninit();
  static char* _findNextHead(char* text);
  int _fsDrawCreditLines(int xCoord, int yCoord, const char* string, u32 color, int lineNum);

  NuScriptFont m_scriptFont;
  char* m_textBuffer = nullptr;
  s32 m_textBufferSize = 0;
  char* m_currentHead = nullptr;
  s32 m_pixelOffset = 0;
  s32 m_counter = 0;
  u8 m_isDone = 0;
};

// The slide show: 38 pictures read one at a time into a 128 KiB buffer, faded out and in.
class NuSlideShow : public QeWorkObject {
 public:
  static const QeRuntimeClass classNuSlideShow;
  const QeRuntimeClass* GetRuntimeClass() const override;
  static constexpr int kSlides = 38;
  static constexpr int kBufferBytes = 0x20000;
  static const s32 s_slideNum[kSlides];
  NuSlideShow();
  virtual ~NuSlideShow();

  int requestLoadNext();
  int isLoadDone();
  int switchNext();
  void trayCheck();
  u8 isTrayOpen() const { return m_isTrayOpen; }
  void onIdle();
  void onDraw();

  char* m_readBuffer = nullptr;
  QeResourceFile* m_slideResource = nullptr;
  s32 m_current = -1;
  u8 m_isDone = 0, m_isReading = 0, m_isSwitching = 0;
  s32 m_switchCounter = 0;
  s32 m_alpha = 0;
  u8 m_isTrayOpen = 0;
  u8 m_readQueued = 0;  // the file manager took the read
  s32 m_readBytes = 0;  // the bytes the picture is opened from

 private:
  int queueRead();
  void dropPicture();
};

// The opening movie: "\\OPN.DAT;1" from the disc through the streamed movie player, the
// Japanese subtitles over it, and the fade-out on request. The owner constructs it, calls
// initMovie, then onDraw each frame until isDone (or startFade and then canEnd), then
// uninitMovie and restoreFrameBuffer.
enum NU_MOVIESOUND : int { NU_MOVIESOUND_MONO = 0, NU_MOVIESOUND_STEREO = 1, NU_MOVIESOUND_AC3 = 2 };

class QeSchedulerRes;
struct sceGsDispEnv;

class NuOpeningMovie : public QeObject {
 public:
  static constexpr int kEffectFile = 51, kSubtitleFile = 54, kSubtitles = 24;
  static const s32 s_subtitleFrame[kSubtitles][2];
  NuOpeningMovie();
  virtual ~NuOpeningMovie() = default;
  void initMovie();
  void onDraw();
  char isDone();
  char canEnd();
  void startFade();
  void uninitMovie();
  void restoreFrameBuffer();
  static void* openingMalloc(int size);

  NU_MOVIESOUND m_sound = NU_MOVIESOUND_STEREO;
  sceGsDispEnv* m_disp = nullptr;
  s32 m_drawId = 0;
  u8 m_done = 0;
  QeSchedulerRes* m_fader = nullptr;
  QeYshRes* m_subtitles = nullptr;
  s32 m_frameNum = 0;
  s32 m_subtitleNum = 0;
  u8 m_started = 0;
  s32 m_startingNumber = 0;

 private:
  void _handleSubtitle();
};

// The effect file the first initMovie loads; the credits take their fade-in from it.
extern QeResourceFile* effectResfile;

// The credits after the opening movie: six pages (game files 70 to 75), 200 frames each,
// faded in and out in grey steps of 4.
enum NU_MOVIECREDITSSTATUS : int { NU_MOVIECREDITS_UNINIT = 0, NU_MOVIECREDITS_PLAYING = 1, NU_MOVIECREDITS_DONE = 2 };
using NU_MOVIECREDITS = NU_MOVIECREDITSSTATUS;
enum NU_MOVIECREDIT_INTERNAL : int {
  NU_MOVIEINTERNAL_UNINIT = 0,
  NU_MOVIEINTERNAL_LOAD1 = 1,
  NU_MOVIEINTERNAL_PLAY1 = 2,
  NU_MOVIEINTERNAL_LOAD2 = 3,
  NU_MOVIEINTERNAL_PLAY2 = 4,
  NU_MOVIEINTERNAL_LOAD3 = 5,
  NU_MOVIEINTERNAL_PLAY3 = 6,
  NU_MOVIEINTERNAL_LOAD4 = 7,
  NU_MOVIEINTERNAL_PLAY4 = 8,
  NU_MOVIEINTERNAL_LOAD5 = 9,
  NU_MOVIEINTERNAL_PLAY5 = 10,
  NU_MOVIEINTERNAL_LOAD6 = 11,
  NU_MOVIEINTERNAL_PLAY6 = 12,
  NU_MOVIEINTERNAL_DONE = 13,
};

class NuMovieCredits : public QeObject {
 public:
  // Pages 1-6 are files 88-93: the game names 70-75, which the item tables take in the one
  // number space every medium shares here (docs/installer.md).
  static constexpr int kFirstPageFile = 88;
  NuMovieCredits() = default;
  virtual ~NuMovieCredits();
  void init();
  void onIdle();
  void onDraw();
  NU_MOVIECREDITSSTATUS getStatus() const { return m_movieStatus; }

  NU_MOVIECREDITSSTATUS m_movieStatus = NU_MOVIECREDITS_UNINIT;
  NU_MOVIECREDIT_INTERNAL m_movieInternal = NU_MOVIEINTERNAL_UNINIT;
  s32 m_frameNum = 0;
  QeResourceFile* m_shapeFile = nullptr;
  u32 m_alpha = 0;
  u32 m_drawValue = 0;
  u8 m_fadingOut = 0;
  u8 m_fadingIn = 0;

 private:
  void loadPage(int page);
};
