// Game-master tells: fields (quoted titles, extra blanks, two-byte characters), the window and
// its answers (chosen with the window's keys), the four entries and a fifth tell, the busy
// answers during an event (once per waiting tell, each with its own title, one tell a second),
// and received names and texts that are too long. Answers are read back as the queued tell
// requests.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "main/actor/atelnet/atel_gmtell.h"
#include "main/actor/event/event_state.h"
#include "main/net/game_cli/gc_modules.h"
#include "main/text/strings.h"
#include "main/ui/menu_mng.h"
#include "main/ui/query_window.h"
#include "tests/main/actor/atelnet/own_fixture.h"
#include "tests/main/core/res_fixture.h"
#include "tests/main/ui/menu_fixture.h"
#include "tests/main/ui/query_fixture.h"
#include "tools/datapack/string_page.h"

namespace atel_gmtell_test {

using namespace owntest;

// A tell as it was queued: the addressee and the text (request 182).
struct Told {
  std::string name, text;
  bool operator==(const Told&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Told& t) { return os << "{" << t.name << ": " << t.text << "}"; }

// The own character "Ayla", string page 9's answers, no event, no tells.
struct GmWorld : OwnWorld {
  // The window table's row of the tell window, which may be created in any situation.
  uitest::MenuFixture menus{{uitest::gmTellRow()}};
  GmWorld() {
    std::strcpy(own->name, "Ayla");
    std::vector<u8> page;
    std::string error;
    EXPECT_TRUE(datapack::buildStringPage("128: busy now\n129: too many\n130: {str 0} busy: {str 1}\n"
                                          "131: {str 0} no answer: {str 1}\n132: {str 0} on {str 1}: {str 2}\n",
                                          &page, &error))
        << error;
    EXPECT_EQ(StringPageLoadImage(9, page.data(), static_cast<u32>(page.size())), 1);
    EventExecFlag = 0;
    GmTellInit();
    TimeSys.TimeSec += 10;  // a clock past 0: a search at 0 sets no interval
  }
  ~GmWorld() {
    GmTellInit();
    EventExecFlag = 0;
    StringPageDestroy(9);
  }
  // The tells queued since the last look. The clock then moves on two seconds, past the tell's
  // one-second interval, so the next tell of the test finds a slot.
  std::vector<Told> told() {
    std::vector<Told> out;
    for (const owntest::Sent& r : sent()) {
      if (r.command != GP_CLI_COMMAND_CHAT_NAME) continue;
      const char* b = reinterpret_cast<const char*>(r.bytes.data());
      out.push_back({std::string(b + 5, strnlen(b + 5, 15)), std::string(b + 20, strnlen(b + 20, r.size - 20))});
    }
    TimeSys.TimeSec += 2;
    return out;
  }
  void receive(const char* name, const char* text) {
    std::vector<char> n(name, name + std::strlen(name) + 1), t(text, text + std::strlen(text) + 1);
    OpenGmTellMessage(n.data(), t.data());
  }
  int waiting() const {
    int n = 0;
    for (const GMTELLMES& e : GmTellMess) n += e.info ? 1 : 0;
    return n;
  }
};

std::vector<std::string> shownItems() { return uitest::queryLines(*GmQW); }

TEST(GmTell, FieldsAreCutAtBlanksAndTabsOrAroundQuotes) {
  struct Case {
    const char* text;
    std::vector<std::string> fields;  // up to the end of the text
  };
  const std::vector<Case> cases = {
      {"one two  three", {"one", "two", "three"}},
      {"\"a quoted title\" yes no", {" a quoted title", "yes", "no"}},
      {"\"never closed  here", {" never closed  here"}},
      {"tab\t\t sep", {"tab", "sep"}},
      {" lead", {"", "lead"}},
      // A trail byte is no separator (0x82 0x20 is not a legal pair, but the walk takes it whole).
      {"\x82\x20x y", {"\x82\x20x", "y"}},
      {"ab \x82", {"ab", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<u8> buf(c.text, c.text + std::strlen(c.text) + 1);
    std::vector<std::string> fields;
    u8* p = buf.data();
    for (;;) {
      u8* start = p;
      p = SplitField(p);
      fields.emplace_back(reinterpret_cast<char*>(start));
      if (*p == 0) break;
    }
    EXPECT_EQ(fields, c.fields);
  }
}

// A tell from its arrival to its answer: the window's question and choices, the player's
// choice, the tell that answers it.
TEST(GmTell, TheWindowShowsTheQuestionAndTheChoiceIsToldBack) {
  struct Case {
    const char* text;
    int choose;  // -1 cancels
    std::string title;
    std::vector<std::string> items;
    std::string answer;
  };
  const std::vector<Case> cases = {
      {"\"Are you there?\" yes no", 1, "Are you there?", {"yes", "no"}, "Ayla on Are you there?: no"},
      {"Q  a\t\tb  \"c d\"", 2, "Q", {"a", "b", "c d"}, "Ayla on Q: c d"},
      {"Q 1 2 3 4 5 6 7 8 9 10", 7, "Q", {"1", "2", "3", "4", "5", "6", "7", "8"}, "Ayla on Q: 8"},
      {"Q yes no", -1, "Q", {"yes", "no"}, "Ayla no answer: Q"},
  };
  restest::run([&] {
    GmWorld w;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.text);
      w.receive("GM_Kai", c.text);
      GmTellTask();
      ASSERT_NE(GmQW, nullptr);
      EXPECT_TRUE(g_DuMenuMng.IsDrawWindow(kDuGMTellMenuId));
      EXPECT_EQ(uitest::queryComment(*GmQW), c.title);
      EXPECT_EQ(shownItems(), c.items);
      GmTellTask();
      EXPECT_TRUE(w.told().empty()) << "no answer yet";
      g_DuMenuMng.OnCalc();  // the manager's pass makes the window current
      if (c.choose < 0) uitest::pressKey(6);
      else uitest::chooseByKeys(*GmQW, c.choose);
      GmTellTask();
      EXPECT_EQ(w.told(), std::vector<Told>{Told({"GM_Kai", c.answer})});
      EXPECT_EQ(GmQW, nullptr);
      EXPECT_EQ(GmOpenWindowFlag, 0);
      EXPECT_EQ(w.waiting(), 0);
    }
  });
}

TEST(GmTell, TellsWithoutATitleOrAnswersAreDroppedSilently) {
  restest::run([] {
    GmWorld w;
    for (const char* text : {" starts with a blank", "\tstarts with a tab", "title-only", "\"title only\"", ""}) {
      SCOPED_TRACE(text);
      w.receive("GM_Kai", text);
      GmTellTask();
      EXPECT_EQ(GmQW, nullptr);
      EXPECT_EQ(w.waiting(), 0);
      EXPECT_FALSE(g_DuMenuMng.IsDrawWindow(kDuGMTellMenuId));
      EXPECT_TRUE(w.told().empty());
    }
  });
}

TEST(GmTell, FourTellsWaitInTurnAndAFifthIsToldThereIsNoRoom) {
  restest::run([] {
    GmWorld w;
    for (int i = 0; i < 4; ++i) w.receive(("GM" + std::to_string(i)).c_str(), ("Q" + std::to_string(i) + " ok").c_str());
    EXPECT_TRUE(w.told().empty());
    w.receive("GM4", "Q4 ok");
    EXPECT_EQ(w.told(), std::vector<Told>{Told({"GM4", "too many"})});
    EXPECT_EQ(w.waiting(), 4);
    for (int i = 0; i < 4; ++i) {
      GmTellTask();
      ASSERT_NE(GmQW, nullptr);
      EXPECT_EQ(uitest::queryComment(*GmQW), "Q" + std::to_string(i)) << "in entry order";
      g_DuMenuMng.OnCalc();
      uitest::pressKey(5);
      GmTellTask();
      EXPECT_EQ(w.told(), std::vector<Told>{Told({"GM" + std::to_string(i), "Ayla on Q" + std::to_string(i) + ": ok"})});
    }
    EXPECT_EQ(w.waiting(), 0);
  });
}

// During an event: a tell that arrives is answered busy; every waiting tell is answered busy
// once, naming its own question, and freed; nothing goes out again on the next frames. The
// answers of one step share the tell's one-second interval: the first goes out, the later ones
// get no slot (and are freed all the same).
TEST(GmTell, DuringAnEventEachWaitingTellIsAnsweredBusyOnceWithItsOwnTitle) {
  struct Case {
    const char* name;
    bool shown;                     // the first tell's window is open when the event starts
    std::vector<const char*> tells; // "name|text"
    std::vector<Told> answers;      // the busy answers that went out
  };
  const std::vector<Case> cases = {
      {"shown", true, {"GM_A|First yes"}, {{"GM_A", "Ayla busy: First"}}},
      {"waiting, none shown", false, {"GM_B|\"Second one\" yes"}, {{"GM_B", "Ayla busy: Second one"}}},
      {"shown and one waiting", true, {"GM_A|First yes", "GM_B|Second yes"}, {{"GM_A", "Ayla busy: First"}}},
      {"two waiting", false, {"GM_A|First yes", "GM_B|Second yes"}, {{"GM_A", "Ayla busy: First"}}},
  };
  restest::run([&] {
    GmWorld w;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      for (const char* t : c.tells) {
        std::string s(t);
        const std::size_t bar = s.find('|');
        w.receive(s.substr(0, bar).c_str(), s.substr(bar + 1).c_str());
      }
      if (c.shown) GmTellTask();
      ASSERT_EQ(GmQW != nullptr, c.shown);
      EventExecFlag = 1;
      GmTellTask();
      EXPECT_EQ(w.told(), c.answers);
      EXPECT_EQ(w.waiting(), 0);
      EXPECT_EQ(GmQW, nullptr);
      EXPECT_FALSE(g_DuMenuMng.IsDrawWindow(kDuGMTellMenuId));
      GmTellTask();
      EXPECT_TRUE(w.told().empty()) << "answered once";
      w.receive("GM_C", "Late yes");
      EXPECT_EQ(w.told(), std::vector<Told>{Told({"GM_C", "busy now"})});
      EXPECT_EQ(w.waiting(), 0);
      EventExecFlag = 0;
    }
  });
}

TEST(GmTell, LongNamesAndTextsAreCutAndTerminated) {
  restest::run([] {
    GmWorld w;
    // Neither is terminated within the bytes the entry takes.
    std::vector<char> name(40, 'N'), text(300, 'x');
    name.back() = 0;
    text.back() = 0;
    std::memcpy(text.data(), "T ", 2);
    OpenGmTellMessage(name.data(), text.data());
    const GMTELLMES& e = GmTellMess[0];
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(e.name)), std::string(23, 'N'));
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(e.orgMess)), 255u);
    GmTellTask();
    ASSERT_NE(GmQW, nullptr);
    // The choice shows as much of its 253 bytes as one line holds.
    ASSERT_EQ(GmQW->GetItemCount(), 1);
    const std::string shown = shownItems()[0];
    EXPECT_GT(shown.size(), 10u);
    EXPECT_LT(shown.size(), 128u);
    EXPECT_EQ(shown, std::string(shown.size(), 'x'));
  });
}

TEST(GmTell, TheZoneLogInForgetsTheTellsAndClosesTheWindow) {
  restest::run([] {
    GmWorld w;
    w.receive("GM_A", "Q yes");
    w.receive("GM_B", "Q yes");
    GmTellTask();
    ASSERT_NE(GmQW, nullptr);
    GmTellInit();
    EXPECT_EQ(GmQW, nullptr);
    EXPECT_EQ(w.waiting(), 0);
    EXPECT_FALSE(g_DuMenuMng.IsDrawWindow(kDuGMTellMenuId));
    GmTellTask();
    EXPECT_TRUE(w.told().empty());
  });
}

}  // namespace atel_gmtell_test
