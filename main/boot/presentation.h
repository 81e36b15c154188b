// The presentation pieces of the installer's and the platform-return screens: the full-screen
// frame picture, the animated cursor, the still-picture movie, the credits roll with its
// script font, the slide show, the opening movie and its credits. The frame, cursor, credits,
// slide show and opening movie pieces are minimal until built: each keeps the state its owner
// reads, finishes what it is asked at once and draws nothing (docs/installer.md). Each lives in
// the element heap, with the application that owns it.
#pragma once

#include "console/ee/types.h"
#include "main/core/mcb.h"

struct sceDmaChan;

class NuInstallerCursor : public QeObject {
 public:
  virtual ~NuInstallerCursor() = default;
  void loadData() { m_bLoaded = 1; }
  u8 isLoaded() { return m_bLoaded; }
  void unloadData() { m_bLoaded = 0; }

  u8 m_bLoaded = 0;
  u8 m_timer = 0;
};

class NuFrame : public QeWorkObject {
 public:
  static const QeRuntimeClass classNuFrame;
  const QeRuntimeClass* GetRuntimeClass() const override;
  virtual ~NuFrame() = default;

  int loadShape(int shapeNum);
  int unloadShape();
  void fade(u32 degree);
  void fadein(u32 degree, u32 max);
  void reset();
  bool isFadeDone() const { return m_fadingValue == 0; }
  bool isFadeinDone() const { return m_fadingValue == static_cast<s32>(m_max); }
  void onDraw(int alpha);
  void onDrawCursor(int n, int cursorPos, NuInstallerCursor* cursor);

  s32 m_fadingValue = 128;
  u8 m_isFadeOn = 0, m_isFadeInOn = 0;
  u32 m_degree = 0, m_max = 128;
  s32 m_shapeNum = -1;
  u8 m_justChanged = 0;
  s32 m_page = 0;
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

class NuScriptFont {
 public:
  virtual ~NuScriptFont() = default;
  int drawString(int x, int y, const char* string, u32 color);
  int drawStringBackward(int x, int y, const char* string, u32 color);
  int uninit() { return 1; }
};

class NuCredits : public QeWorkObject {
 public:
  static const QeRuntimeClass classNuCredits;
  const QeRuntimeClass* GetRuntimeClass() const override;
  virtual ~NuCredits() = default;
  int init() { return 1; }
  int onIdle() { return 1; }
  int onDraw() { return 1; }
  int uninit() { return 1; }

  NuScriptFont m_scriptFont;
  u8 m_isDone = 0;
};

class NuSlideShow : public QeWorkObject {
 public:
  static const QeRuntimeClass classNuSlideShow;
  const QeRuntimeClass* GetRuntimeClass() const override;
  static constexpr int kSlides = 38;
  virtual ~NuSlideShow() = default;

  int requestLoadNext();
  int isLoadDone();
  void switchNext();
  void trayCheck() {}
  u8 isTrayOpen() const { return m_isTrayOpen; }
  void onIdle() {}
  void onDraw() {}

  s32 m_current = -1;
  u8 m_isDone = 0, m_isReading = 0, m_isTrayOpen = 0;
};

enum NU_MOVIESOUND : int { NU_MOVIESOUND_AC3 = 0, NU_MOVIESOUND_STEREO = 1, NU_MOVIESOUND_MONO = 2 };

class NuOpeningMovie : public QeObject {
 public:
  virtual ~NuOpeningMovie() = default;
  void initMovie() {}
  void onDraw() {}
  void startFade() {}
  int canEnd() { return 1; }
  int isDone() { return 1; }
  void uninitMovie() {}
  void restoreFrameBuffer() {}

  NU_MOVIESOUND m_sound = NU_MOVIESOUND_STEREO;
};

enum NU_MOVIECREDITS : int { NU_MOVIECREDITS_UNINIT = 0, NU_MOVIECREDITS_PLAYING = 1, NU_MOVIECREDITS_DONE = 2 };

class NuMovieCredits : public QeObject {
 public:
  virtual ~NuMovieCredits() = default;
  void init() { m_status = NU_MOVIECREDITS_DONE; }
  void onIdle() {}
  void onDraw() {}
  NU_MOVIECREDITS getStatus() const { return m_status; }

  NU_MOVIECREDITS m_status = NU_MOVIECREDITS_UNINIT;
};
