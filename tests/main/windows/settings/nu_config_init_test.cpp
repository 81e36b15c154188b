// The configuration's start-up: the store and the option menus, the registration order of the
// listeners, and the start-up module's own listeners (sound, display, vibration, the server's
// chat filter and its packet).
#include "main/windows/settings/nu_config_init.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/core/app.h"
#include "main/core/pad.h"
#include "main/net/game_cli/gc_conf.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/render/db.h"
#include "main/sound/sound.h"
#include "main/text/msg_zur.h"
#include "main/text/settings.h"
#include "main/text/text_input.h"
#include "main/ui/du_log_window.h"
#include "main/windows/settings/chat_filter_menu.h"
#include "main/windows/settings/game_menus.h"
#include "main/windows/settings/key_assign_menus.h"
#include "main/windows/settings/language_menu.h"
#include "main/windows/settings/option_menus.h"
#include "main/windows/settings/text_color_menus.h"
#include "main/windows/settings/settings_windows.h"
#include "tests/main/ui/heap_fixture.h"
#include "tests/main/ui/menu_fixture.h"
#include "tests/support/reset.h"

namespace {

// What the listeners of the start-up change, put back after each case.
class ConfigStartUp : public ::testing::Test {
 protected:
  void SetUp() override {
    // The listeners queue sound commands: no sound state of an earlier console may be left.
    tzvmtest::resetAll({"main/sound"});
    lang_ = app.lang_kind;
    vibrate_ = QePad::vibrate_ratio;
    bigAct_ = pad.pad[0].big_act;
    flicker_ = QeDB::flicker_reduction_level;
    brightness_ = QeDB::brightness;
    tv_ = qedb.tv_mode;
    se_ = QeSoundElem::base_volume;
    bgm_ = QeMusicServer::base_volume;
  }
  // The configuration goes first, while the state its listeners work on is still in place. This
  // also runs after cases that have already shut it down, since a second NuConfigUninit does
  // nothing.
  void TearDown() override {
    NuConfigUninit();
    // Only a case that opened the send queue has a current zone, and it must not leak into the
    // next case.
    if (pGlobalNowZone) gcZoneSendQueClose();
    app.lang_kind = lang_;
    QePad::vibrate_ratio = vibrate_;
    pad.pad[0].big_act = bigAct_;
    QeDB::flicker_reduction_level = flicker_;
    QeDB::brightness = brightness_;
    // Screen mode and volumes go back through their setters, while the plain values above are
    // simply assigned.
    qedb.SetViewScreen(tv_);
    QeSoundElem::SetBaseVolume(se_);
    QeMusicServer::SetBaseVolume(bgm_);
    // Cleared once more at the very end, after the volumes were set, so no sound state of this
    // case reaches the next.
    tzvmtest::resetAll({"main/sound"});
  }
  LANGUAGE lang_{};
  float vibrate_ = 0, se_ = 0, bgm_ = 0;
  u8 bigAct_ = 0, brightness_ = 0;
  s32 flicker_ = 0;
  QeDB::TV_MODE tv_{};
};

using Link = std::pair<NuConfigCallback, void*>;

// Walks the linked list of one setting from its head and returns callback and user data pairs in
// call order. The store must exist, and the id must be one it knows, as neither is checked.
std::vector<Link> linksOf(int id) {
  std::vector<Link> out;
  for (NuCallbackListLink* l = g_pNuConfig->_findConfigSubject(id)->m_callbackList; l; l = l->m_next)
    out.push_back({l->m_callback, l->m_userData});
  return out;
}

// The listener lists the registration table gives each id, in the table's order.
std::map<int, std::vector<Link>> expectedLinks(NuLanguageConfigMenu* language) {
  // Reads the menu globals, so it can only be called after NuConfigInit has filled them. The map
  // is keyed by setting: order is compared within one setting, not between settings.
  std::map<int, std::vector<Link>> e;
  auto add = [&](std::initializer_list<int> ids, NuConfigCallback cb, void* user) {
    for (int id : ids) e[id].push_back({cb, user});
  };
  auto range = [&](int a, int b, NuConfigCallback cb, void* user) {
    for (int id = a; id <= b; ++id) e[id].push_back({cb, user});
  };
  // A setting named in several lines collects several listeners in the order of those lines.
  // Setting 57 is heard by the language menu here and by the text input further down, in that
  // order.
  add({2, 3, 5, 57}, NuLanguageConfigMenu::LanguageConfigCallback, language);
  range(27, 49, TextColorConfigMenuCallback, nullptr);
  range(27, 49, CDuMsgZurData::TextColorCallback, nullptr);
  // The cast to the menu's own class matters because the pointer then becomes a void*. The
  // comparison is by address, and a base-class pointer need not have the same one.
  add({7, 8, 9, 10, 11}, NuGameConfigMenu::GameConfigCallback, static_cast<NuGameConfigMenu*>(g_pNuGameConfigMenu));
  add({50, 51, 52}, NuChatFilterConfigMenu::ChatFilterConfigMenuCallback,
      static_cast<NuChatFilterConfigMenu*>(g_pNuChatFilterConfigMenu));
  add({51}, NuChatPoolConfigCallback, nullptr);
  add({14, 15, 16, 17, 18}, NuWindowConfigMenu::WindowConfigMenuCallback, static_cast<NuWindowConfigMenu*>(g_pNuWindowConfigMenu));
  add({19, 21, 22, 23, 54}, NuMiscConfigMenu::MiscConfigCallback, static_cast<NuMiscConfigMenu*>(g_pNuMiscConfigMenu));
  add({24}, NuGlobalConfigMenu::GlobalConfigCallback, static_cast<NuGlobalConfigMenu*>(g_pNuGlobalConfigMenu));
  add({3, 5, 57, 53}, NuTextInput::TextInputConfigCallback, g_nuTextInput);
  add({14, 15, 16, 17, 7, 18}, NuMenuConfigCallback, nullptr);
  add({50, 52}, NuChatFilterConfigCallback, nullptr);
  add({9, 10, 8, 11, 21, 22, 23, 54}, NuSystemConfigCallback, nullptr);
  add({24}, NuVulgar::VulgarConfigCallback, g_pNuVulgar);
  add({56}, NuLanguageConfigMenu::LanguageConfigCallback, language);
  // This range and the two lines after it cover 63 to 94 without a gap. The shortcut menu takes 95
  // to 126, which makes 32 settings for each menu.
  range(63, 78, NuKeyboardConfigMenu::ConfigCallback, NuKeyboardMenu());
  add({80, 79}, NuKeyboardConfigMenu::ConfigCallback, NuKeyboardMenu());
  range(81, 94, NuKeyboardConfigMenu::ConfigCallback, NuKeyboardMenu());
  range(95, 126, NuShortcutConfigMenu::ConfigCallback, NuShortcutMenu());
  return e;
}

TEST_F(ConfigStartUp, RegistersEveryListenerInTheTablesOrderForEachLanguage) {
  struct Case {
    LANGUAGE lang;
    // The total is the sum over the table above: 4 + 23 + 23 + 5 + 3 + 1 + 5 + 5 + 1 + 4 + 6 + 2 +
    // 8 + 1 + 1 + 16 + 2 + 14 + 32 = 156. A listener added to or taken from the table changes it.
    int registrations;
  };
  for (const Case& c : {Case{LANGUAGE_JAPANESE, 156}, Case{LANGUAGE_ENGLISH, 156},
                        Case{static_cast<LANGUAGE>(3), 156}}) {
    SCOPED_TRACE(c.lang);
    // Set before NuConfigInit, which picks the language menu to register by the client's language.
    app.lang_kind = c.lang;
    NuConfigInit();
    ASSERT_NE(g_pNuConfig, nullptr);
    // Any language but Japanese has the other form.
    auto* language = static_cast<NuLanguageConfigMenu*>(c.lang == LANGUAGE_JAPANESE ? g_pNuLanguageConfigMenu
                                                                                  : g_pNuLanguageConfigEngMenu);
    const std::map<int, std::vector<Link>> expected = expectedLinks(language);
    int total = 0;
    // Every id is visited, also those without listeners. For them an empty list is expected, so a
    // stray registration is caught as well.
    for (int id = 0; id <= NU_CONFIG_LAST; ++id) {
      SCOPED_TRACE(id);
      const auto it = expected.find(id);
      EXPECT_EQ(linksOf(id), it == expected.end() ? std::vector<Link>{} : it->second);
      total += static_cast<int>(linksOf(id).size());
    }
    EXPECT_EQ(total, c.registrations);
    // Each registration handed the current value at once: the menus show the defaults.
    auto* game = static_cast<NuGameConfigMenu*>(g_pNuGameConfigMenu);
    EXPECT_EQ(game->m_sevolume, 100);
    EXPECT_EQ(game->m_flickerRedux, 60);
    EXPECT_EQ(NuKeyboardMenu()->m_assinValues[27], 219) << "the screenshot key's default";
    EXPECT_EQ(QeDB::flicker_reduction_level, 60) << "the default applied by the system listener";
    // Only the form of the client's language is registered and hears the default 0. On other
    // clients the Japanese form has heard nothing, so its field is not 0.
    EXPECT_EQ(static_cast<NuLanguageConfigMenu*>(g_pNuLanguageConfigMenu)->m_keyboard == 0,
              c.lang == LANGUAGE_JAPANESE);
    // Shut down inside the loop, so the next language starts without a store and with null menu
    // globals.
    NuConfigUninit();
    EXPECT_EQ(g_pNuConfig, nullptr);
    EXPECT_EQ(g_pNuKeyboardConfigMenu, nullptr);
  }
}

TEST_F(ConfigStartUp, UninitSkipsMenusWhoseGlobalsAreAlreadyNull) {
  NuConfigUninit();  // nothing made yet
  NuConfigInit();
  // The pointers are kept because clearing the globals takes these two menus away from
  // NuConfigUninit. The case then owns them and deletes them itself.
  CDuMenuPrimitive* keptMisc = g_pNuMiscConfigMenu;
  CDuMenuPrimitive* keptMain = g_pNuMainConfigMenu;
  g_pNuMiscConfigMenu = nullptr;
  g_pNuMainConfigMenu = nullptr;
  NuConfigUninit();
  delete keptMisc;
  delete keptMain;
  for (CDuMenuPrimitive* m : {g_pNuMainConfigMenu, g_pNuLanguageConfigMenu, g_pNuShortcutConfigMenu,
                              g_pNuGlobalConfigMenu, g_pNuKeyLayoutMenu})
    EXPECT_EQ(m, nullptr);
  // Without a store a setting reads as -1 instead of failing.
  EXPECT_EQ(GetConfig(NU_CONFIG_LINEMAX), -1) << "no store";
}

TEST_F(ConfigStartUp, TheSystemListenerAppliesVolumesModesAndVibration) {
  NuConfigInit();
  struct Volume {
    int value;
    float ratio;
  };
  // The ratio is the value divided by 100, so 40 gives 0.4. A negative value is raised to 0.
  for (const Volume& v : {Volume{0, 0.0f}, Volume{100, 1.0f}, Volume{40, 0.4f}, Volume{-5, 0.0f}}) {
    SCOPED_TRACE(v.value);
    // The listener is called directly here, which leaves the stored settings alone and allows
    // values such as -5 to be tried.
    NuSystemConfigCallback(NU_CONFIG_SEVOLUME, v.value, nullptr);
    NuSystemConfigCallback(NU_CONFIG_BGMVOLUME, v.value, nullptr);
    EXPECT_EQ(QeSoundElem::base_volume, v.ratio);
    EXPECT_EQ(QeMusicServer::base_volume, v.ratio);
  }
  NuSystemConfigCallback(NU_CONFIG_FLICKERREDUX, -3, nullptr);
  EXPECT_EQ(QeDB::flicker_reduction_level, 0);
  // Brightness is cut to its low byte, not limited to a maximum: 0x1C3 becomes 0xC3.
  NuSystemConfigCallback(NU_CONFIG_BRIGHTNESS, 0x1C3, nullptr);
  EXPECT_EQ(QeDB::brightness, 0xC3);
  NuSystemConfigCallback(NU_CONFIG_TVMODE, 1, nullptr);
  EXPECT_EQ(qedb.tv_mode, QeDB::TV_WIDE);
  NuSystemConfigCallback(NU_CONFIG_TVMODE, 0, nullptr);
  EXPECT_EQ(qedb.tv_mode, QeDB::TV_NORMAL);

  // Vibration: the level reaches the pad only while vibration is on (0); a new level pulses
  // the large motor unless the previous ratio was 1.0 or the same.
  struct Step {
    const char* what;
    NU_CONFIG id;
    int value;
    float ratio;
    bool pulse;
  };
  // The steps build on each other and must stay in this order. From 50 to 80 the previous ratio is
  // 0.5, neither 1.0 nor the new 0.8, so the motor pulses. The level 30 set while vibration is off
  // takes effect only when it is switched on again, as 0.3.
  const Step steps[] = {
      {"vibration on at level 100", NU_CONFIG_VIBRATION, 0, 1.0f, false},
      {"level 100 to 50: from 1.0, no pulse", NU_CONFIG_VIBRATIONLEVEL, 50, 0.5f, false},
      {"level 50 to 80: a pulse", NU_CONFIG_VIBRATIONLEVEL, 80, 0.8f, true},
      {"vibration off: 0 whatever the level", NU_CONFIG_VIBRATION, 1, 0.0f, false},
      {"a level while off: still 0", NU_CONFIG_VIBRATIONLEVEL, 30, 0.0f, false},
      {"on again: level / 100", NU_CONFIG_VIBRATION, 0, 0.3f, false},
      {"level 30 to 100: a pulse", NU_CONFIG_VIBRATIONLEVEL, 100, 1.0f, true},
      {"level 100 to 100: from 1.0, no pulse", NU_CONFIG_VIBRATIONLEVEL, 100, 1.0f, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    // Cleared before every step, so a pulse from an earlier step cannot be taken for one of this
    // step.
    pad.pad[0].big_act = 0;
    SetConfig(s.id, s.value);
    EXPECT_FLOAT_EQ(QePad::vibrate_ratio, s.ratio);
    EXPECT_EQ(pad.pad[0].big_act, s.pulse ? 255 : 0);
  }
}

// One configuration packet: the 4-byte header, the 12-byte block at offset 4, the GM level.
std::vector<u8> configPacket(u32 filter, int level, unsigned size2 = 5) {
  // Zero-filled at the largest packet size, so the buffer is long enough even when the size field
  // claims less. The bytes not set below read as 0.
  std::vector<u8> p(GP_GAME::kSizeMax, 0);
  GP_GAME* g = GP_GAME::at(p.data());
  g->SetID(GP_SERV_COMMAND_CONFIG);
  g->SetSize2(size2);
  // The level starts at bit 3. Level 2 gives 0x10 | 0x81 = 0x91, and a reader that shifts without
  // masking would get 18 instead of 2.
  p[5] = static_cast<u8>(level << 3 | 0x81);  // the other bits of the byte are not the level
  // Offset 8 is the second word of the block, which begins at offset 4. It is written in
  // little-endian order whatever the host uses.
  console::le::store32(p.data() + 8, filter);
  return p;
}

// Flushing empties the queue as it counts, so each call reports only what was queued since the
// last one. The lambda captures nothing and gets the counter through the user pointer.
int sentConfigs() {
  int n = 0;
  gcZoneSendQueFlush([](const GP_GAME&, void* user) { ++*static_cast<int*>(user); }, &n);
  return n;
}

TEST_F(ConfigStartUp, TheServersChatFilterTravelsBothWays) {
  NuConfigInit();
  // Outside a zone the listener changes only the store.
  EXPECT_EQ(SetConfig(NU_CONFIG_CHATFILTERFLAGS, 0x10), 1);
  gcZoneSendQueOpen(8);
  ASSERT_NE(pGlobalNowZone, nullptr);
  // Called once the zone is open. The packet handler that the cases look up in the command table
  // is expected to be in place afterwards.
  NuGameServerStart();
  struct Case {
    const char* what;
    u32 filter;
    int level;
    unsigned size2;
    u32 storedFilter;
    int storedLevel;
    int sent;  // configuration requests queued (one slot holds the latest block)
  };
  // The cases run on the same store, so each starts from the values the one before left. The
  // second sends nothing only because the first has already stored 0x1234 and level 2.
  const Case cases[] = {
      {"new values: both settings change, the block goes out", 0x1234, 2, 5, 0x1234, 2, 1},
      {"the same packet again: nothing changes, nothing is sent", 0x1234, 2, 5, 0x1234, 2, 0},
      {"only the level", 0x1234, 3, 5, 0x1234, 3, 1},
      {"too short for the filter word: ignored", 0x9999, 1, 2, 0x1234, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<u8> p = configPacket(c.filter, c.level, c.size2);
    ASSERT_NE(pZoneSys->pCommandRunTbl[GP_SERV_COMMAND_CONFIG], nullptr);
    // The handler is run through the command table, as for a packet that arrived. It answers 1
    // even for the packet that is too short and changes nothing.
    EXPECT_EQ(pZoneSys->pCommandRunTbl[GP_SERV_COMMAND_CONFIG](pGlobalNowZone, nullptr,
                                                                     GP_GAME::at(p.data())),
              1);
    EXPECT_EQ(static_cast<u32>(GetConfig(NU_CONFIG_CHATFILTERFLAGS)), c.storedFilter);
    EXPECT_EQ(GetConfig(NU_CONFIG_SYSTEMFILTERLEVEL), c.storedLevel);
    // The block that goes to the server is compared as well, since it has to agree with the store
    // after every packet, the ignored one included.
    SAVE_CONF* conf = nullptr;
    ASSERT_TRUE(gcConfGet(&conf));
    EXPECT_EQ(conf->MassageFilter(), c.storedFilter);
    EXPECT_EQ(conf->SysMesFilterLevel(), c.storedLevel);
    EXPECT_EQ(sentConfigs(), c.sent);
  }
}

// The compact keyboard counts when the language menu of the client's language holds it chosen,
// shown or not: the choice stays in force in the field after the menu closes.
TEST(CompactKeyboard, TheLanguageMenuOfTheClientsLanguageChoosesIt) {
  // Only the value 1 in the right form counts as chosen; 0 and the not yet heard -1 do not. The
  // language must be Japanese or English itself: for LANGUAGE_ALL neither form counts, although
  // the other form is compact.
  struct Case {
    const char* what;
    LANGUAGE language;
    const char* form;  // the language menu that holds `keyboard`; the other holds 0
    int keyboard;
    bool shown;  // that menu opened
    bool chosen;
  } cases[] = {
      {"Japanese, compact, closed", LANGUAGE_JAPANESE, "menu    conf1   ", 1, false, true},
      {"Japanese, compact, shown", LANGUAGE_JAPANESE, "menu    conf1   ", 1, true, true},
      {"Japanese, full", LANGUAGE_JAPANESE, "menu    conf1   ", 0, true, false},
      {"English, compact, closed", LANGUAGE_ENGLISH, "menu    conf1us ", 1, false, true},
      {"English, full", LANGUAGE_ENGLISH, "menu    conf1us ", 0, false, false},
      {"English, not yet heard", LANGUAGE_ENGLISH, "menu    conf1us ", -1, false, false},
      {"the English form's choice on a Japanese client", LANGUAGE_JAPANESE, "menu    conf1us ", 1, true, false},
      {"the Japanese form's choice on an English client", LANGUAGE_ENGLISH, "menu    conf1   ", 1, false, false},
      {"another language, the other form compact", LANGUAGE_ALL, "menu    conf1us ", 1, true, false},
      {"another language, the Japanese form compact", LANGUAGE_ALL, "menu    conf1   ", 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    uitest::onElementHeap([&] {
      const LANGUAGE savedLanguage = app.lang_kind;
      CDuMenuPrimitive* const savedJa = g_pNuLanguageConfigMenu;
      CDuMenuPrimitive* const savedEn = g_pNuLanguageConfigEngMenu;
      NuLanguageConfigMenu ja;
      NuLanguageConfigEngMenu en;
      g_pNuLanguageConfigMenu = &ja;
      g_pNuLanguageConfigEngMenu = &en;
      {
        uitest::MenuFixture f({{"menu    conf1   ", DuPrimitiveOf(&g_pNuLanguageConfigMenu), 0x20000, 0x1, 1, 0x1C, 0, {}, true},
                               {"menu    conf1us ", DuPrimitiveOf(&g_pNuLanguageConfigEngMenu), 0x20000, 0x1, 1, 0x1C, 0, {}, true}});
        app.lang_kind = c.language;
        const bool japaneseForm = std::string(c.form) == "menu    conf1   ";
        // The form that is not under test gets 0, so an answer taken from the wrong menu would
        // show up as a wrong result.
        ja.m_keyboard = japaneseForm ? c.keyboard : 0;
        en.m_keyboard = japaneseForm ? 0 : c.keyboard;
        if (c.shown) { ASSERT_NE(g_DuMenuMng.CreateDrawMenu(c.form, 1, 0), nullptr); }
        // Whether the window is open must not matter, which is why compact cases appear both shown
        // and closed with the same answer.
        EXPECT_EQ(NuCompactKeyboardChosen(), c.chosen);
      }
      g_pNuLanguageConfigMenu = savedJa;
      g_pNuLanguageConfigEngMenu = savedEn;
      app.lang_kind = savedLanguage;
    });
  }
  // Without the objects (before start-up, after shut-down) nothing is chosen.
  const LANGUAGE savedLanguage = app.lang_kind;
  CDuMenuPrimitive* const savedJa = g_pNuLanguageConfigMenu;
  CDuMenuPrimitive* const savedEn = g_pNuLanguageConfigEngMenu;
  // Both globals are null for this part, so the question has to be answered without touching a
  // menu object.
  g_pNuLanguageConfigMenu = g_pNuLanguageConfigEngMenu = nullptr;
  for (LANGUAGE l : {LANGUAGE_JAPANESE, LANGUAGE_ENGLISH}) {
    app.lang_kind = l;
    EXPECT_FALSE(NuCompactKeyboardChosen());
  }
  g_pNuLanguageConfigMenu = savedJa;
  g_pNuLanguageConfigEngMenu = savedEn;
  app.lang_kind = savedLanguage;
}

}  // namespace
