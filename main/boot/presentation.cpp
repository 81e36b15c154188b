// The installer's presentation pieces (presentation.h): the frame picture and its cursor, the
// still-picture movie, the credits roll and the slide show.
#include "main/boot/presentation.h"

#include <cstring>

#include "console/cdvd/cdvd.h"
#include "console/dma/dma.h"
#include "console/ee/ee.h"
#include "main/files/file_manager.h"
#include "main/movie/movie_ipicture.h"
#include "main/movie/movie_ipu.h"
#include "main/effect/scheduler.h"
#include "main/sound/kvs.h"
#include "console/gs/gs.h"
#include "main/core/app.h"
#include "main/core/diag.h"
#include "main/core/resource.h"
#include "main/render/chain.h"
#include "main/render/db.h"
#include "main/render/menu_shape.h"
#include "main/ui/menu_mng.h"
#include "main/text/nu_common.h"

const QeRuntimeClass NuFrame::classNuFrame = {"NuFrame", sizeof(NuFrame), &QeWorkObject::classQeWorkObject};
const QeRuntimeClass* NuFrame::GetRuntimeClass() const { return &classNuFrame; }
const QeRuntimeClass NuMovie::classNuMovie = {"NuMovie", sizeof(NuMovie), &QeWorkObject::classQeWorkObject};
const QeRuntimeClass* NuMovie::GetRuntimeClass() const { return &classNuMovie; }
const QeRuntimeClass NuCredits::classNuCredits = {"NuCredits", sizeof(NuCredits), &QeWorkObject::classQeWorkObject};
const QeRuntimeClass* NuCredits::GetRuntimeClass() const { return &classNuCredits; }
const QeRuntimeClass NuSlideShow::classNuSlideShow = {"NuSlideShow", sizeof(NuSlideShow),
                                                      &QeWorkObject::classQeWorkObject};
const QeRuntimeClass* NuSlideShow::GetRuntimeClass() const { return &classNuSlideShow; }

namespace {
// The GIF packet buffer all movies share: 13 quadwords in main memory.
u32* packetBuffer() { return reinterpret_cast<u32*>(LU_StaticArea(kLuStaticMoviePacket, 13 * 16)); }

// Base-2 exponent for TEX0's texture size. Above 16 it is the smallest value from 5 up whose power
// of two covers w, stopping at 10: 128 gives 7, 100 also gives 7, 640 gives 10.
u32 textureExponent(int w) {
  if (w <= 16) return 1;
  u32 e = 5;
  while (e < 10 && (1 << e) < w) ++e;
  return e;
}

// Splits two 64-bit halves into four words, low word first, which is the order the little-endian
// GIF reads a quadword in.
void putQw(u32* q, u64 lo, u64 hi) {
  q[0] = static_cast<u32>(lo);
  q[1] = static_cast<u32>(lo >> 32);
  q[2] = static_cast<u32>(hi);
  q[3] = static_cast<u32>(hi >> 32);
}

void waitGif(int line) { LU_WaitPath("VmInstaller", line); }

void* movieMalloc(int size) { return QeGetMem(static_cast<u32>(size), MEM_WORK, "movie stuff"); }
void movieFree(void* p) { QeFreeMem(p); }

// True for a pending drive error as well as for an empty drive. The pollers below ask this after a
// read has ended, because the end of a read alone does not show that the data arrived.
bool discTrouble() { return sceCdGetError() != SCECdErNO || sceCdGetDiskType() == SCECdNODISC; }

// The first shape table of a file itself (not of the directories above it).
QeMenuShapeFile* shapesOf(QeResourceFile* file) {
  QeYshRes* res = file ? QeYshOf(file->FindResourceUnder(QeResource::Ysh, 0)) : nullptr;
  return res ? QeShapeFile(res) : nullptr;
}

// Draws nothing when the file is null or has no shape i, so callers may pass the result of
// shapesOf unchecked.
void drawShape(QeMenuShapeFile* f, int i, int x, int y, u32 colour, u32 mode) {
  if (QeMenuShape* s = f ? (*f)[static_cast<u32>(i)] : nullptr) s->Draw(x, y, colour, mode, 0);
}

// A shape resource image opened under the menu file, so that the frame uploads its textures.
QeResourceFile* openShapes(void* image, int size, int fileNum) {
  // A null image or a size of zero or less gives null, so the result must be tested before use.
  if (!image || size <= 0) return nullptr;
  return OpenResource(image, static_cast<u32>(size), fileNum, QeYshRes::file, nullptr);
}

// The caller's pointer is cleared before the delete, so nothing that runs during the destructor
// can reach the dying file through it.
void closeFile(QeResourceFile*& f) {
  QeResourceFile* d = f;
  f = nullptr;
  delete d;
}

// A synchronous read that found no file stops after this many tries; one that found the disc
// out or the tray open waits a field and tries again for as long as it takes.
constexpr int kMissingFileTries = 3;
// Returns false at once when the drive is ready. Otherwise it waits one field and returns true,
// which tells the retry loops not to count that try against kMissingFileTries.
bool waitForDisc() {
  if (!discTrouble() && sceCdStatus() != SCECdStatShellOpen) return false;
  sceGsSyncV(0);
  return true;
}
}  // namespace

// Builds a complete DMA chain that draws one textured sprite of w by h with its top left corner at
// x, y. It fills 52 words, which is the 13 quadwords of the shared buffer: a DMA tag, 11 quadwords
// of GIF data and an end tag. pbuf must be quadword aligned, and the caller flushes the cache
// before sending.
void _init_packet(u32* pbuf, int vramAddr, int x, int y, int w, int h, u32 fade) {
  // Buffer width in units of 64 pixels, rounded up: 128 gives 2 and 100 gives 2 as well.
  const u64 tbw = static_cast<u64>((w + 63) / 64);
  const u64 e = textureExponent(w);
  // The exponent made from the width serves as both texture width and texture height, so the
  // texture is declared square. The 128 by 100 slice is read from a 128 by 128 texture.
  const u64 tex0 = (static_cast<u64>(vramAddr) & 0x3FFF) | tbw << 14 | u64{SCE_GS_PSMCT32} << 20 | e << 26 |
                   e << 30 | u64{0} << 35;  // TFX modulate
  // Packed-mode vertex quadwords: UV (U, V words), RGBAQ (R, G, B, A words), XYZF2 (X, Y
  // words, Z in the third word from bit 4).
  auto xy = [](int px, int py) {
    // GS vertex coordinates have four fractional bits, hence the factor 16, and lie in a primitive
    // space whose origin is moved by the two constants. Screen x 0 becomes 1728 * 16 = 27648.
    return static_cast<u64>(static_cast<u32>((px + 1728) * 16) & 0xFFFF) |
           static_cast<u64>(static_cast<u32>((py + 1924) * 16) & 0xFFFF) << 32;
  };
  // Under modulate a colour of 128 leaves the texel as it is and 0 makes it black, so fade works
  // as a brightness. Alpha stays at 128 whatever the fade.
  const u64 rg = u64{fade} | u64{fade} << 32, ba = u64{fade} | u64{128} << 32, z = u64{1} << 4;
  u32* q = pbuf;
  // The count of 11 covers the first GIF tag, its 3 register writes, the second GIF tag and 6
  // vertex quadwords. It has to change with any quadword added or removed below.
  q[0] = 11 | u32{SCE_DMA_ID_CNT} << 24;
  q[1] = q[2] = q[3] = 0;
  putQw(q + 4, 3 | u64{SCE_GIF_PACKED} << 58 | u64{1} << 60, SCE_GIF_PACKED_AD);
  putQw(q + 8, 0, 0x3F);      // TEXFLUSH
  putQw(q + 12, tex0, 0x06);  // TEX0_1
  putQw(q + 16, 0x60, 0x14);  // TEX1_1: bilinear both ways
  // PRIM sprite, textured, UV; six registers UV RGBAQ XYZF2 UV RGBAQ XYZF2.
  const u64 prim = 6 | 1u << 4 | 1u << 8;
  // One loop of six registers. The descriptor is read from the lowest nibble up: 3, 1, 4 is UV,
  // RGBAQ, XYZF2, and the same again for the second corner. Bit 15 ends the GIF packet, and bit 46
  // makes the tag's own PRIM value take effect.
  putQw(q + 20, 1 | u64{1} << 15 | u64{1} << 46 | prim << 47 | u64{SCE_GIF_PACKED} << 58 | u64{6} << 60,
        0x413413u);
  // UV also has four fractional bits, so 16 starts one texel in from the left and top. The
  // opposite corner is w * 16, h * 16, which is 2048 for 128 texels.
  putQw(q + 24, 16 | u64{16} << 32, 0);
  putQw(q + 28, rg, ba);
  putQw(q + 32, xy(x, y), z);
  putQw(q + 36, static_cast<u64>(w * 16) | static_cast<u64>(h * 16) << 32, 0);
  putQw(q + 40, rg, ba);
  putQw(q + 44, xy(x + w, y + h), z);
  q[48] = u32{SCE_DMA_ID_END} << 24;
  q[49] = q[50] = q[51] = 0;
}

NuMovie::~NuMovie() {
  if (m_pMovieData) QeFreeMem(m_pMovieData);
}

// A negative result means that the read was not queued, either because there is no file manager or
// because it refused.
int NuMovie::queueRead() {
  return g_vmFileManager ? g_vmFileManager->readFile(m_movieNum, m_pMovieData, kBufferBytes, 0) : -1;
}

// Queues the read and returns; the movie itself starts later from isMovieLoaded or isLoadingMovie.
// Once a movie has started, a further call returns 1 without reading and leaves the position
// unchanged. The buffer is allocated on the first call and kept until the destructor. Returns -1
// when there is no memory or the read cannot be queued.
int NuMovie::startLoadMovie(int movieNum, int x, int y) {
  if (m_hasMovie) {
    m_bLoading = 0;
    return 1;
  }
  if (!m_pMovieData) nuGetMem(&m_pMovieData, kBufferBytes, "movie data");
  m_d2 = sceDmaGetChan(SCE_DMA_GIF);
  m_movieNum = movieNum;
  if (!m_pMovieData || queueRead() < 0) {
    m_bLoading = 0;
    return -1;
  }
  m_x = x;
  m_y = y;
  m_bLoading = 1;
  return 1;
}

void NuMovie::startMovie() {
  ipictur_movie.memory_func_set(movieMalloc, movieFree);
  // The player reads no further than the file, or the buffer when the file's size is unknown.
  const int size = g_vmFileManager ? g_vmFileManager->getFileSize(m_movieNum) : -1;
  // A size of -1, 0 or more than the buffer holds falls back to kBufferBytes, so the limit given
  // to the player never goes past the allocation.
  const u32 bytes = size > 0 && size <= kBufferBytes ? static_cast<u32>(size) : u32{kBufferBytes};
  // 0x2300 is the video memory address that onDraw textures its first slice from, so the two must
  // stay equal.
  const int r = ipictur_movie.init(2, m_pMovieData, 0x2300, bytes);
  if (r == 0) ipictur_movie.start();
  m_bLoading = 0;
  m_hasMovie = 1;
}

// Poll for the queued read; 1 means that nothing is being loaded any more. When the read has ended
// with the drive in trouble, the data is not used and the same file is queued again.
int NuMovie::isMovieLoaded() {
  if (!m_bLoading) return 1;
  if (g_vmFileManager && g_vmFileManager->isReadingFile(m_movieNum)) return 0;
  if (!discTrouble()) {
    startMovie();
    return 1;
  }
  if (queueRead() < 0) m_bLoading = 0;
  return 0;
}

// Returns 1 just in the call that finds the read finished and starts the movie, and 0 both while
// the read runs and when none is pending. Unlike isMovieLoaded it does not look at the drive's
// state.
int NuMovie::isLoadingMovie() {
  if (m_bLoading && !(g_vmFileManager && g_vmFileManager->isReadingFile(m_movieNum))) {
    startMovie();
    return 1;
  }
  return 0;
}

void NuMovie::onDraw() {
  if (m_bLoading) return;
  // The fade rises by m_difference a draw and stops at m_max: at 124 with a step of 8 and a
  // maximum of 128 it becomes 128.
  m_fadeValue = m_fadeValue + m_difference < m_max ? m_fadeValue + m_difference : m_max;
  ipictur_movie.ctrl();
  // The player's transfers have to be over before the sprites sample the picture it writes.
  waitGif(__LINE__);
  if (!m_d2) m_d2 = sceDmaGetChan(SCE_DMA_GIF);
  u32* packet = packetBuffer();
  if (!packet) return;
  _init_packet(packet, 0x2300, m_x, m_y, 128, 128, m_fadeValue);
  // The packet was written through the data cache and DMA reads main memory, so the cache is
  // written back before the send.
  FlushCache(0);
  sceDmaSend(m_d2, packet);
  // Both slices are built in the same packet buffer. Without this wait the second _init_packet
  // would overwrite the first while DMA still reads it.
  waitGif(__LINE__);
  // The lower slice starts 0x100 blocks of 256 bytes further on, 65536 bytes, which is what the
  // 128 by 128 slice of 32-bit pixels above takes. Together they form a picture 128 wide and 228
  // high.
  _init_packet(packet, 0x2400, m_x, m_y + 128, 128, 100, m_fadeValue);
  FlushCache(0);
  sceDmaSend(m_d2, packet);
  waitGif(__LINE__);
}


// ---- The cursor ---------------------------------------------------------------------------

NuInstallerCursor::~NuInstallerCursor() {
  unloadData();
  if (m_pData) QeFreeMem(m_pData);
}

// The buffer is allocated once at m_len and reused by later tries. m_bReadQueued stays 0 when
// memory, the file manager or the request fails, and isLoaded takes that as the sign to ask again.
void NuInstallerCursor::queueRead() {
  m_bReadQueued = 0;
  if (!m_pData) m_pData = static_cast<char*>(QeGetMem(static_cast<u32>(m_len), MEM_UPPER, "cursor data"));
  if (m_pData && g_vmFileManager && g_vmFileManager->readFile(kFileNum, m_pData, m_len, 0) >= 0) m_bReadQueued = 1;
}

void NuInstallerCursor::loadData() {
  if (m_bLoaded || m_bFileRequested) return;
  m_len = g_vmFileManager ? g_vmFileManager->getFileSize(kFileNum) : -1;
  if (m_len > 0) queueRead();
  // Set even when the size was not available or the read was refused: from here on isLoaded does
  // the retrying, and a second loadData does nothing.
  m_bFileRequested = 1;
}

// Drives the load one step per call and must be polled until it returns nonzero. The steps in
// order are: get the size, queue the read, wait for it, check the drive, open the shapes. A failed
// step is tried again on a later call.
u8 NuInstallerCursor::isLoaded() {
  if (!m_bFileRequested || m_bLoaded) return m_bLoaded;
  if (m_len <= 0) {
    m_len = g_vmFileManager ? g_vmFileManager->getFileSize(kFileNum) : -1;
    // A size obtained while the drive is in trouble is thrown away, so the next poll asks for it
    // again.
    if (discTrouble()) m_len = -1;
    if (m_len > 0) queueRead();
    return m_bLoaded;
  }
  if (!m_bReadQueued) {  // the file manager had no room for the read: ask again
    queueRead();
    return m_bLoaded;
  }
  if (g_vmFileManager && g_vmFileManager->isReadingFile(kFileNum)) return m_bLoaded;
  if (discTrouble()) {
    queueRead();
    return m_bLoaded;
  }
  m_pCursor = openShapes(m_pData, m_len, kFileNum);
  // Set whether or not openShapes gave a file, which is why onDrawCursor tests m_pCursor as well.
  m_bLoaded = 1;
  QeFreeMem(m_pData);
  m_pData = nullptr;
  m_bFileRequested = 0;
  return m_bLoaded;
}

void NuInstallerCursor::unloadData() {
  if (m_pCursor) closeFile(m_pCursor);
  m_bLoaded = 0;
}

// ---- The frame ----------------------------------------------------------------------------

const s32 NuFrame::s_cursorCoords[2][3][2] = {{{200, 198}, {224, 217}, {233, 236}},
                                               {{204, 199}, {238, 218}, {240, 237}}};

NuFrame::~NuFrame() { unloadShape(); }

// Loads the picture synchronously and returns 1 in every case; success shows in m_file. Drive
// trouble repeats the loop without limit, while a missing file or a short read on a ready drive
// counts towards kMissingFileTries. Running out of memory ends the loop at once.
int NuFrame::loadShape(int shapeNum) {
  m_shapeNum = shapeNum;
  m_page = 0;
  for (int missing = 0; g_vmFileManager && missing < kMissingFileTries;) {
    const int size = g_vmFileManager->getFileSize(shapeNum);
    // Checked before the size is judged, because a size of zero or less from an open or empty
    // drive does not mean that the file is missing.
    if (waitForDisc()) continue;
    if (size <= 0) {
      ++missing;
      continue;
    }
    void* block = QeGetMem(static_cast<u32>(size), MEM_EXTEND, "frame shape");
    if (!block) {
      WarningPrintf("NuFrame: no room for shape file %d (%d bytes)\n", shapeNum, size);
      break;
    }
    const int got = g_vmFileManager->readFileNow(shapeNum, static_cast<char*>(block), size, 0);
    const bool whole = got == size && !discTrouble();
    if (whole) m_file = openShapes(block, size, shapeNum);
    QeFreeMem(block);
    if (whole) break;
    if (!waitForDisc()) ++missing;
  }
  if (m_file) {
    m_done = m_file->IsReadDone() ? m_file : nullptr;
    // Makes the next stepBrightness return 0, so the new picture's first draw is black.
    m_justChanged = 1;
  } else {
    WarningPrintf("NuFrame: shape file %d did not load\n", shapeNum);
  }
  return 1;
}

// m_done is either null or the same file as m_file, so just one of them is closed and then both
// are cleared. Closing both would delete the file twice.
int NuFrame::unloadShape() {
  if (m_done) closeFile(m_done);
  else if (m_file) closeFile(m_file);
  m_file = m_done = nullptr;
  m_max = 128;
  return 1;
}

// Starts a fade to black by degree a draw. The flag stays set at the end, so the picture remains
// dark until reset.
void NuFrame::fade(u32 degree) {
  m_degree = degree;
  m_isFadeOn = 1;
}

// Starts a fade up to max. It has no effect while the flag set by fade is on, since stepBrightness
// tests that one first; call reset in between.
void NuFrame::fadein(u32 degree, u32 max) {
  m_degree = degree;
  m_max = max;
  m_isFadeInOn = 1;
}

void NuFrame::reset() { m_isFadeOn = m_isFadeInOn = 0; }

// Advances the fade by one draw and returns the brightness. Fading out from 5 by 8 gives 0, not
// -3; fading in from 124 by 8 with a maximum of 128 gives 128. With no fade running the result is
// m_max and m_fadingValue is left alone.
int NuFrame::stepBrightness() {
  if (m_justChanged) {
    m_justChanged = 0;
    return 0;
  }
  if (m_isFadeOn) {
    if (m_fadingValue > 0) m_fadingValue = m_fadingValue > static_cast<s32>(m_degree) ? m_fadingValue - static_cast<s32>(m_degree) : 0;
    return m_fadingValue;
  }
  if (m_isFadeInOn) {
    const s32 max = static_cast<s32>(m_max);
    if (m_fadingValue < max) m_fadingValue = m_fadingValue + static_cast<s32>(m_degree) < max ? m_fadingValue + static_cast<s32>(m_degree) : max;
    return m_fadingValue;
  }
  return static_cast<int>(m_max);
}

// The brightness is stepped before the file is tested, so a fade goes on even with nothing to
// draw. alpha has two uses: on the paged frame it picks between two shapes, elsewhere it is the
// picture's alpha.
void NuFrame::onDraw(int alpha) {
  const int v = stepBrightness();
  if (!m_file || !m_done) return;
  QeMenuShapeFile* f = shapesOf(m_done);
  if (!f) return;
  constexpr int kX = 256, kY = 224;
  if (m_shapeNum == kPagedFrame) {
    const u8 c = static_cast<u8>(v);
    // The paged frame is dimmed through the screen colour, so its shapes are drawn at the neutral
    // 0x80808080.
    qedb.SetScreenCol(c, c, c, c);
    drawShape(f, 0, kX, kY, 0x80808080u, 0);
    // Page 0 shows shape 1 while alpha is below 31 and shape 2 from 31 on. Pages 1 and 2 show
    // shapes 3 and 4, and another page shows the background alone.
    const int page = m_page == 0 ? (alpha < 31 ? 1 : 2) : m_page == 1 ? 3 : m_page == 2 ? 4 : -1;
    if (page >= 0) drawShape(f, page, kX, kY, 0x80808080u, 0);
  } else {
    // The multiplication copies the brightness into the three colour bytes: 0x40 becomes 0x404040.
    // alpha goes into the top byte.
    drawShape(f, 0, kX, kY, static_cast<u32>(alpha) << 24 | static_cast<u32>(v) * 0x10101u, 72);
  }
}

void NuFrame::onDrawCursor(int, int cursorPos, NuInstallerCursor* cursor) {
  if (!cursor || m_shapeNum != kPagedFrame || (m_page != 1 && m_page != 2)) return;
  if (cursorPos < 0 || cursorPos > 2) return;
  // Pages 1 and 2 have cursor rows; page 2 with position 1 gives 238, 218. The tests above keep
  // both indices inside the table.
  const s32* at = s_cursorCoords[m_page - 1][cursorPos];
  if (!cursor->m_bLoaded || !cursor->m_pCursor) return;
  // Each shape stays for three draws. The timer runs from 0 to 23: 0 to 17 give shapes 0 to 5, and
  // 18 to 23 give 0 and 1 again before it returns to 0. It moves only when the cursor is drawn.
  drawShape(shapesOf(cursor->m_pCursor), (cursor->m_timer % 18) / 3, at[0], at[1], 0x80808080u, 0);
  cursor->m_timer = static_cast<u8>(cursor->m_timer + 1 >= 24 ? 0 : cursor->m_timer + 1);
}

// ---- The script font ----------------------------------------------------------------------

int NuScriptGlyph(u8 c) {
  // Digits, capitals and small letters fill shapes 5 to 66 without a gap: '0' is 5, 'A' is 15, 'a'
  // is 41 and 'z' is 66. A space returns -1, for which callers just advance; another character
  // without a shape returns -2 and takes no width.
  if (c >= '0' && c <= '9') return c - 43;
  if (c >= 'A' && c <= 'Z') return c - 50;
  if (c >= 'a' && c <= 'z') return c - 56;
  switch (c) {
    case '&': return 94;
    case '/': return 95;
    case 0xA9: return 96;
    case '.': return 97;
    case ',': return 98;
    case '-': return 101;
    case ' ': return -1;
    default: return -2;
  }
}

NuScriptFont::~NuScriptFont() { uninit(); }

// Returns the number of characters gone through, including those without a shape, or -1 without a
// font. A null string counts as empty.
int NuScriptFont::drawString(int x, int y, const char* string, u32 color) {
  if (!m_pFontResource) return -1;
  QeMenuShapeFile* f = QeShapeFile(m_pFontResource);
  int n = 0;
  for (const char* p = string; p && *p; ++p, ++n) {
    const int g = NuScriptGlyph(static_cast<u8>(*p));
    if (g == -1) {
      x += kSpaceAdvance;
    } else if (QeMenuShape* s = g >= 0 && f ? (*f)[static_cast<u32>(g)] : nullptr) {
      s->Draw(x, y, color, 0, 0);
      x += s->GetWidth();
    }
  }
  return n;
}

// Here x is the right edge. The string is walked from its last character, and the width is
// subtracted before each draw, so the text ends at x.
int NuScriptFont::drawStringBackward(int x, int y, const char* string, u32 color) {
  if (!m_pFontResource) return -1;
  QeMenuShapeFile* f = QeShapeFile(m_pFontResource);
  const int n = string ? static_cast<int>(std::strlen(string)) : 0;
  for (int i = n - 1; i >= 0; --i) {
    const int g = NuScriptGlyph(static_cast<u8>(string[i]));
    if (g == -1) {
      x -= kSpaceAdvance;
    } else if (QeMenuShape* s = g >= 0 && f ? (*f)[static_cast<u32>(g)] : nullptr) {
      x -= s->GetWidth();
      s->Draw(x, y, color, 0, 0);
    }
  }
  return n;
}

int NuScriptFont::uninit() {
  // The font is deleted only when owned. NuCredits::init lends one found by FindMenuShapeFile and
  // clears m_ownsFont, so that font outlives the credits.
  if (m_pFontResource && m_ownsFont) delete m_pFontResource;
  m_pFontResource = nullptr;
  m_ownsFont = false;
  return 1;
}

// ---- The credits --------------------------------------------------------------------------

NuCredits::~NuCredits() { uninit(); }

// Prepares the roll and returns 1, or -1 when the language has no font here, the file has no size,
// memory runs out or the reads fail. It starts with uninit, so it can be called again.
int NuCredits::init() {
  uninit();
  const char* name = app.lang_kind == LANGUAGE_JAPANESE  ? "menu    installp"
                     : app.lang_kind == LANGUAGE_ENGLISH ? "menu    installu"
                                                          : nullptr;
  QeYshRes* font = name ? FindMenuShapeFile(name) : nullptr;
  if (!font) return -1;
  m_scriptFont.m_pFontResource = font;
  m_scriptFont.m_ownsFont = false;
  const int size = g_vmFileManager ? g_vmFileManager->getFileSize(kFileNum) : -1;
  // The upper bound keeps size + 41 from overflowing an int.
  if (size < 0 || size > 0x7FFFFFFF - 64) return -1;
  // The text goes in at byte 20, between two runs of newlines, with a terminator in the last byte.
  // For a 100-byte file the text takes bytes 20 to 119, the second run starts at 120 and the
  // terminator is byte 140 of 141.
  nuGetMem(&m_textBuffer, size + 41, "Credits Buffer.");
  if (!m_textBuffer) return -1;
  m_textBufferSize = size + 41;
  for (int missing = 0;;) {
    const int got = size == 0 ? 0 : g_vmFileManager->readFileNow(kFileNum, m_textBuffer + 20, size, 0);
    if (got == size && !discTrouble()) break;
    if (!waitForDisc() && ++missing >= kMissingFileTries) {
      uninit();
      return -1;
    }
  }
  std::memset(m_textBuffer, '\n', kFrameLines);
  // These newlines also end the file's last line, which _fsDrawCreditLines would otherwise not
  // draw, and let the text scroll on into blank lines.
  std::memset(m_textBuffer + size + 20, '\n', kFrameLines);
  m_textBuffer[size + 40] = 0;
  m_currentHead = m_textBuffer;
  m_pixelOffset = m_counter = 0;
  m_isDone = 0;
  return 1;
}

int NuCredits::onIdle() {
  if (m_isDone) return 1;
  ++m_counter;
  // Computed from the counter rather than added up, so the fraction lost in the division does not
  // build up within a line.
  m_pixelOffset = m_counter * 13 / kDivisor;
  if (m_pixelOffset >= kLineHeight) {
    m_pixelOffset = m_counter = 0;
    // Offset and head change together: the text has moved up by a full line height, so going on
    // from the next line at offset 0 keeps the picture continuous.
    m_currentHead = _findNextHead(m_currentHead);
    if (!m_currentHead) m_isDone = 1;
  }
  return 1;
}

int NuCredits::onDraw() {
  if (!m_isDone && _fsDrawCreditLines(310, -m_pixelOffset, m_currentHead, 0x80808080u, kLines) < 0) m_isDone = 1;
  return 1;
}

int NuCredits::uninit() {
  m_scriptFont.uninit();
  if (m_textBuffer) nuFree(m_textBuffer);
  m_textBuffer = nullptr;
  m_textBufferSize = 0;
  m_currentHead = nullptr;
  return 1;
}

// Returns the start of the following line, taking CR LF, CR or LF as one break. After the last
// break that is the terminator, still not null; the call after that finds no break and returns
// null, which ends the roll.
char* NuCredits::_findNextHead(char* text) {
  for (char* p = text; p && *p; ++p) {
    if (*p == '\r') return p[1] == '\n' ? p + 2 : p + 1;
    if (*p == '\n') return p + 1;
  }
  return nullptr;
}

// Draws up to lineNum lines from string. A line is drawn when its break is reached, so text
// without a closing break is left out. Blank lines draw nothing but still take a line's height.
int NuCredits::_fsDrawCreditLines(int xCoord, int yCoord, const char* string, u32 color, int lineNum) {
  if (!string) return -1;
  char line[kLineChars + 1];
  int n = 0, i = 0;
  for (const char* p = string; *p && i < lineNum; ++p) {
    if (*p != '\r' && *p != '\n') {
      if (n < kLineChars) line[n++] = *p;  // a longer line is cut
      continue;
    }
    if (*p == '\r' && p[1] == '\n') ++p;
    line[n] = 0;
    const int y = yCoord + kLineHeight * i;
    // A leading tab marks a right-aligned line: it ends at xCoord + 180, which is 490 for the
    // roll's 310.
    if (line[0] == '\t')
      m_scriptFont.drawStringBackward(xCoord + 180, y, line + 1, color);
    else if (n > 0)
      m_scriptFont.drawString(xCoord, y, line, color);
    ++i;
    n = 0;
  }
  return 1;
}

// ---- The slide show -----------------------------------------------------------------------

const s32 NuSlideShow::s_slideNum[kSlides] = {11, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
                                              26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38,
                                              39, 40, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69};

namespace {
bool yesNoOpen() { return g_DuMenuMng.GetMenuCtrlData("screens iyesno  ") != nullptr; }
}  // namespace

NuSlideShow::NuSlideShow() { nuGetMem(&m_readBuffer, kBufferBytes, "slide read"); }

NuSlideShow::~NuSlideShow() {
  dropPicture();
  if (m_readBuffer) nuFree(m_readBuffer);
}

void NuSlideShow::dropPicture() {
  if (m_slideResource) closeFile(m_slideResource);
}

// Reads the slide after the present one. m_current moves on only when onIdle opens the picture, so
// a repeated call asks for the same slide. The caller makes sure that m_current + 1 is below
// kSlides.
int NuSlideShow::queueRead() {
  m_readQueued = 0;
  const int num = s_slideNum[m_current + 1];
  if (!m_readBuffer || !g_vmFileManager) return -1;
  // No size query here: the file manager's worker only runs once the installer lets it, so
  // the picture is opened within the buffer's bounds and ends at its own end chunk.
  m_readBytes = kBufferBytes;
  if (g_vmFileManager->readFile(num, m_readBuffer, kBufferBytes, 0) < 0) return -1;
  m_readQueued = 1;
  return 1;
}

int NuSlideShow::requestLoadNext() {
  if (m_current + 1 < kSlides) {
    m_isReading = 1;
    if (queueRead() < 0) m_isTrayOpen = 1;  // queued again by the next poll
  } else {
    m_isDone = 1;
  }
  return 1;
}

// Poll after requestLoadNext. It returns 1 once when the read has ended well, then 0 until another
// request, except that a finished show keeps returning 1. A refused or failed read is queued again
// here.
int NuSlideShow::isLoadDone() {
  if (m_isDone) return 1;
  if (!m_isReading) return 0;
  if (!m_readQueued) {
    if (queueRead() < 0) m_isTrayOpen = 1;
    return 0;
  }
  if (g_vmFileManager && g_vmFileManager->isReadingFile(s_slideNum[m_current + 1])) return 0;
  if (discTrouble()) {
    queueRead();
    m_isTrayOpen = 1;
    return 0;
  }
  m_isReading = 0;
  m_isTrayOpen = 0;
  return 1;
}

// Only raises the flag; a read that ends well clears it in isLoadDone.
void NuSlideShow::trayCheck() {
  if (sceCdStatus() == SCECdStatShellOpen || sceCdGetDiskType() == SCECdNODISC) m_isTrayOpen = 1;
}

// Starts the change to the picture in the read buffer. It does nothing while a read is still
// filling that buffer or after the show is done.
int NuSlideShow::switchNext() {
  if (m_isDone || m_isReading) return 1;
  m_isSwitching = 1;
  m_switchCounter = 0;
  if (!m_slideResource) {
    // With no picture up there is nothing to fade out, so the count starts at the dark stretch.
    m_switchCounter = 15;
    m_alpha = 0;
  }
  return 1;
}

void NuSlideShow::onIdle() {
  // The change stands still while the yes/no window is open and goes on from the same count
  // afterwards.
  if (!m_isDone && m_isSwitching && !yesNoOpen()) {
    switch (m_switchCounter) {
      case 18: dropPicture(); break;
      case 19:
        dropPicture();
        if (m_current + 1 < kSlides) {
          // The old picture goes and the new one is opened at counts 18 and 19, where alpha is 0,
          // so the exchange is not seen.
          m_slideResource = openShapes(m_readBuffer, m_readBytes, 0);
          ++m_current;
        }
        break;
      case 36: m_isSwitching = 0; break;
      default: break;
    }
    const int c = ++m_switchCounter;
    // From 128, fourteen steps of 8 lead to 16, and count 15 sets 0. It stays dark to count 20.
    // Counts 21 to 35 then add 8 each: the fourteenth step gives 112, and the fifteenth reaches
    // 120 and is raised to 128.
    if (c < 15) {
      m_alpha -= 8;
      if (m_alpha < 5) m_alpha = 0;
    } else if (c <= 20) {
      m_alpha = 0;
    } else if (c <= 35) {
      m_alpha += 8;
      if (m_alpha >= 118) m_alpha = 128;
    }
  } else if (m_isDone && m_alpha > 0) {
    m_alpha -= 8;
    if (m_alpha < 5) {
      m_alpha = 0;
      dropPicture();
    }
  }
}

void NuSlideShow::onDraw() {
  if (yesNoOpen() || !m_slideResource || m_alpha <= 0) return;
  drawShape(shapesOf(m_slideResource), 0, 40, 160, static_cast<u32>(m_alpha) << 24 | 0x404040u, 72);
}

// ---- The opening movie and its credits -----------------------------------------------------

QeResourceFile* effectResfile = nullptr;

namespace {
// Stack for the CD library's callback thread, which goes on after initMovie returns, so it has to
// be static. The EE needs it 16-byte aligned.
u8 cb_stack[0x2000] __attribute__((aligned(16)));
const u16 kAllWaves[16] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
                           0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
}  // namespace

// First frame and the frame after the last for each subtitle; the row number is also the shape
// number. The closing 0, 0 row matches no frame, because no frame lies below 0 and at or above it.
const s32 NuOpeningMovie::s_subtitleFrame[kSubtitles][2] = {
    {86, 160},     {160, 230},   {240, 394},   {394, 540},   {540, 650},   {650, 800},
    {800, 925},    {930, 1040},  {1400, 1480}, {1500, 1590}, {1610, 1730}, {1760, 1920},
    {1980, 2130},  {2160, 2300}, {2350, 2600}, {7260, 7345}, {7350, 7400}, {7800, 7840},
    {7850, 7920},  {7920, 7950}, {8260, 8330}, {8475, 8525}, {11015, 11160}, {0, 0},
};

NuOpeningMovie::NuOpeningMovie() : m_disp(&qedb.disp_env) {}

void* NuOpeningMovie::openingMalloc(int size) { return QeGetMem(static_cast<u32>(size), MEM_WORK, "movie stuff"); }

// Loads the shared resources once, then sets up display, sound and player and decodes the first
// step. effectResfile stays loaded because NuMovieCredits::init looks for its own scheduler in it.
void NuOpeningMovie::initMovie() {
  if (!m_fader) {
    effectResfile = QeResourceFile::Load(kEffectFile, nullptr);
    QeResource* r = effectResfile ? effectResfile->FindResourceUnder(QeResource::Scheduler, QeResName("sfot")) : nullptr;
    if (r && r->IsKindOf(&QeScheduler::classQeScheduler)) m_fader = static_cast<QeSchedulerRes*>(r);
  }
  if (!m_subtitles) {
    QeResourceFile* f = QeResourceFile::Load(kSubtitleFile, QeYshRes::file);
    m_subtitles = f ? QeYshOf(f->FindResourceUnder(QeResource::Ysh, 0)) : nullptr;
  }
  sceCdDiskReady(0);
  CdFile file;
  if (sceCdSearchFile(&file, "\\OPN.DAT;1") != 1) {
    // No movie on the disc: it counts as played to its end, so the owner goes on at once.
    scePrintf("NuOpeningMovie: \\OPN.DAT;1 is not on the disc\n");
    // isDone needs both m_done and the read-end bit, so both are set here.
    ipu_movie.status = IPU_MOVIE_READEND | IPU_MOVIE_PLAYEND;
    m_done = 1;
    return;
  }
  sceCdInitEeCB(1, cb_stack, sizeof cb_stack);
  qedb.InitFrameBuffer(QeDB::FBMODE_INMOVIE);
  KvsMusicClear(-1);
  KvsSeSeparateClear(-1);
  KvsSortCommonWave(kAllWaves);
  KvsClearWaveData(-1);
  KvsStraightStreamingVolumeDirect(127);
  KvsIopCommandSend();
  m_done = 0;
  m_drawId = 0;
  switch (m_sound) {
    case NU_MOVIESOUND_MONO: ipu_movie.pcm_mode = 1, ipu_movie.sound_mode = 1; break;
    case NU_MOVIESOUND_STEREO: ipu_movie.pcm_mode = 1, ipu_movie.sound_mode = 0; break;
    case NU_MOVIESOUND_AC3: ipu_movie.pcm_mode = 0, ipu_movie.sound_mode = 0; break;
  }
  static char dummy[] = "dummy";
  ipu_movie.memory_func_set(openingMalloc, QeFreeMem);
  ipu_movie.init(1, dummy, file.lsn, 480, 64);
  ipu_movie.start();
  ipu_movie.db = m_drawId;
  ipu_movie.ctrl();
  m_frameNum = 0;
  m_subtitleNum = 0;
  m_started = 0;
  // Taken after the first ctrl. Until the player's frame number differs from it, _handleSubtitle
  // counts the frame as 0, which lies before the first subtitle.
  m_startingNumber = ipu_movie.frame_no;
}

void NuOpeningMovie::onDraw() {
  if (m_done) return;
  sceGsSyncPath(0, 0);
  KvsIopCommandSend();
  // sceGsSyncV returns the field, so the loop goes on until field 0 and the buffers change on the
  // same field each time.
  while (sceGsSyncV(0) == 1) {
  }
  const u64 base = QeDB::kMoviePages[m_drawId == 1 ? 1 : 0];
  m_drawId = m_drawId == 1 ? 0 : 1;
  // The base takes effect now, on this field: the player has finished the picture in that
  // buffer and goes on in the other. (Left to the next swap, the display would show each
  // buffer while its next picture is written, the pictures out of order.)
  if (m_disp) {
    // The low nine bits of DISPFB are the frame buffer base; the other display settings are kept.
    m_disp->dispfb = (m_disp->dispfb & ~u64{0x1FF}) | base;
    qedb.FullScreenAnti(m_disp, 0, 1);
  }
  if (ipu_movie.sync()) m_done = 1;
  ipu_movie.db = m_drawId;
  ipu_movie.ctrl();
  _handleSubtitle();
}

void NuOpeningMovie::_handleSubtitle() {
  if (app.lang_kind != LANGUAGE_JAPANESE) return;
  if (!m_started && ipu_movie.frame_no != m_startingNumber) m_started = 1;
  m_frameNum = m_started ? ipu_movie.frame_no : 0;
  if (m_subtitleNum >= kSubtitles) return;
  const s32* e = s_subtitleFrame[m_subtitleNum];
  if (!(e[0] <= m_frameNum && m_frameNum < e[1])) return;
  QeMenuShapeFile* f = m_subtitles ? QeShapeFile(m_subtitles) : nullptr;
  if (QeMenuShape* s = f ? (*f)[static_cast<u32>(m_subtitleNum)] : nullptr) {
    const int half = s->GetWidth() / 2;
    // Subtitles are centred on 320 except numbers 3 and 22. A shape 200 wide normally starts at
    // 220.
    const int centre = m_subtitleNum == 3 ? 220 : m_subtitleNum == 22 ? 332 : 320;
    s->Draw(centre - half, 400, 0x80808080u, 0, 0);
  }
  const s32 next = m_frameNum + 1;
  // Moves on at the last frame of the range: subtitle 0 covers 86 to 159, and at 159 the number
  // becomes 1, ready for 160. A following row that ends at the same frame is passed over too.
  if (next == e[1]) {
    ++m_subtitleNum;
    if (m_subtitleNum < kSubtitles && next == s_subtitleFrame[m_subtitleNum][1]) ++m_subtitleNum;
  }
}

char NuOpeningMovie::isDone() { return m_done && canEnd() ? 1 : 0; }
char NuOpeningMovie::canEnd() { return (ipu_movie.status & IPU_MOVIE_READEND) ? 1 : 0; }

// Fades sound and picture and tells the player to stop reading. It does not set m_done, so onDraw
// has to be called until isDone.
void NuOpeningMovie::startFade() {
  if (m_done) return;  // the movie has ended (or never started): nothing to fade
  KvsStraightStreamingVolumeTranslate(60, 0);
  if (m_fader) m_fader->Execute(0, nullptr);
  ipu_movie.status |= IPU_MOVIE_READSTOP;
}

void NuOpeningMovie::uninitMovie() {
  ipu_movie.end();
  if (QeResourceFile* wave = QeResourceFile::Load("cdrom0:\\MODULES\\WAVE.RMP", nullptr)) delete wave;
  scePrintf("uninit\n");
}

// Undoes the movie frame buffer mode set by initMovie. uninitMovie does not do this, so it needs
// its own call.
void NuOpeningMovie::restoreFrameBuffer() { qedb.InitFrameBuffer(QeDB::FBMODE_INGAME); }

NuMovieCredits::~NuMovieCredits() { delete m_shapeFile; }

void NuMovieCredits::init() {
  m_movieStatus = NU_MOVIECREDITS_PLAYING;
  m_movieInternal = NU_MOVIEINTERNAL_LOAD1;
  m_frameNum = 0;
  m_shapeFile = nullptr;
  m_alpha = 0x80808080u;
  m_drawValue = 0;
  QeResource* r = effectResfile ? effectResfile->FindResourceUnder(QeResource::Scheduler, QeResName("sfin")) : nullptr;
  if (r && r->IsKindOf(&QeScheduler::classQeScheduler)) static_cast<QeScheduler*>(r)->Execute(0, nullptr);
  m_fadingOut = m_fadingIn = 0;
}

// page counts from 1, so page 1 is kFirstPageFile. The previous page is deleted before the new one
// is allocated, and the fade in starts even when the page was left out.
void NuMovieCredits::loadPage(int page) {
  for (;;) {
    delete m_shapeFile;
    m_shapeFile = nullptr;
    const int file = kFirstPageFile - 1 + page;
    const int size = g_vmFileManager ? g_vmFileManager->getFileSize(file) : -1;
    if (size > 0) {
      if (void* buffer = QeGetMem(static_cast<u32>(size), MEM_EXTEND, nullptr)) {
        if (g_vmFileManager->readFileNow(file, static_cast<char*>(buffer), size, 0) == size)
          m_shapeFile = OpenResource(buffer, static_cast<u32>(size), file, QeYshRes::file, nullptr);
        QeFreeMem(buffer);
      }
    }
    // Again while the drive is in trouble (a field apart, so the drive can change); a page
    // that cannot be read while the drive is sound is left out rather than tried for ever.
    const bool trouble = sceCdGetError() != SCECdErNO || sceCdGetDiskType() == SCECdNODISC ||
                         sceCdStatus() == SCECdStatShellOpen;
    if (!trouble || !g_vmFileManager) break;
    sceGsSyncV(0);
  }
  m_fadingIn = 1;
  m_fadingOut = 0;
}

void NuMovieCredits::onIdle() {
  ++m_frameNum;
  // Every 200 frames up to 1000 the state jumps to the next LOAD, two states further on. Odd
  // states load a page, and the even state after each shows it.
  if (m_frameNum >= 200 && m_frameNum < 1200 && m_frameNum % 200 == 0)
    m_movieInternal = static_cast<NU_MOVIECREDIT_INTERNAL>(NU_MOVIEINTERNAL_LOAD1 + 2 * (m_frameNum / 200));
  if (m_frameNum == 1200) {
    m_movieInternal = NU_MOVIEINTERNAL_DONE;
    m_movieStatus = NU_MOVIECREDITS_DONE;
    delete m_shapeFile;
    m_shapeFile = nullptr;
    return;
  }
  if (m_movieInternal >= NU_MOVIEINTERNAL_LOAD1 && m_movieInternal <= NU_MOVIEINTERNAL_LOAD6 &&
      (m_movieInternal & 1)) {
    loadPage((m_movieInternal + 1) / 2);
    m_movieInternal = static_cast<NU_MOVIECREDIT_INTERNAL>(m_movieInternal + 1);
    return;
  }
  // The fade out starts at frames 160, 360 and so on. From 128 in steps of 4 it takes 32 draws, so
  // at one draw a frame it is over by 192, before the next page loads at 200.
  if (m_frameNum % 200 == 160 && m_frameNum < 1200) {
    m_fadingOut = 1;
    m_fadingIn = 0;
  }
}

void NuMovieCredits::onDraw() {
  if (m_fadingOut) {
    m_drawValue = m_drawValue >= 4 ? m_drawValue - 4 : 0;
    if (m_drawValue == 0) m_fadingOut = 0;
  } else if (m_fadingIn) {
    m_drawValue += 4;
    if (m_drawValue >= 128) {
      m_drawValue = 128;
      m_fadingIn = 0;
    }
  }
  const bool playing = m_movieInternal >= NU_MOVIEINTERNAL_PLAY1 && m_movieInternal <= NU_MOVIEINTERNAL_PLAY6 &&
                       !(m_movieInternal & 1);
  if (playing && m_shapeFile) {
    // The brightness goes into the three colour bytes while alpha stays at the low byte of
    // m_alpha, 0x80: a value of 64 gives 0x80404040.
    const u32 g = m_drawValue & 0xFF;
    drawShape(shapesOf(m_shapeFile), 0, 256, 224, (m_alpha & 0xFFu) << 24 | g << 16 | g << 8 | g, 0x48);
  }
}
