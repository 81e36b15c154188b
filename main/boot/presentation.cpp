// The installer's presentation pieces (presentation.h). The still-picture movie is whole; the
// frame, the cursor, the credits and the slide show stay minimal until built.
#include "main/boot/presentation.h"

#include "console/cdvd/cdvd.h"
#include "console/dma/dma.h"
#include "console/ee/ee.h"
#include "main/files/file_manager.h"
#include "main/movie/movie_ipicture.h"
#include "main/render/chain.h"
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

int NuFrame::loadShape(int shapeNum) {
  m_shapeNum = shapeNum;
  m_page = 0;
  m_justChanged = 1;
  return 1;
}

int NuFrame::unloadShape() {
  m_max = 128;
  return 1;
}

// The fades end as they start.
void NuFrame::fade(u32 degree) {
  m_degree = degree;
  m_isFadeOn = 1;
  m_fadingValue = 0;
}

void NuFrame::fadein(u32 degree, u32 max) {
  m_degree = degree;
  m_max = max;
  m_isFadeInOn = 1;
  m_fadingValue = static_cast<s32>(max);
}

void NuFrame::reset() { m_isFadeOn = m_isFadeInOn = 0; }
void NuFrame::onDraw(int) { m_justChanged = 0; }
void NuFrame::onDrawCursor(int, int, NuInstallerCursor*) {}

namespace {
// The GIF packet buffer all movies share: 13 quadwords in main memory.
u32* packetBuffer() { return reinterpret_cast<u32*>(LU_StaticArea(kLuStaticMoviePacket, 13 * 16)); }

u32 textureExponent(int w) {
  if (w <= 16) return 1;
  u32 e = 5;
  while (e < 10 && (1 << e) < w) ++e;
  return e;
}

void putQw(u32* q, u64 lo, u64 hi) {
  q[0] = static_cast<u32>(lo);
  q[1] = static_cast<u32>(lo >> 32);
  q[2] = static_cast<u32>(hi);
  q[3] = static_cast<u32>(hi >> 32);
}

void waitGif(int line) { LU_WaitPath("VmInstaller", line); }

void* movieMalloc(int size) { return QeGetMem(static_cast<u32>(size), MEM_WORK, "movie stuff"); }
void movieFree(void* p) { QeFreeMem(p); }

bool discTrouble() { return sceCdGetError() != SCECdErNO || sceCdGetDiskType() == SCECdNODISC; }
}  // namespace

void _init_packet(u32* pbuf, int vramAddr, int x, int y, int w, int h, u32 fade) {
  const u64 tbw = static_cast<u64>((w + 63) / 64);
  const u64 e = textureExponent(w);
  const u64 tex0 = (static_cast<u64>(vramAddr) & 0x3FFF) | tbw << 14 | u64{SCE_GS_PSMCT32} << 20 | e << 26 |
                   e << 30 | u64{0} << 35;  // TFX modulate
  // Packed-mode vertex quadwords: UV (U, V words), RGBAQ (R, G, B, A words), XYZF2 (X, Y
  // words, Z in the third word from bit 4).
  auto xy = [](int px, int py) {
    return static_cast<u64>(static_cast<u32>((px + 1728) * 16) & 0xFFFF) |
           static_cast<u64>(static_cast<u32>((py + 1924) * 16) & 0xFFFF) << 32;
  };
  const u64 rg = u64{fade} | u64{fade} << 32, ba = u64{fade} | u64{128} << 32, z = u64{1} << 4;
  u32* q = pbuf;
  q[0] = 11 | u32{SCE_DMA_ID_CNT} << 24;
  q[1] = q[2] = q[3] = 0;
  putQw(q + 4, 3 | u64{SCE_GIF_PACKED} << 58 | u64{1} << 60, SCE_GIF_PACKED_AD);
  putQw(q + 8, 0, 0x3F);      // TEXFLUSH
  putQw(q + 12, tex0, 0x06);  // TEX0_1
  putQw(q + 16, 0x60, 0x14);  // TEX1_1: bilinear both ways
  // PRIM sprite, textured, UV; six registers UV RGBAQ XYZF2 UV RGBAQ XYZF2.
  const u64 prim = 6 | 1u << 4 | 1u << 8;
  putQw(q + 20, 1 | u64{1} << 15 | u64{1} << 46 | prim << 47 | u64{SCE_GIF_PACKED} << 58 | u64{6} << 60,
        0x413413u);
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

int NuMovie::queueRead() {
  return g_vmFileManager ? g_vmFileManager->readFile(m_movieNum, m_pMovieData, kBufferBytes, 0) : -1;
}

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
  const u32 bytes = size > 0 && size <= kBufferBytes ? static_cast<u32>(size) : u32{kBufferBytes};
  const int r = ipictur_movie.init(2, m_pMovieData, 0x2300, bytes);
  if (r == 0) ipictur_movie.start();
  m_bLoading = 0;
  m_hasMovie = 1;
}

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

int NuMovie::isLoadingMovie() {
  if (m_bLoading && !(g_vmFileManager && g_vmFileManager->isReadingFile(m_movieNum))) {
    startMovie();
    return 1;
  }
  return 0;
}

void NuMovie::onDraw() {
  if (m_bLoading) return;
  m_fadeValue = m_fadeValue + m_difference < m_max ? m_fadeValue + m_difference : m_max;
  ipictur_movie.ctrl();
  waitGif(__LINE__);
  if (!m_d2) m_d2 = sceDmaGetChan(SCE_DMA_GIF);
  u32* packet = packetBuffer();
  if (!packet) return;
  _init_packet(packet, 0x2300, m_x, m_y, 128, 128, m_fadeValue);
  FlushCache(0);
  sceDmaSend(m_d2, packet);
  waitGif(__LINE__);
  _init_packet(packet, 0x2400, m_x, m_y + 128, 128, 100, m_fadeValue);
  FlushCache(0);
  sceDmaSend(m_d2, packet);
  waitGif(__LINE__);
}

int NuScriptFont::drawString(int, int, const char*, u32) { return -1; }
int NuScriptFont::drawStringBackward(int, int, const char*, u32) { return -1; }

int NuSlideShow::requestLoadNext() {
  if (m_current + 1 < kSlides)
    m_isReading = 1;
  else
    m_isDone = 1;
  return 1;
}

int NuSlideShow::isLoadDone() {
  m_isReading = 0;
  return 1;
}

void NuSlideShow::switchNext() {
  if (m_current + 1 < kSlides) ++m_current;
}
