// The installer's presentation pieces (minimal until built; presentation.h).
#include "main/boot/presentation.h"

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

int NuMovie::startLoadMovie(int movieNum, int x, int y) {
  m_movieNum = movieNum;
  m_x = x;
  m_y = y;
  m_bLoading = 0;
  m_hasMovie = 1;
  return 1;
}

// The picture's fade-in ends at once.
void NuMovie::onDraw() { m_fadeValue = m_max; }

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
