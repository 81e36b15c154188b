// The help desk's questionnaire reader in the running program: the sample installation's game
// file 5813 read through the game's own file manager while the game plays in the zone, a step
// each frame, as the help-desk window steps it.
#include <gtest/gtest.h>

#include <string>

#include "main/faq/faq_reader.h"
#include "tests/main/boot/boot_fixture.h"

namespace faqreadertest {

using namespace boottest;

TEST(FaqReader, TheSampleQuestionnaireComesThroughTheGamesFileManager) {
  console::launcher::LaunchOptions o;
  o.boot = console::launcher::BootMode::game;
  o.settings["login"] = "-name Tester01 -accunt 0123abcd";
  Console c(makeRoot(rootDir("faq_reader")), o);
  ScriptNt nt;
  nt.answer = visits({21}, 30);
  FDtTzVmBrowser* reader = nullptr;
  int startFrame = -1, readyFrame = -1, zoneFrames = 0;
  BrowseStatus last = FDtBROWSESTAT_INIT;
  std::string firstSlot;
  unsigned nodes = 0;
  nt.onProc = [&](int) {
    if (app.app_phase != APP_ZONEIN) return;
    ++zoneFrames;
    if (!reader && startFrame < 0) {
      // As the help-desk service and its window set the engine up.
      CGnMemBuf::SetupWorld(nullptr, nullptr, 4096);
      FDtInit();
      reader = new FDtTzVmBrowser(1, 0, nullptr);
      FDtTzVmBrowser::p_GlobalTzVmBrowser = reader;
      startFrame = zoneFrames;
    }
    if (!reader) return;
    last = reader->Step();
    if (last == FDtBROWSESTAT_READING || last == FDtBROWSESTAT_CONT || last == FDtBROWSESTAT_MOVE) return;
    readyFrame = zoneFrames;
    if (FDtSlot* s = reader->_hist ? reader->_hist->DispSlot(0) : nullptr) firstSlot = s->DispText().c_str();
    nodes = reader->_parsedDS ? reader->_parsedDS->_nodeList.Count() : 0;
    delete reader;
    reader = nullptr;
    FDtShutdown();
    CGnMemBuf::Shutdown();
  };
  c.run([] { runMain(); });
  EXPECT_EQ(reader, nullptr);
  EXPECT_EQ(FDtTzVmBrowser::p_GlobalTzVmBrowser, nullptr) << "the reader's end forgets it";
  ASSERT_GE(startFrame, 1) << "the game reached the zone";
  EXPECT_EQ(last, FDtBROWSESTAT_STOP) << "waiting at the start page";
  const int size = static_cast<int>(mkdata::sampleQuestionnaire().size());
  EXPECT_LE(readyFrame - startFrame, 2 * ((size + 2047) / 2048) + 3) << "a queued read and its collection a chunk";
  EXPECT_EQ(firstSlot, "Report a problem");
  EXPECT_EQ(nodes, 9u);
}

}  // namespace faqreadertest
