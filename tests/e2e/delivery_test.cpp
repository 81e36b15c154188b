// The sample zone's delivery box, 40 s into the run: the courier's talk opens the receiving
// box, where Walker02's delivery waits; it is received, accepted and got, and the stones it
// held join the inventory's stack. The clerk's talk opens the sending box, where a stone is
// addressed, set and sent. The player targets them with "/target" and the unique number (they
// stand behind the player's start point).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/capture.h"
#include "tests/e2e/exchanges.h"
#include "tests/e2e/peers.h"
#include "tests/e2e/sample_run.h"
#include "tests/e2e/sample_timing.h"
#include "tests/e2e/window_notes.h"
#include "tests/temp_dir.h"
#include "tools/mkdata/sample.h"

namespace e2e_delivery {

namespace fs = std::filesystem;

std::size_t after(const std::string& text, const std::string& what, std::size_t from) {
  return from == std::string::npos ? std::string::npos : text.find(what, from);
}

TEST(Delivery, TheCouriersBoxReceivesWalker02sDeliveryIntoTheInventory) {
  const int talk = e2e::kExchanges + 20, received = talk + 90, accept = received + 10;
  // OK talks to the courier; once the delivery is in slot 1 OK on it opens the control window,
  // whose first choice (receive) accepts and gets it; cancel then closes the box.
  const std::string input = "at " + e2e::zoneAt(talk) + " tap cross\n" +
                            "at " + e2e::zoneAt(accept) + " tap cross\n" +
                            "at +30 tap cross\n"
                            "at +120 tap circle\n";
  const e2e::SampleRun r = e2e::runSample("e2e_delivery_receive", input, e2e::targetLine(e2e::kExchanges, 0x01000015),
                                          std::stoi(e2e::zoneAt(accept + 300)), e2e::zoneAt(received));
  const std::size_t zone = r.log.find("step: zone");
  ASSERT_NE(zone, std::string::npos) << r.log.substr(0, 4000);
  const std::size_t box = after(r.log, "window open: menu    post1   ", zone);
  ASSERT_NE(box, std::string::npos) << e2e::windowNotes(r.log);

  // The box's work and check, the receive into slot 0, then the accept and the get of it.
  const std::string transcript = e2e::readText(r.dir / "transcript.txt");
  std::size_t from = transcript.find("<- ACTION act=21 unique=0x1000015 action=0");
  ASSERT_NE(from, std::string::npos) << transcript.substr(transcript.size() > 8000 ? transcript.size() - 8000 : 0);
  for (const std::string& step :
       {std::string("-> PBX_RESULT (60 bytes) Command=14 Result=1"), std::string("<- PBX Command=1 BoxNo=1 PostWorkNo=-1"),
        std::string("<- PBX Command=5 BoxNo=1"), std::string("<- PBX Command=6 BoxNo=1 PostWorkNo=0"),
        std::string("-> PBX_RESULT Command=6 BoxNo=1 PostWorkNo=0 Result=1 Stat=7"),
        std::string("<- PBX Command=8 BoxNo=1 PostWorkNo=0"), std::string("-> PBX_RESULT Command=8 BoxNo=1 PostWorkNo=0 Result=1 Stat=11"),
        std::string("<- PBX Command=10 BoxNo=1 PostWorkNo=0"),
        std::string("-> PBX_RESULT Command=10 BoxNo=1 PostWorkNo=0 Result=1 Stat=14"),
        std::string("-> ITEM_LIST Category=0 ItemIndex=1 ItemNo=1 ItemNum=15")}) {
    SCOPED_TRACE(step);
    const std::size_t at = after(transcript, step, from);
    ASSERT_NE(at, std::string::npos) << transcript.substr(from, 6000);
    from = at;
  }
  // The inventory beside the box shows the stones' stack three higher.
  EXPECT_NE(after(r.log, " 1*15:", box), std::string::npos) << r.log.substr(box, 4000);
  EXPECT_NE(after(r.log, "window close: menu    post1   ", box), std::string::npos) << e2e::windowNotes(r.log);

  e2e::Shot picture = e2e::readShot(r.dir / "shots", std::stoi(e2e::zoneAt(received)), r.log);
  ASSERT_TRUE(picture.image.valid());
  e2e::expectGolden(picture, "delivery_receive.png");
}

// The clerk's talk opens the sending box: OK on the name line starts the typing, the
// addressee typed on the keyboard and Enter end it, down to OK and OK (the peer takes any
// name but the player's own; an addressee is letters only, so not one of the sample's
// walkers); OK on the first outgoing slot goes to the inventory, OK on its first
// row (the stones) asks the quantity, OK puts one into the slot; down and right to the send
// button, OK sends it; cancel on the address then leaves, and the box closes. The picture, of
// the stone in its slot before the send, is compared with a committed one.
TEST(Delivery, TheClerksBoxSendsAStoneToAyame) {
  const int talk = e2e::kExchanges + 20, address = talk + 90, pick = address + 220, send = pick + 120;
  const std::string input = "at " + e2e::zoneAt(talk) + " tap cross\n" +
                            "at " + e2e::zoneAt(address) + " tap cross\n" +
                            "at +30 key text \"Ayame\"\n"
                            "at +40 key press enter\n"
                            "at +30 tap down\n"
                            "at +20 tap cross\n"
                            "at " + e2e::zoneAt(pick) + " tap cross\n" +
                            "at +30 tap cross\n"
                            "at +30 tap cross\n"
                            "at " + e2e::zoneAt(send) + " tap down\n" +
                            "at +20 tap right\nat +20 tap right\nat +20 tap right\nat +20 tap right\n"
                            "at +30 tap cross\n"
                            "at +120 tap circle\n";
  const e2e::SampleRun r = e2e::runSample("e2e_delivery_send", input, e2e::targetLine(e2e::kExchanges, 0x01000016),
                                          std::stoi(e2e::zoneAt(send + 500)), e2e::zoneAt(send - 5));
  const std::size_t zone = r.log.find("step: zone");
  ASSERT_NE(zone, std::string::npos) << r.log.substr(0, 4000);
  const std::size_t box = after(r.log, "window open: menu    delivery", zone);
  ASSERT_NE(box, std::string::npos) << e2e::windowNotes(r.log);
  EXPECT_NE(after(r.log, "window close: menu    delivery", box), std::string::npos) << e2e::windowNotes(r.log);

  // The addressee asked after, the stone set into slot 0 for it, then sent.
  const std::string transcript = e2e::readText(r.dir / "transcript.txt");
  std::size_t from = transcript.find("<- ACTION act=22 unique=0x1000016 action=0");
  ASSERT_NE(from, std::string::npos) << transcript.substr(transcript.size() > 8000 ? transcript.size() - 8000 : 0);
  for (const std::string& step :
       {std::string("-> PBX_RESULT (60 bytes) Command=13 Result=1"), std::string("<- PBX Command=5 BoxNo=2"),
        std::string("<- PBX Command=12 "), std::string("TargetName=\"Ayame\""),
        std::string("-> PBX_RESULT Command=12 BoxNo=-1 PostWorkNo=-1 Result=1"),
        std::string("<- PBX Command=2 BoxNo=2 PostWorkNo=0 ItemWorkNo=1 ItemStacks=1 TargetName=\"Ayame\""),
        std::string("-> PBX_RESULT Command=2 BoxNo=2 PostWorkNo=0 Result=1 Stat=1"),
        std::string("<- PBX Command=3 BoxNo=2 PostWorkNo=0"),
        std::string("-> PBX_RESULT Command=3 BoxNo=2 PostWorkNo=0 Result=1 Stat=3")}) {
    SCOPED_TRACE(step);
    const std::size_t at = after(transcript, step, from);
    ASSERT_NE(at, std::string::npos) << transcript.substr(from, 6000);
    from = at;
  }
  e2e::Shot picture = e2e::readShot(r.dir / "shots", std::stoi(e2e::zoneAt(send - 5)), r.log);
  ASSERT_TRUE(picture.image.valid());
  e2e::expectGolden(picture, "delivery_send_pick.png");
}

}  // namespace e2e_delivery
