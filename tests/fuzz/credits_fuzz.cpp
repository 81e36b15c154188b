// The credits text (game file 52) as the roll walks it: the text framed as the roll frames it
// (20 LF bytes, the text, 20 LF bytes, a NUL), drawn 37 lines a frame from every top line
// without a font, and the roll stepped to its end. Every head stays inside the buffer, the
// roll ends within 52 frames a line, and nothing reads past the NUL. Input: the file's bytes.
#include <cstring>
#include <vector>

#include "main/boot/presentation.h"
#include "tests/fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 16) return 0;
  std::vector<char> text(size + 41);
  std::memset(text.data(), '\n', 20);
  if (size) std::memcpy(text.data() + 20, data, size);
  std::memset(text.data() + 20 + size, '\n', 20);
  text[size + 40] = 0;
  NuCredits credits;
  std::size_t lines = 0;
  for (char* head = text.data(); head; head = NuCredits::_findNextHead(head)) {
    if (head < text.data() || head > text.data() + size + 40) fuzz::fail("a head outside the text");
    if (credits._fsDrawCreditLines(310, 0, head, 0x80808080u, NuCredits::kLines) != 1) fuzz::fail("a line walk failed");
    ++lines;
  }
  credits.m_currentHead = text.data();
  std::size_t frames = 0;
  while (!credits.m_isDone && frames <= (lines + 1) * 52) {
    credits.onIdle();
    credits.onDraw();
    ++frames;
  }
  if (!credits.m_isDone) fuzz::fail("the roll did not end after %zu frames", frames);
  credits.m_currentHead = nullptr;
  return 0;
}
