// The help desk's questionnaire files: a u32 seed, then the file. The file is parsed in chunks of
// random sizes (1 to 2,048 bytes, some reads answering "still working"), then browsed: random
// moves (displayed slots, the default node, back, a new history) and evaluation steps until the
// questionnaire ends or 1,000 steps, with the game's twelve attribute callbacks answering
// values from the seed; then the browser is destroyed and the engine and the pool shut down.
// Checks: the pool's world keeps its invariants throughout, the displayed slots are as many as
// counted, positions stay on the path, no pooled object is left once the browser is gone, and
// the heaps hold what they held before.
#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "main/core/mcb.h"
#include "main/faq/libfdt/libfdt.h"
#include "tests/fuzz/fuzz.h"

namespace {

// Chunks of random sizes; opens and reads answer "still working" now and then.
class ChunkBrowser : public FDtMemoryBrowser {
 public:
  ChunkBrowser(std::span<const u8> file, std::mt19937& rng, unsigned char lang)
      : FDtMemoryBrowser(file.data(), file.size(), lang, 0), rng_(rng) {}
  FDtFileReadStat openFile(unsigned char checkStatus) override {
    return rng_() % 8 == 0 ? FDtFILE_CONT : FDtMemoryBrowser::openFile(checkStatus);
  }
  FDtFileReadStat readData(unsigned char checkStatus, unsigned short readSize) override {
    return rng_() % 8 == 0 ? FDtFILE_CONT : FDtMemoryBrowser::readData(checkStatus, readSize);
  }

 protected:
  unsigned short chunkSize(unsigned short readSize) override {
    return rng_() % 2 ? readSize : static_cast<unsigned short>(1 + rng_() % readSize);
  }

 private:
  std::mt19937& rng_;
};

const char* const kAnswers[] = {"0", "1", "on", "off", "", "ps2", "-1", "100"};

void answer(void* user, const char*, const char*, GNString& result) {
  auto* rng = static_cast<std::mt19937*>(user);
  result = kAnswers[(*rng)() % 8];
}

void checkWorld(const char* where) {
  if (const char* bad = GnPoolCheck(0)) fuzz::fail("%s: the pool: %s", where, bad);
}

void checkBrowser(FDtBrowser& b) {
  if (!b._hist) return;
  FDtHist& h = *b._hist;
  if (h._curPos > h._nodeRecList.Count()) fuzz::fail("the position %u passes the path of %u", h._curPos, h._nodeRecList.Count());
  const unsigned short n = h.NumberOfDispSlots();
  for (unsigned short i = 0; i < n; ++i) {
    if (!h.DispSlot(i)) fuzz::fail("displayed slot %u of %u is missing", i, n);
  }
  if (h.DispSlot(n)) fuzz::fail("a displayed slot past the %u counted", n);
  if (b.CurNode() && b.CurNode() != b._parsedDS->GetNode(b.CurNode()->_objID)) fuzz::fail("the current node is not the data set's");
}

void browse(std::span<const u8> file, u32 seed) {
  std::mt19937 rng(seed);
  const unsigned char lang = static_cast<unsigned char>(seed >> 24 & 1);
  CGnMemBuf::SetupWorld(nullptr, nullptr, 4096);
  FDtInit();
  static const char* const kAttrs[][2] = {{"GENERIC", "PLATFORM"}, {"GENERIC", "VERSION"},  {"GAME", "INFIELD"},
                                          {"GAME", "GMTIME"},      {"EXEC", "LOGOUT"},      {"EXEC", "OBLEXIT"},
                                          {"EXEC", "RESCUE"},      {"GMREPORT", "NOTICE"},  {"GMREPORT", "GMCALL"},
                                          {"GMREPORT", "HARASSMENT"}, {"GMREPORT", "STUCK"}, {"GMREPORT", "BLOCK"}};
  for (const auto& a : kAttrs) FDtAddCallback(a[0], a[1], answer, &rng);
  {
    auto* b = new ChunkBrowser(file, rng, lang);
    if (!b) fuzz::fail("no browser");
    BrowseStatus s = FDtBROWSESTAT_INIT;
    // Reading: one chunk a step at the most.
    for (std::size_t i = 0; i < file.size() * 16 + 64 && (s == FDtBROWSESTAT_INIT || s == FDtBROWSESTAT_READING); ++i) {
      s = b->Step();
    }
    checkWorld("read");
    for (int step = 0; step < 1000 && s != FDtBROWSESTAT_ERROR; ++step) {
      if (s == FDtBROWSESTAT_CONT || s == FDtBROWSESTAT_MOVE) {
        s = b->Step();
      } else {
        switch (rng() % 8) {
          case 0: b->GotoNext(); break;
          case 1: b->Back(); break;
          case 2: b->ResetHist(rng() % 4 ? 0 : rng() % 64); break;
          default: b->MoveTo(static_cast<unsigned short>(rng() % 6)); break;
        }
        s = b->_curStat;
        if (s == FDtBROWSESTAT_TERM && rng() % 4 == 0) break;
      }
      checkBrowser(*b);
    }
    checkWorld("browse");
    // Writing a data set of any content stays within its buffer.
    if (b->_parsedDS && rng() % 4 == 0) {
      static char text[64 * 1024];
      FDtFileWriter w(text, sizeof text);
      b->_parsedDS->writeSection(w);
    }
    delete b;
  }
  FDtShutdown();
  for (GnNMemPage* p = GnPoolFirstPage(0); p; p = GnPoolNextPage(p)) {
    if (p->maxRoomSize != p->pageSize - sizeof(GnNMemPage)) fuzz::fail("a pooled object outlived its browser");
  }
  CGnMemBuf::Shutdown();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const u32 seed = in.u32le();
  const auto file = in.rest();
  fuzz::runOnEe([&] {
    const int before = fuzz::usedBlocks();
    browse(file, seed);
    if (fuzz::usedBlocks() != before) fuzz::fail("the heaps hold %d blocks more", fuzz::usedBlocks() - before);
  });
  GnPoolForget();
  FDtDataSet::pSystemGlobalDesc = nullptr;
  return 0;
}
