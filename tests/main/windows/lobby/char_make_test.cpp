// Character creation: the list and nation windows' keys on their own (choices, back and next,
// the mouse on back and next), the names' capitals, the picture window's rest before a request,
// the seed; then the creation screen over the whole game with a scripted network: the steps
// walked by keys on their windows, the name and world check's errors and where each goes back
// to, the server's refusals, the nation step and the creation's ends.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "main/faq/faq.h"
#include "main/sound/sound.h"
#include "main/text/strings.h"
#include "main/text/vm_text_field.h"
#include "main/ui/menu_mng.h"
#include "main/windows/lobby/char_make.h"
#include "main/windows/lobby/lobby.h"
#include "main/windows/lobby/lobby_menu.h"
#include "main/windows/lobby/title.h"
#include "tests/main/windows/lobby/lobby_fixture.h"

namespace lobbytest {
namespace {

// The window sounds, counted while a case runs.
struct Sounds {
  static int& n(int i) {
    static int c[4] = {};
    return c[i];
  }
  Sounds() : saved(DuGetMenuSounds()) {
    for (int i = 0; i < 4; ++i) n(i) = 0;
    DuMenuSounds s;
    s.cursor = [] { return ++n(0); };
    s.click = [] { return ++n(1); };
    s.cancel = [] { return ++n(2); };
    s.beep = [] { return ++n(3); };
    DuSetMenuSounds(s);
  }
  ~Sounds() { DuSetMenuSounds(saved); }
  DuMenuSounds saved;
};

TEST(CharMakeWindows, ListKeysChooseGoBackAndForwardAndTheMouseOnBackOrNextChangesNothing) {
  struct Case {
    const char* name;
    short key, button;
    int select, direction, isEnd;
    int cursor, click, cancel;
  };
  // The face window: eight choices, back 9, next 10; it starts on choice 3 (select 2).
  const Case cases[] = {
      {"pad onto a choice", kEfKeyDown, 5, 4, 0, 0, 1, 0, 0},
      {"pad onto back keeps the choice", kEfKeyUp, 9, 2, 0, 0, 0, 0, 0},
      {"mouse onto a choice", kEfKeyPlaced, 7, 6, 0, 0, 1, 0, 0},
      {"mouse onto back", kEfKeyPlaced, 9, 2, 0, 0, 0, 0, 0},
      {"mouse onto next", kEfKeyPlaced, 10, 2, 0, 0, 0, 0, 0},
      {"OK on a choice goes on with it", kEfKeyOk, 6, 5, 1, 1, 0, 1, 0},
      {"OK on back goes back", kEfKeyOk, 9, 2, -1, 1, 0, 0, 1},
      {"OK on next goes on", kEfKeyOk, 10, 2, 1, 1, 0, 1, 0},
      {"right on back goes on, keeping the choice", kEfKeyRight, 9, 2, 1, 1, 0, 1, 0},
      {"left goes back", kEfKeyLeft, 4, 2, -1, 1, 0, 0, 1},
      {"cancel goes back", kEfKeyCancel, 4, 2, -1, 1, 0, 0, 1},
      {"a button beyond the layout's is no choice", kEfKeyDown, 12, 2, 0, 0, 0, 0, 0},
      {"other keys do nothing", 7, 4, 2, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sounds s;
    CEfFaceMenu w;
    w.m_select = 2;
    w.OnKeyDown(c.key, c.button);
    EXPECT_EQ(w.m_select, c.select);
    EXPECT_EQ(w.m_direction, c.direction);
    EXPECT_EQ(w.m_IsEnd, c.isEnd);
    EXPECT_EQ(Sounds::n(0), c.cursor);
    EXPECT_EQ(Sounds::n(1), c.click);
    EXPECT_EQ(Sounds::n(2), c.cancel);
    // Once answered, keys change nothing.
    w.OnKeyDown(kEfKeyDown, 1);
    if (c.isEnd) {
      EXPECT_EQ(w.m_select, c.select);
    }
  }
}

TEST(CharMakeWindows, TheRaceWindowRemembersTheCursorButtonAndTheNationWindowMovesTheDemo) {
  Sounds s;
  CEfRaceMenu race;
  race.OnKeyDown(kEfKeyDown, 3);
  EXPECT_EQ(race.m_select, 2);
  EXPECT_EQ(race.m_oldbuttonNo, 3);
  race.OnKeyDown(kEfKeyDown, 3);
  EXPECT_EQ(Sounds::n(0), 1) << "the same button again makes no sound";
  race.OnKeyDown(kEfKeyPlaced, 10);
  EXPECT_EQ(race.m_oldbuttonNo, 3) << "the mouse on next changes nothing";
  race.OnKeyDown(kEfKeyUp, 9);
  EXPECT_EQ(race.m_select, 2);
  EXPECT_EQ(race.m_oldbuttonNo, 9);

  CEfOnePic* saved = g_pEfOnePic;
  CEfOnePic pic;
  pic.init(CEfOnePic::kDemo);
  g_pEfOnePic = &pic;
  CEfTownMenu town;
  town.OnKeyDown(kEfKeyDown, 2);
  EXPECT_EQ(town.m_select, 1);
  EXPECT_EQ(pic.m_ofsreq, 1);
  town.OnKeyDown(kEfKeyDown, 7);
  EXPECT_EQ(town.m_select, 1) << "no nation 7";
  town.OnKeyDown(kEfKeyOk, 3);
  EXPECT_EQ(town.m_select, 2);
  EXPECT_EQ(town.m_direction, 1);
  g_pEfOnePic = saved;
}

TEST(CharMakeWindows, AnEmptyNameBeepsAndThePassWindowOpensEmpty) {
  Sounds s;
  CEfNameMenu name;
  name.OnKeyDown(kEfKeyOk, 1);
  EXPECT_EQ(Sounds::n(3), 1) << "the beep";
  EXPECT_EQ(name.m_IsEnd, 0);
  std::snprintf(name.m_name, sizeof name.m_name, "Abc");
  name.OnKeyDown(kEfKeyOk, 1);
  EXPECT_EQ(name.m_IsEnd, 1);
  EXPECT_EQ(name.m_direction, 1);

  CEfPassMenu pass;
  ASSERT_NE(pass.m_passContext, nullptr);
  pass.m_passContext->setString("1234567890");
  std::snprintf(pass.m_pass, sizeof pass.m_pass, "1234567890");
  pass.OnInitialUpdatePrimitive();
  EXPECT_STREQ(pass.m_pass, "");
  EXPECT_STREQ(pass.m_passContext->getString(0), "");
  // Cancel empties it too; OK keeps what was typed.
  pass.m_passContext->setString("42");
  std::snprintf(pass.m_pass, sizeof pass.m_pass, "42");
  pass.OnKeyDown(kEfKeyCancel, 1);
  EXPECT_STREQ(pass.m_pass, "");
  EXPECT_EQ(pass.m_direction, -1);
}

TEST(CharMakeWindows, NamesAreShownWithOneCapital) {
  struct Case {
    const char* in;
    const char* out;
  };
  for (Case c : {Case{"aBC", "Abc"}, Case{"abc", "Abc"}, Case{"ABC", "Abc"}, Case{"", ""}, Case{"z", "Z"}}) {
    char name[16];
    std::snprintf(name, sizeof name, "%s", c.in);
    EfCapitalise(name);
    EXPECT_STREQ(name, c.out) << c.in;
  }
  EXPECT_EQ(EfNameSeed(0, 59), 0u);
  EXPECT_EQ(EfNameSeed(1, 1), 62724424u);
  EXPECT_EQ(EfNameSeed(59, 59), static_cast<u32>(59u * (59u * 62724424u)));
}

TEST(CharMakeWindows, ThePictureWindowActsOnARequestOnlyAfterItRestsTenFrames) {
  CEfOnePic pic;
  pic.init(CEfOnePic::kPicture);
  // Requests five frames apart never reach the fade.
  for (int i = 0; i < 40; ++i) {
    if (i % 5 == 0) pic.m_ofsreq = i / 5;
    pic.OnDrawCalc(1);
    ASSERT_LE(pic.m_step, 10) << "frame " << i;
  }
  // One that rests: taken, ten frames, then the fade out starts.
  pic.init(CEfOnePic::kPicture);
  pic.m_ofsreq = 2;
  int frames = 0;
  while (pic.m_step != 11 && frames < 30) {
    pic.OnDrawCalc(1);
    ++frames;
  }
  EXPECT_EQ(frames, 11);
  EXPECT_EQ(pic.m_ofs, 2);
  pic.OnDrawCalc(1);
  EXPECT_EQ(pic.m_rgb, 120);
}

// ---- The screen over the whole game -----------------------------------------------------------

// One action a frame on the creation windows as they wait, in order.
struct Act {
  std::function<bool()> ready;
  std::function<void()> act;
};

template <class W>
bool open(W* w, const char* id) {
  return w && w->m_IsEnd == 0 && g_DuMenuMng.IsDrawWindow(id);
}
template <class W>
Act choose(W*& w, const char* id, short button) {
  return {[&w, id] { return open(w, id); },
          [&w, button] {
            w->OnKeyDown(kEfKeyDown, button);
            w->OnKeyDown(kEfKeyOk, button);
          }};
}
template <class W>
Act back(W*& w, const char* id) {
  return {[&w, id] { return open(w, id); }, [&w] { w->OnKeyDown(kEfKeyCancel, 1); }};
}
// Types the text into the field (as the text engine would leave it) once the window draws,
// then OK after it has drawn the text.
template <class W>
std::vector<Act> type(W*& w, const char* id, VmTextInputContext* W::*field, std::string text) {
  auto typedAt = std::make_shared<int>(0);
  return {{[&w, id] { return open(w, id) && w->m_timer > 0; },
           [&w, field, text, typedAt] {
             if (g_vmTextInputManager) g_vmTextInputManager->textInputManagerOff();
             (w->*field)->setString(text.c_str());
             if (g_vmTextInputManager) g_vmTextInputManager->textInputManagerOn(w->*field);
             *typedAt = w->m_timer;
           }},
          {[&w, id, typedAt] { return open(w, id) && w->m_timer > *typedAt + 1; }, [&w] { w->OnKeyDown(kEfKeyOk, 1); }}};
}
std::vector<Act> name(std::string n) { return type(g_pEfNameMenu, kEfNameMenuId, &CEfNameMenu::m_nameContext, n); }
std::vector<Act> world(std::string n) { return type(g_pEfServMenu, kEfServMenuId, &CEfServMenu::m_passContext, n); }
std::vector<Act> pass(std::string n) { return type(g_pEfPassMenu, kEfPassMenuId, &CEfPassMenu::m_passContext, n); }
// Race 3, face 2, hair, size, job 4: forward through the list steps.
std::vector<Act> lists() {
  return {choose(g_pEfRaceMenu, kEfRaceMenuId, 3), choose(g_pEfFaceMenu, kEfFaceMenuId, 2),
          choose(g_pEfHairMenu, kEfHairMenuId, 2), choose(g_pEfSizeMenu, kEfSizeMenuId, 1),
          choose(g_pEfJobsMenu, kEfJobsMenuId, 4)};
}
Act nation(short button) { return choose(g_pEfTownMenu, kEfTownMenuId, button); }
Act yesNo(short button) {
  return {[] { return waits(g_pEfYesNoMenu); }, [button] { press(g_pEfYesNoMenu, kEfKeyOk, button); }};
}
std::vector<Act> operator+(std::vector<Act> a, const std::vector<Act>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A game whose lobby menu creates (twice at most), then leaves; the screen's results and the
// OK dialogs' texts in order.
struct Creation {
  std::vector<int> results;
  std::vector<std::string> texts;
  std::vector<int> modes;  // the character modes asked for: 20 check, 4 create
  std::vector<int> errors;  // the error dialogs' codes as noted (3000 + a lobby code)
  std::string createdName;
  std::string worldAfter, passAfter;  // the world and pass windows' texts when the screen ended
  std::string worldSpelled;  // the world as the server spells it (the world window's m_pass2)
  int raceAfter = -1;
  std::string createdText;  // text 128 of the installation
  bool windowsLeftOpen = false;
  float zoneVolume = -1.0f;
};
Creation* g_make = nullptr;
int g_creations = 1;

Creation runCreation(const char* rootName, std::vector<Act> acts, std::function<int(int mode, int calls)> answer,
                     int creations = 1) {
  Creation out;
  g_make = &out;
  g_creations = creations;
  LobbyGame g(rootName, false);
  g.nt.characters = {{"Alto", "Sample"}, {" ", "", 1}};
  g.nt.worlds = {{1, "SampleWorld"}, {2, "unknown"}};
  g.nt.answer = [answer, zone = visits({21})](int mode, int calls) {
    if (mode == 20 || mode == 4) g_make->modes.push_back(mode);
    if (answer && (mode == 20 || mode == 4)) return answer(mode, calls);
    return zone(mode, calls);
  };
  EfScreenProcs procs;
  procs.lobby_menu = []() -> int { return g_creations-- > 0 ? kEfLobbyCreate : kEfLobbyLeave; };
  procs.char_make = [] {
    const int r = CharMakeProcess();
    g_make->results.push_back(r);
    g_make->zoneVolume = QeSoundElem::zone_volume;
    if (g_pEfServMenu) g_make->worldAfter = g_pEfServMenu->m_pass;
    if (g_pEfServMenu) g_make->worldSpelled = g_pEfServMenu->m_pass2;
    if (g_pEfPassMenu) g_make->passAfter = g_pEfPassMenu->m_pass;
    if (g_pEfRaceMenu) g_make->raceAfter = g_pEfRaceMenu->m_select;
    if (const char* t = VmStrGet(8, 128)) g_make->createdText = t;
    for (const char* id : {kEfRaceMenuId, kEfNameMenuId, kEfServMenuId, kEfPassMenuId, kEfTownMenuId, kEfOnePicId})
      if (g_DuMenuMng.IsDrawWindow(id)) g_make->windowsLeftOpen = true;
    return r;
  };
  procs.hn_menu = [](int) { return -1; };
  EfSetScreenProcs(procs);
  std::deque<Act> todo(acts.begin(), acts.end());
  OkTexts ok;
  // The help desk's recorder from the first frame on (the network work that starts it comes
  // later here), and the name of the first creation request it keeps (opt and ident 0).
  FDtVmErrorReportCtrl* own = nullptr;
  std::string requestName;
  g.frame = [&](int) {
    ok();
    if (!FDtVmErrorReportCtrl::pGlobalReportCtrl) own = new FDtVmErrorReportCtrl;
    TzGpGMReportLobbyStruct ops[8];
    const unsigned n = FDtVmExtractLobbyOperationRecord(ops, 8);
    for (unsigned i = 0; i < n && requestName.empty(); ++i)
      if (ops[i].cmd == 1 && ops[i].opt == 0 && ops[i].ident == 0) requestName = reinterpret_cast<const char*>(ops[i].name);
    // The patch start's question: no.
    if (waits(g_pEfYesNoMenu) && g_pEfYesNoMenu->m_msg >= 13) press(g_pEfYesNoMenu, kEfKeyOk, 2);
    if (!todo.empty() && todo.front().ready()) {
      todo.front().act();
      todo.pop_front();
    }
  };
  g.run();
  EfSetScreenProcs({});
  out.texts = ok.texts;
  const std::string lines = g.log.lines();
  for (std::size_t at = lines.find("lobby: error "); at != std::string::npos; at = lines.find("lobby: error ", at + 1))
    out.errors.push_back(std::atoi(lines.c_str() + at + 13));
  out.createdName = requestName;
  // The recorder goes with the console (its semaphore went with the kernel).
  if (own && FDtVmErrorReportCtrl::pGlobalReportCtrl == own) {
    own->m_SemaID = -1;
    delete own;
  }
  FDtVmErrorReportCtrl::pGlobalReportCtrl = nullptr;
  EXPECT_TRUE(todo.empty()) << todo.size() << " actions not taken";
  g_make = nullptr;
  return out;
}

TEST(CharMake, BackAtTheRaceStepEndsWithEveryWindowClosed) {
  const Creation c = runCreation("make_back", {back(g_pEfRaceMenu, kEfRaceMenuId)}, nullptr);
  EXPECT_EQ(c.results, std::vector<int>{-1});
  EXPECT_FALSE(c.windowsLeftOpen);
  EXPECT_EQ(c.zoneVolume, 0.0f);
  EXPECT_TRUE(c.modes.empty());
}

TEST(CharMake, TheChecksBeforeTheServerSendTheUserBackToTheStepTheyConcern) {
  // Each case backs out at the end from the step the check went back to: the actions left
  // untaken would fail the case.
  const std::vector<Act> outFromName = {back(g_pEfNameMenu, kEfNameMenuId), back(g_pEfJobsMenu, kEfJobsMenuId),
                                        back(g_pEfSizeMenu, kEfSizeMenuId), back(g_pEfHairMenu, kEfHairMenuId),
                                        back(g_pEfFaceMenu, kEfFaceMenuId), back(g_pEfRaceMenu, kEfRaceMenuId)};
  const std::vector<Act> outFromWorld = std::vector<Act>{back(g_pEfServMenu, kEfServMenuId)} + outFromName;
  struct Case {
    const char* name;
    std::vector<Act> acts;
    std::vector<int> errors;
    const char* world;  // the world window's text at the end
  };
  const Case cases[] = {
      {"short name", lists() + name("Ab") + world("SampleWorld") + pass("1234567890") + outFromName, {3110}, "SampleWorld"},
      {"nine-digit pass", lists() + name("Abcde") + world("SampleWorld") + pass("123456789") + outFromWorld, {3111}, "SampleWorld"},
      {"unknown world", lists() + name("Abcde") + world("NOWHERE") + pass("") + outFromWorld, {3118}, "NOWHERE"},
      // The pass typed for a world stays when the world is emptied on the way back.
      {"pass without a world",
       lists() + name("Ab") + world("SampleWorld") + pass("1234567890") + name("Abcde") + world("") + outFromWorld,
       {3110, 3119}, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const Creation c = runCreation("make_checks", k.acts, nullptr);
    EXPECT_EQ(c.results, std::vector<int>{-1});
    EXPECT_EQ(c.errors, k.errors);
    EXPECT_TRUE(c.modes.empty()) << "nothing went to the server";
    EXPECT_EQ(c.worldAfter, k.world);
  }
}

TEST(CharMake, ACharacterIsCheckedMadeAndTheNextCreationStartsFromItsChoices) {
  // World typed in another case: the server's spelling is what goes out.
  const std::vector<Act> acts = lists() + name("aBCde") + world("SAMPLEWORLD") + pass("1234567890") +
                                std::vector<Act>{nation(2), yesNo(2), nation(2), yesNo(1)} +
                                std::vector<Act>{back(g_pEfRaceMenu, kEfRaceMenuId)};
  const Creation c = runCreation("make_done", acts, nullptr, 2);
  EXPECT_EQ(c.results, (std::vector<int>{1, -1}));
  // No at the confirmation goes back to the nation choice, not to the server.
  EXPECT_EQ(c.modes, (std::vector<int>{20, 4}));
  ASSERT_FALSE(c.texts.empty());
  EXPECT_EQ(c.texts.back(), c.createdText);
  EXPECT_EQ(c.createdName, "Abcde") << "the name as stored, in the operation record";
  EXPECT_EQ(c.raceAfter, 2) << "the second creation starts from the first one's race";
  EXPECT_EQ(c.worldAfter, "SAMPLEWORLD") << "the typed world stays as typed";
  EXPECT_EQ(c.worldSpelled, "SampleWorld") << "the server's spelling goes into the make record";
  EXPECT_FALSE(c.windowsLeftOpen);
}

// The server's answers: mode 20 (the check) and 4 (the creation) fail with the code from the
// `failing` call on (each mode's calls counted from 0), and succeed otherwise.
std::function<int(int, int)> refusing(int mode, int code, int from = 0) {
  auto seen = std::make_shared<int>(0);
  return [=](int m, int) {
    if (m != mode) return 1;
    if ((*seen)++ < from) return 1;
    boottest::ScriptNt::current()->lastError = code;
    return -1;
  };
}

TEST(CharMake, TheServersRefusalsGoBackToTheStepTheyConcernOrEndTheLobby) {
  const std::vector<Act> outFromName = {back(g_pEfNameMenu, kEfNameMenuId), back(g_pEfJobsMenu, kEfJobsMenuId),
                                        back(g_pEfSizeMenu, kEfSizeMenuId), back(g_pEfHairMenu, kEfHairMenuId),
                                        back(g_pEfFaceMenu, kEfFaceMenuId), back(g_pEfRaceMenu, kEfRaceMenuId)};
  const std::vector<Act> okName = {{[] { return open(g_pEfNameMenu, kEfNameMenuId) && g_pEfNameMenu->m_timer > 2; },
                                    [] { g_pEfNameMenu->OnKeyDown(kEfKeyOk, 1); }}};
  struct Case {
    const char* name;
    std::vector<Act> acts;
    std::function<int(int, int)> answer;
    std::vector<int> results, modes, errors;
    int race;  // the race window's choice at the end
  };
  const Case cases[] = {
      // The refused name is remembered: the same name again is refused without asking.
      {"name refused", lists() + name("Abcde") + world("") + okName + world("") + outFromName, refusing(20, 313),
       {-1}, {20}, {3313, 3313}, 2},
      {"fatal refusal", lists() + name("Abcde") + world(""), refusing(20, 331), {-2}, {20}, {3331}, 2},
      // A refused creation starts again at the race step with the choices kept.
      {"creation refused", lists() + name("Abcde") + world("") + std::vector<Act>{nation(1), yesNo(1)} +
                               std::vector<Act>{back(g_pEfRaceMenu, kEfRaceMenuId)},
       refusing(4, 324), {-1}, {20, 4}, {3324}, 2},
      // Back from the nation step and on with the same name and world: no second check.
      {"same triple", lists() + name("Abcde") + world("") + std::vector<Act>{back(g_pEfTownMenu, kEfTownMenuId)} + lists() +
                          okName + std::vector<Act>{{[] { return open(g_pEfServMenu, kEfServMenuId) && g_pEfServMenu->m_timer > 2; },
                                                     [] { g_pEfServMenu->OnKeyDown(kEfKeyOk, 1); }}} +
                          std::vector<Act>{nation(3), yesNo(1)},
       nullptr, {1}, {20, 4}, {}, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const Creation c = runCreation("make_refusals", k.acts, k.answer);
    EXPECT_EQ(c.results, k.results);
    EXPECT_EQ(c.modes, k.modes);
    EXPECT_EQ(c.errors, k.errors);
    if (k.results.back() != -2) { EXPECT_EQ(c.raceAfter, k.race); }
  }
}

}  // namespace
}  // namespace lobbytest
