// A hand-over to a server character in the running sample zone, 40 s into the run: the
// porter targeted with "/target" and its unique number, the main menu's trade opens the
// hand-over, one stone is handed over: one ITEM_TRANSFER with that one pair, the peer's answer,
// and the inventory opened afterwards lists one stone fewer.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/exchanges.h"
#include "tests/e2e/sample_run.h"
#include "tests/e2e/sample_timing.h"
#include "tests/e2e/window_notes.h"

namespace e2e_hand_over {

std::size_t after(const std::string& text, const std::string& what, std::size_t from) {
  return from == std::string::npos ? std::string::npos : text.find(what, from);
}

// Walker01 asks to trade at 40.5 s, and the menu's trade would answer that first: here it
// withdraws its request at once.
constexpr char kWalkerWithdraws[] = "at 40600 traderes UniqueNo=0x1001 ActIndex=0x401 Kind=1\n";

// The main menu (square), down to its seventh button (trade), OK: with the porter targeted it
// opens the hand-over. OK on place 1 goes to the inventory, OK on its first row (the stones)
// asks the quantity, OK takes one; down and right to the hand-over button, OK. Then up from the
// menu's trade button to its items, OK.
TEST(HandOver, OneStoneHandedOverToThePorterLeavesTheInventory) {
  const int menu = e2e::kExchanges + 60, handOver = menu + 220;
  const std::string input = "at " + e2e::zoneAt(menu) + " tap square\n" +
                            "at +20 tap up\nat +20 tap up\nat +20 tap up\n"
                            "at +20 tap down\nat +20 tap down\nat +20 tap down\n"
                            "at +20 tap down\nat +20 tap down\nat +20 tap down\n"
                            "at " + e2e::zoneAt(handOver) + " tap cross\n" +
                            "at +60 tap cross\n"
                            "at +30 tap cross\n"
                            "at +30 tap cross\n"
                            "at +40 tap down\n"
                            "at +20 tap right\nat +20 tap right\nat +20 tap right\nat +20 tap right\n"
                            "at +30 tap cross\n"
                            "at +80 tap up\nat +20 tap up\nat +20 tap up\n"
                            "at +30 tap cross\n";
  const e2e::SampleRun r = e2e::runSample("e2e_hand_over", input, e2e::targetLine(e2e::kExchanges, 0x01000017),
                                          std::stoi(e2e::zoneAt(handOver + 600)), "", {}, false, {}, kWalkerWithdraws);
  const std::size_t zone = r.log.find("step: zone");
  ASSERT_NE(zone, std::string::npos) << r.log.substr(0, 4000);
  const std::size_t window = after(r.log, "window open: menu    handover", zone);
  ASSERT_NE(window, std::string::npos) << e2e::windowNotes(r.log);
  ASSERT_NE(after(r.log, "window close: menu    handover", window), std::string::npos) << e2e::windowNotes(r.log);

  // One request with the one pair (place 1, one stone), never more; the peer's answer.
  const std::string transcript = e2e::readText(r.dir / "transcript.txt");
  const std::string request = "<- ITEM_TRANSFER UniqueNo=0x1000017 ActIndex=23 ItemNum=1 1x1\n";
  const std::size_t sent = transcript.find(request);
  ASSERT_NE(sent, std::string::npos) << transcript.substr(transcript.size() > 8000 ? transcript.size() - 8000 : 0);
  EXPECT_EQ(transcript.find("<- ITEM_TRANSFER", sent + 1), std::string::npos);
  EXPECT_NE(after(transcript, "-> ITEM_LIST Category=0 ItemIndex=1 ItemNo=1 ItemNum=11", sent), std::string::npos)
      << transcript.substr(sent, 3000);
  // The inventory beside the window listed the stones as picked; opened again from the main
  // menu, which comes back once the hand-over is done, it lists the eleven left.
  EXPECT_NE(after(r.log, "item list 0: 1*12:80204080 ", window), std::string::npos) << r.log.substr(window, 4000);
  const std::size_t closed = after(r.log, "window close: menu    handover", window);
  EXPECT_NE(after(r.log, "item list 0: 1*11:80808080 ", closed), std::string::npos) << r.log.substr(closed, 4000);
}

}  // namespace e2e_hand_over
