// The settings store: its table, changes and their listeners, registration, the group
// defaults, the chat-filter bits, and the character file "cnf.dat" over a real file manager.
#include "main/text/config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "console/ee/ee.h"
#include "main/text/settings.h"
#include "main/text/text_input.h"
#include "tests/main/files/file_manager_fixture.h"
#include "tests/support/config_store.h"

namespace {

// One call of a listener as it arrived. The defaulted comparison covers all four fields, so
// comparing whole vectors checks who was called, with which id, value and user pointer, and in
// what order.
struct Call {
  std::string who;
  int id;
  int value;
  void* user;
  bool operator==(const Call&) const = default;
};
// Both listeners append here. Registering a listener already calls it, so a test clears this after
// its registrations and before the step it wants to observe.
std::vector<Call> g_calls;

// Records the id it is handed, which need not be the id it was registered for: an undefined entry
// hands over NU_CONFIG_NONE.
int listenerA(NU_CONFIG id, int value, void* user) {
  g_calls.push_back({"A", id, value, user});
  return 1;
}
int listenerB(NU_CONFIG id, int value, void* user) {
  g_calls.push_back({"B", id, value, user});
  return 1;
}

// GoogleTest builds a new fixture object for each test, so the store starts from its defaults
// every time. SetUp runs after store_ is constructed and TearDown before it is destroyed. The
// store has to be gone after the test, because ConfigWithoutStore asserts that g_pNuConfig is
// null.
class ConfigStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { g_calls.clear(); }
  void TearDown() override { g_calls.clear(); }
  tzvmtest::ConfigStore store_;
};

// The ids of the per-character entries among 0 to 129, in file order, as the settings table
// gives them: the undefined 0, 1 and 26 with them.
std::vector<int> characterIds() {
  // The position in this list fixes the place in the character file: the id at index k is word k +
  // 1, since word 0 is the version. The list has 4 + 11 + 3 + 24 + 2 + 74 = 118 ids. Id 26 has
  // index 18 and so is word 19. Adding, dropping or reordering an id moves the words after it.
  std::vector<int> ids = {0, 1, 4, 7};
  for (int i = 9; i <= 19; ++i) ids.push_back(i);
  for (int i : {21, 22, 23}) ids.push_back(i);
  for (int i = 26; i <= 49; ++i) ids.push_back(i);
  ids.push_back(51);
  ids.push_back(54);
  for (int i = 56; i <= 129; ++i) ids.push_back(i);
  return ids;
}

// Compares a selection of entries field by field, then checks the class of the entries 0 to 129
// against characterIds(), so an entry missing from the rows still cannot change between
// per-character and another class unnoticed.
TEST_F(ConfigStoreTest, TheTableHoldsEachSettingsClassRangeDefaultAndFlag) {
  struct Row {
    NU_CONFIG id;
    NU_CONFIGTYPE type;
    const char* key;
    int min, max, def, flag;
  };
  // A minimum of 0 with a maximum of -1, as the colours have it, is not an empty range but stands
  // for no range check: the next test stores -5 in SAYCOLOR and reads -5 back.
  // NU_CONFIG_AUTOOFFLINE differs, as its -1 is the minimum and the default of a real range up to
  // 60.
  const Row rows[] = {
      {NU_CONFIG_ERROR, NU_CONFIGTYPE_CHAR, "", 0, 0, 0, 0},
      {NU_CONFIG_NONE, NU_CONFIGTYPE_CHAR, "", 0, 0, 0, 0},
      {NU_CONFIG_KEYBOARDLAYOUT, NU_CONFIGTYPE_OBL, "LSKF1JHT", 0, 1, 0, 0},
      {NU_CONFIG_SOFTKEYTYPE, NU_CONFIGTYPE_OBL, "LSKF1PST", 0, 1, 1, 1},
      {NU_CONFIG_AUTOTARGET, NU_CONFIGTYPE_CHAR, "", 0, 1, 0, 1},
      {NU_CONFIG_CHANNEL, NU_CONFIGTYPE_OBL, "LOBL1_SS", 0, 1, 0, 0},
      {NU_CONFIG_SEVOLUME, NU_CONFIGTYPE_CHAR, "", 0, 100, 100, 1},
      {NU_CONFIG_FLICKERREDUX, NU_CONFIGTYPE_CHAR, "", 0, 127, 60, 0},
      {NU_CONFIG_XCALIBRATE, NU_CONFIGTYPE_CHAR, "", 0, 512, 0, 0},
      {NU_CONFIG_LINEMAX, NU_CONFIGTYPE_CHAR, "", 6, 8, 8, 0},
      {NU_CONFIG_RESIZETIME, NU_CONFIGTYPE_CHAR, "", 3, 30, 5, 0},
      {NU_CONFIG_DAMAGEDISPLAY, NU_CONFIGTYPE_CHAR, "", 0, 2, 0, 0},
      {NU_CONFIG_CHARACTERINFO, NU_CONFIGTYPE_SERVER, "", 0, 1, 0, 0},
      {NU_CONFIG_VIBRATION, NU_CONFIGTYPE_CHAR, "", 0, 1, 1, 0},
      {NU_CONFIG_CHATFILTER, NU_CONFIGTYPE_OBL, "GOPN1_HF", 0, 1, 0, 0},
      {NU_CONFIG_FRIENDDELETESEND, NU_CONFIGTYPE_CHAR, "", 0, 0, 0, 0},
      {NU_CONFIG_SAYCOLOR, NU_CONFIGTYPE_CHAR, "", 0, -1, int(0x80808080u), 0},
      {NU_CONFIG_CHIMELINKCOLOR, NU_CONFIGTYPE_CHAR, "", 0, -1, int(0x8050ff60u), 0},
      {NU_CONFIG_SELF_EFFECTGUARDCOLOR, NU_CONFIGTYPE_CHAR, "", 0, -1, int(0x80808050u), 0},
      {NU_CONFIG_SYSTEMCOLOR, NU_CONFIGTYPE_CHAR, "", 0, -1, int(0x80c0c050u), 0},
      {NU_CONFIG_CHATFILTERFLAGS, NU_CONFIGTYPE_SERVER, "", 0, -1, 0, 1},
      {NU_CONFIG_SYSTEMFILTERLEVEL, NU_CONFIGTYPE_SERVER, "", 0, 3, 0, 1},
      {NU_CONFIG_TENKEYWIDTH, NU_CONFIGTYPE_OBL, "LSKF1JTK", 0, 1, 0, 1},
      {NU_CONFIG_BRIGHTNESS, NU_CONFIGTYPE_CHAR, "", 0, 255, 128, 0},
      {NU_CONFIG_AUTOOFFLINE, NU_CONFIGTYPE_OBL, "GOPN1_AO", -1, 60, -1, 0},
      {NU_CONFIG_MESSAGERING, NU_CONFIGTYPE_CHAR, "", 0, 1, 1, 0},
      {NU_CONFIG_CAMERAFOVY, NU_CONFIGTYPE_CHAR, "", 242, 902, 350, 0},
      {NU_CONFIG_KEYASSIN_MOVEUP, NU_CONFIGTYPE_CHAR, "", 0, 255, 'W', 0},
      {NU_CONFIG_KEYASSIN_ZOOM, NU_CONFIGTYPE_CHAR, "", 0, 255, 190, 0},
      {NU_CONFIG_KEYASSIN_MENURIGHT, NU_CONFIGTYPE_CHAR, "", 0, 255, 0, 0},
      {NU_CONFIG_KEYASSIN_SCREENSHOT, NU_CONFIGTYPE_CHAR, "", 0, 255, 219, 0},
      {NU_CONFIG_SHORTCUT_ATTACK, NU_CONFIGTYPE_CHAR, "", 0, 255, 'A', 0},
      {NU_CONFIG_SHORTCUT_MAINMENU, NU_CONFIGTYPE_CHAR, "", 0, 255, 189, 0},
      {NU_CONFIG_SHORTCUT_RETELL, NU_CONFIGTYPE_CHAR, "", 0, 255, 'R', 0},
      {NU_CONFIG_SHORTCUT_DUMMY6, NU_CONFIGTYPE_CHAR, "", 0, 255, 0, 0},
      {NU_CONFIG_MAPSCALE, NU_CONFIGTYPE_CHAR, "", 1000, 4000, 2000, 0},
      {NU_CONFIG_CAMERA_V, NU_CONFIGTYPE_CHAR, "", 0, 1, 0, 0},
      {NU_CONFIG_LAST, NU_CONFIGTYPE_CHAR, "", 0, 0, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.id);
    const NuConfigSubject* s = g_pNuConfig->_findConfigSubject(r.id);
    ASSERT_NE(s, nullptr);
    // The undefined entries 0, 1 and 26 and the end entry 130 hold NU_CONFIG_NONE as their key
    // instead of their own index, so a key read from an entry cannot always be used to find that
    // entry again.
    EXPECT_EQ(s->m_configKey, r.id == 0 || r.id == 1 || r.id == 26 || r.id == 130 ? NU_CONFIG_NONE : r.id);
    EXPECT_EQ(s->m_configType, r.type);
    // A name can fill all 8 bytes and leave no room for a terminator, as "LSKF1JHT" does, so the
    // length is bounded before the string is built.
    EXPECT_EQ(std::string(s->m_oblName, strnlen(s->m_oblName, 8)), r.key);
    EXPECT_EQ(s->m_minVal, r.min);
    EXPECT_EQ(s->m_maxVal, r.max);
    EXPECT_EQ(s->m_defVal, r.def);
    EXPECT_EQ(s->m_configValue, r.def);
    // With this flag set, a load calls the setting's listeners even if the value read equals the
    // current one; LoadAppliesTheFileAndReportsItsProgress shows the effect.
    EXPECT_EQ(s->m_configProc, r.flag);
  }
  // The per-character class is exactly the file's list; the platform-wide and server ones
  // are the others.
  std::vector<int> chars;
  // Stops before NU_CONFIG_LAST, which is an entry of the per-character class too but has no word
  // in the file.
  for (int id = 0; id < NU_CONFIG_LAST; ++id)
    if (g_pNuConfig->_findConfigSubject(id)->m_configType == NU_CONFIGTYPE_CHAR) chars.push_back(id);
  EXPECT_EQ(chars, characterIds());
  // 130 still finds an entry, so 131 is the first id past the table.
  EXPECT_EQ(g_pNuConfig->_findConfigSubject(131), nullptr);
  EXPECT_EQ(g_pNuConfig->_findConfigSubject(-1), nullptr);
}

// SetConfig compares the value as given with the stored one before it folds an out-of-range value.
// With 5 stored, 99 differs from 5, is folded to the default 5 and is announced, although the
// stored value ends up the same.
TEST_F(ConfigStoreTest, SetConfigTakesNewValuesAndFoldsOutOfRangeOnesToTheDefault) {
  RegisterConfigCallback(NU_CONFIG_RESIZETIME, listenerA, nullptr);
  RegisterConfigCallback(NU_CONFIG_SAYCOLOR, listenerA, nullptr);
  g_calls.clear();
  struct Case {
    const char* what;
    NU_CONFIG id;
    int value;
    int result;
    int stored;
    bool heard;
  };
  // The cases run in order on one store and build on each other: the second is refused only
  // because the first left 12 behind, and the fourth needs the default 5 that the third put back.
  const Case cases[] = {
      {"a new value", NU_CONFIG_RESIZETIME, 12, 1, 12, true},
      {"the same value: refused, nobody hears", NU_CONFIG_RESIZETIME, 12, -1, 12, false},
      {"below the range: the default", NU_CONFIG_RESIZETIME, 1, 1, 5, true},
      {"out of range while at the default: still heard", NU_CONFIG_RESIZETIME, 99, 1, 5, true},
      {"no range: a negative colour", NU_CONFIG_SAYCOLOR, -5, 1, -5, true},
      {"no range: any word", NU_CONFIG_SAYCOLOR, int(0xFF000000u), 1, int(0xFF000000u), true},
      {"an id past the table", NU_CONFIG(131), 1, -1, -1, false},
      {"a negative id", NU_CONFIG(-1), 1, -1, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_calls.clear();
    EXPECT_EQ(SetConfig(c.id, c.value), c.result);
    EXPECT_EQ(GetConfig(c.id), c.stored);
    if (c.heard)
      EXPECT_EQ(g_calls, (std::vector<Call>{{"A", c.id, c.stored, nullptr}}));
    else
      EXPECT_TRUE(g_calls.empty());
  }
  // Automatic offline is off by default: -1, the same answer as without a store.
  EXPECT_EQ(GetConfig(NU_CONFIG_AUTOOFFLINE), -1);
  // 61 is one above the maximum of 60. The call still answers 1, because 61 differs from the
  // stored -1, so a result of 1 does not mean that the value asked for was stored.
  EXPECT_EQ(SetConfig(NU_CONFIG_AUTOOFFLINE, 61), 1);
  EXPECT_EQ(GetConfig(NU_CONFIG_AUTOOFFLINE), -1) << "folded to the default";
}

// A link is the pair of listener and user pointer. A registration announces the current value to
// all links of the setting, not just the new one, so a listener must cope with hearing the same
// value repeatedly.
TEST_F(ConfigStoreTest, RegistrationHandsTheCurrentValueToEveryListenerOfTheSetting) {
  // Only the addresses matter; they serve as two distinct user pointers.
  int tagA = 0, tagB = 0;
  SetConfig(NU_CONFIG_LINEMAX, 7);
  g_calls.clear();
  EXPECT_EQ(RegisterConfigCallback(NU_CONFIG_LINEMAX, listenerA, &tagA), 1);
  EXPECT_EQ(g_calls, (std::vector<Call>{{"A", NU_CONFIG_LINEMAX, 7, &tagA}}));
  // A second listener: the first hears the value again.
  g_calls.clear();
  EXPECT_EQ(RegisterConfigCallback(NU_CONFIG_LINEMAX, listenerB, &tagB), 1);
  EXPECT_EQ(g_calls, (std::vector<Call>{{"A", NU_CONFIG_LINEMAX, 7, &tagA},
                                        {"B", NU_CONFIG_LINEMAX, 7, &tagB}}));
  // The same pair again: no second link, but everyone hears the value once more.
  g_calls.clear();
  // The repeated pair also answers 1, so the result does not tell whether a link was added. Two
  // calls, not three, show that none was.
  EXPECT_EQ(RegisterConfigCallback(NU_CONFIG_LINEMAX, listenerA, &tagA), 1);
  EXPECT_EQ(g_calls.size(), 2u);
  g_calls.clear();
  SetConfig(NU_CONFIG_LINEMAX, 6);
  EXPECT_EQ(g_calls, (std::vector<Call>{{"A", NU_CONFIG_LINEMAX, 6, &tagA},
                                        {"B", NU_CONFIG_LINEMAX, 6, &tagB}}))
      << "one link a pair, in registration order";
  // The same listener with other user data is another link.
  g_calls.clear();
  // The links are now A with tagA, B with tagB and A with tagB, which makes three calls for one
  // registration.
  RegisterConfigCallback(NU_CONFIG_LINEMAX, listenerA, &tagB);
  EXPECT_EQ(g_calls.size(), 3u);
  // A null listener is taken and nobody hears of it; an id outside the table is refused.
  g_calls.clear();
  // The null listener is answered with 1 but sets off no announcement either: the three links
  // already on the setting stay silent, which the empty list at the end proves.
  EXPECT_EQ(RegisterConfigCallback(NU_CONFIG_LINEMAX, nullptr, nullptr), 1);
  EXPECT_EQ(RegisterConfigCallback(NU_CONFIG(131), listenerA, nullptr), -1);
  EXPECT_EQ(RegisterConfigCallback(NU_CONFIG(-1), listenerA, nullptr), -1);
  EXPECT_TRUE(g_calls.empty());
}

// Unlike SetConfig, which refuses an equal value, a group default announces a setting that already
// stands at its default. SYSTEMCOLOR is never changed here and is still heard.
TEST_F(ConfigStoreTest, GroupDefaultsCallEveryListenerOfTheGroupWhetherOrNotTheValueChanged) {
  RegisterConfigCallback(NU_CONFIG_TELLCOLOR, listenerA, nullptr);
  RegisterConfigCallback(NU_CONFIG_SYSTEMCOLOR, listenerA, nullptr);
  RegisterConfigCallback(NU_CONFIG_LINEMIN, listenerB, nullptr);
  SetConfig(NU_CONFIG_TELLCOLOR, 1);
  SetConfig(NU_CONFIG_LINEMIN, 3);
  g_calls.clear();
  EXPECT_EQ(SetConfigDefault(NU_CONFIGGROUP_TEXTCOLOR), 1);
  EXPECT_EQ(g_calls, (std::vector<Call>{{"A", NU_CONFIG_TELLCOLOR, int(0x80a040a0u), nullptr},
                                        {"A", NU_CONFIG_SYSTEMCOLOR, int(0x80c0c050u), nullptr}}));
  EXPECT_EQ(GetConfig(NU_CONFIG_LINEMIN), 3) << "outside the colour group";
  g_calls.clear();
  // Values that name no group are refused with -1, and neither settings nor listeners are touched.
  EXPECT_EQ(SetConfigDefault(NU_CONFIGGROUP(0)), -1);
  EXPECT_EQ(SetConfigDefault(NU_CONFIGGROUP(3)), -1);
  EXPECT_TRUE(g_calls.empty());
  // The colours are back at their defaults from the call before and are heard again. LINEMIN was
  // registered last but is heard first, so the calls across settings do not follow the order of
  // registration.
  EXPECT_EQ(SetConfigDefault(NU_CONFIGGROUP_ALL), 1);
  EXPECT_EQ(g_calls, (std::vector<Call>{{"B", NU_CONFIG_LINEMIN, 0, nullptr},
                                        {"A", NU_CONFIG_TELLCOLOR, int(0x80a040a0u), nullptr},
                                        {"A", NU_CONFIG_SYSTEMCOLOR, int(0x80c0c050u), nullptr}}));
}

// A plain TEST without the fixture, so no store is made. The assertion stops the test if an
// earlier one left its store behind, since the calls would then reach that store.
TEST(ConfigWithoutStore, EveryPublicCallAnswersMinusOne) {
  ASSERT_EQ(g_pNuConfig, nullptr);
  g_calls.clear();
  EXPECT_EQ(GetConfig(NU_CONFIG_LINEMAX), -1);
  EXPECT_EQ(SetConfig(NU_CONFIG_LINEMAX, 7), -1);
  EXPECT_EQ(RegisterConfigCallback(NU_CONFIG_LINEMAX, listenerA, nullptr), -1);
  EXPECT_EQ(SetConfigDefault(NU_CONFIGGROUP_ALL), -1);
  EXPECT_TRUE(g_calls.empty());
}

// Bits count from 0 at the low end, and replacing one leaves the others alone: clearing bit 5 of
// 0x21 gives 0x01, and clearing bit 3 of -1, where all bits are set, gives -1 - 8 = -9. Bit 30 is
// the highest one tried.
TEST(ConfigChatFilterBits, ReadAndReplaceOneBit) {
  struct Case {
    int bit, word, newVal;
    char read;
    int replaced;
  };
  const Case cases[] = {
      {0, 0, 1, 0, 1},
      {0, 1, 0, 1, 0},
      {5, 0x20, 1, 1, 0x20},
      {5, 0x21, 0, 1, 0x01},
      {30, 0, 1, 0, 0x40000000},
      {30, 0x7FFFFFFF, 0, 1, 0x3FFFFFFF},
      {3, -1, 0, 1, -9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bit);
    EXPECT_EQ(GetChatFilterValue(c.bit, c.word), c.read);
    EXPECT_EQ(SetChatFilterValue(c.bit, c.word, c.newVal), c.replaced);
  }
}

// ---- The character file ----------------------------------------------------------------

constexpr u32 kCharacter = 0x1234;

// One write through the info_write hook. The bytes are copied by their given size, so zero bytes
// inside them survive.
struct InfoRecord {
  int i;
  std::string bytes;
  bool operator==(const InfoRecord&) const = default;
};
std::vector<InfoRecord> g_info;
// The hook lambdas in SetUp capture nothing, so what they answer and what they record has to live
// in globals. SetUp resets them for each test.
int g_debugMode = 0;
u32 g_netTime = 0;
std::string g_tty;

// Runs the store against files in a host directory. The character id given to the fixture and the
// one in filePath() must be the same kCharacter, or the tests would look at another file than the
// store does.
class CharacterFileTest : public fmtest::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    putNumberSet(root_ + "/host0/data", {datapack::numberTableEntry(0, 0)}, {1});
    fmtest::characterId() = kCharacter;
    g_info.clear();
    g_calls.clear();
    g_tty.clear();
    g_debugMode = 0;
    g_netTime = 0;
    NuConfigHooks h;
    h.debug_mode = [] { return g_debugMode; };
    h.net_time = [] { return g_netTime; };
    h.info_write = [](int i, char* data, int size) { g_info.push_back({i, std::string(data, size)}); };
    NuConfigSetHooks(h);
    ee::setLogSink([](ee::LogEntry kind, const char* t) {
      if (kind == ee::LogEntry::tty) g_tty += t;
    });
  }
  // The log sink and the hooks are set for the whole process, not for this object, so they are put
  // back here or they would stay in force for later tests.
  void TearDown() override {
    ee::setLogSink({});
    NuConfigSetHooks(NuConfigHooks());
    g_calls.clear();
    Fixture::TearDown();
  }

  // Runs body on the stepped kernel with a store and g_vmFileManager over host0:/data.
  void withStore(const std::function<void()>& body) {
    // The inner scope destroys the store before the file manager is deleted, so the store never
    // outlives the manager it loads and saves through. A failed ASSERT inside body returns from
    // body only, and the cleanup below it still runs.
    run([&](eetest::Scenario&) {
      g_vmFileManager = fmtest::startManager(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HOST, "/data");
      ASSERT_NE(g_vmFileManager, nullptr);
      {
        tzvmtest::ConfigStore store;
        body();
      }
      delete g_vmFileManager;
      g_vmFileManager = nullptr;
    });
  }
  // The directory is the id in hexadecimal without padding: 0x1234 gives "1234". Eight digits and
  // the terminator are the most a 32-bit id needs, so 16 bytes suffice.
  std::string filePath() {
    char dir[16];
    std::snprintf(dir, sizeof dir, "%x", kCharacter);
    return root_ + "/host0/data/image/tzvm/testUser/" + dir + "/cnf.dat";
  }
  // Writes whole little-endian words and makes the directories first. A file whose size is no
  // multiple of 4 cannot be made with it.
  void putFile(const std::vector<u32>& words) {
    std::string b(words.size() * 4, '\0');
    for (std::size_t i = 0; i < words.size(); ++i)
      console::le::store32(reinterpret_cast<u8*>(b.data()) + 4 * i, words[i]);
    std::filesystem::create_directories(std::filesystem::path(filePath()).parent_path());
    put(filePath(), b);
  }
  // The division drops a trailing partial word, so a test that cares about the exact size has to
  // check the bytes as well.
  std::vector<u32> fileWords() {
    const std::string b = get(filePath());
    std::vector<u32> w(b.size() / 4);
    for (std::size_t i = 0; i < w.size(); ++i)
      w[i] = console::le::load32(reinterpret_cast<const u8*>(b.data()) + 4 * i);
    return w;
  }
  // A full file: version 5, then each per-character id's default with some changed.
  std::vector<u32> fullFile(const std::vector<std::pair<int, int>>& changes) {
    // Reads the defaults from the live store, so it may be called only inside withStore. The
    // changes go in unchecked, which lets a test write values outside a setting's range; a
    // negative one is stored as its 32-bit pattern, -2 as 0xFFFFFFFE.
    std::vector<u32> w = {5};
    for (int id : characterIds()) {
      int v = g_pNuConfig->_findConfigSubject(id)->m_defVal;
      for (auto [cid, cv] : changes)
        if (cid == id) v = cv;
      w.push_back(static_cast<u32>(v));
    }
    return w;
  }
};

TEST_F(CharacterFileTest, SavedLayoutIsTheVersionThenEveryCharacterValueInIdOrder) {
  withStore([&] {
    // Before a load nothing is saved (after a lobby start without a world entry).
    g_pNuConfig->initConfig();
    // The answer is 1 although nothing is written, so only the missing file shows that the save
    // was skipped.
    EXPECT_EQ(g_pNuConfig->saveConfig(), 1);
    EXPECT_FALSE(std::filesystem::exists(filePath()));

    // A load that finds no file still counts as a load, and that is what allows the save further
    // down to write.
    g_pNuConfig->loadConfig();
    EXPECT_NE(g_tty.find("loading default configs.\n"), std::string::npos) << "no file yet";
    SetConfig(NU_CONFIG_LINEMAX, 7);
    SetConfig(NU_CONFIG_SAYCOLOR, -2);
    SetConfig(NU_CONFIG_CAMERAFOVY, 902);
    SetConfig(NU_CONFIG_SHORTCUT_DUMMY6, 255);
    SetConfig(NU_CONFIG_INPUTMETHOD, 1);  // platform-wide: not in the file
    EXPECT_EQ(g_pNuConfig->saveConfig(), 1);
    const std::vector<u32> w = fileWords();
    // The version and 118 values make 119 words of 4 bytes, which is 476.
    ASSERT_EQ(get(filePath()).size(), 476u);
    EXPECT_EQ(w, fullFile({{NU_CONFIG_LINEMAX, 7},
                           {NU_CONFIG_SAYCOLOR, -2},
                           {NU_CONFIG_CAMERAFOVY, 902},
                           {NU_CONFIG_SHORTCUT_DUMMY6, 255}}));
    EXPECT_EQ(w[1], 0u);
    EXPECT_EQ(w[2], 0u);
    EXPECT_EQ(w[19], 0u) << "the undefined id 26";
  });
}

// The file holds values of several kinds: valid, out of range, and for undefined entries. Each is
// folded the way SetConfig folds it, but equal values are treated differently, since a load
// announces them where the setting's flag is set.
TEST_F(CharacterFileTest, LoadAppliesTheFileAndReportsItsProgress) {
  withStore([&] {
    putFile(fullFile({{NU_CONFIG_SEVOLUME, 40},
                      {NU_CONFIG_LINEMIN, 99},  // out of range: the default
                      {NU_CONFIG_ERROR, 7},     // undefined entries come back as 0
                      {NU_CONFIG_FRIENDDELETESEND, -3},
                      {NU_CONFIG_MAPSCALE, 3000}}));
    // Moves LINEMIN off its default first; otherwise the 0 read back after the load would not show
    // that 99 was folded.
    SetConfig(NU_CONFIG_LINEMIN, 4);
    RegisterConfigCallback(NU_CONFIG_SEVOLUME, listenerA, nullptr);   // flag set: hears equal values
    RegisterConfigCallback(NU_CONFIG_LINEMAX, listenerB, nullptr);    // flag clear, unchanged
    RegisterConfigCallback(NU_CONFIG_ERROR, listenerB, nullptr);
    g_calls.clear();
    EXPECT_EQ(g_pNuConfig->loadConfig(), 1);
    EXPECT_EQ(g_tty.find("loading default configs."), std::string::npos);
    EXPECT_NE(g_tty.find("config loaded\n"), std::string::npos);
    // The length is passed to the string because the first record begins with a zero byte, at
    // which a plain literal would end.
    EXPECT_EQ(g_info, (std::vector<InfoRecord>{{0, std::string("\0\x08", 2)},
                                                {0, std::string("\x01\x08", 2)}}));
    EXPECT_EQ(GetConfig(NU_CONFIG_SEVOLUME), 40);
    EXPECT_EQ(GetConfig(NU_CONFIG_LINEMIN), 0);
    EXPECT_EQ(GetConfig(NU_CONFIG_ERROR), 0);
    // The range of this setting is 0 to 0, so any other value in the file, here -3, comes back as
    // 0.
    EXPECT_EQ(GetConfig(NU_CONFIG_FRIENDDELETESEND), 0);
    EXPECT_EQ(GetConfig(NU_CONFIG_MAPSCALE), 3000);
    // An undefined entry's listeners receive the id NU_CONFIG_NONE, which its entry holds.
    EXPECT_EQ(g_calls, (std::vector<Call>{{"B", NU_CONFIG_NONE, 0, nullptr},
                                          {"A", NU_CONFIG_SEVOLUME, 40, nullptr}}))
        << "id 0 folds 7 to its default 0; LINEMAX is unchanged and unflagged";
    EXPECT_EQ(g_pNuConfig->m_loaded, 1);
    // A reload with the same values: only the flagged entry hears again.
    g_calls.clear();
    g_pNuConfig->loadConfig();
    EXPECT_EQ(g_calls, (std::vector<Call>{{"B", NU_CONFIG_NONE, 0, nullptr},
                                          {"A", NU_CONFIG_SEVOLUME, 40, nullptr}}))
        << "id 0 reads 7 again, which differs from its 0";
  });
}

// The developer's software-keyboard choice stands over the defaults (lobby start, a load
// without a file, the defaults asked for) and over a loaded file, and its listeners hear it.
TEST_F(CharacterFileTest, TheDeveloperSoftKeyboardChoiceOutlastsDefaultsAndLoads) {
  withStore([&] {
    // The choice is kept outside the store and outlasts it, so it is read here and put back as the
    // last step.
    const int saved = NuConfigDeveloperSoftKey();
    const int ownDefault = g_pNuConfig->_findConfigSubject(NU_CONFIG_SOFTKEYTYPE)->m_defVal;
    NuConfigSetDeveloperSoftKey(1);
    RegisterConfigCallback(NU_CONFIG_SOFTKEYTYPE, listenerB, nullptr);
    g_calls.clear();
    g_pNuConfig->initConfig();
    EXPECT_EQ(GetConfig(NU_CONFIG_SOFTKEYTYPE), 1) << "the lobby start's defaults";
    ASSERT_FALSE(g_calls.empty());
    EXPECT_EQ(g_calls.back(), (Call{"B", NU_CONFIG_SOFTKEYTYPE, 1, nullptr}));
    // Sets the opposite of the choice, so that the 1 found after the load must come from the load
    // and not from an earlier step.
    SetConfig(NU_CONFIG_SOFTKEYTYPE, 0);
    g_pNuConfig->loadConfig();
    EXPECT_EQ(GetConfig(NU_CONFIG_SOFTKEYTYPE), 1) << "a load without a file";
    // Making a choice does not count on reaching the setting by itself; the test applies it
    // through the defaults that follow.
    NuConfigSetDeveloperSoftKey(0);
    SetConfigDefault(NU_CONFIGGROUP_ALL);
    EXPECT_EQ(GetConfig(NU_CONFIG_SOFTKEYTYPE), 0) << "the full keyboard chosen";
    NuConfigSetDeveloperSoftKey(1);
    // The soft keyboard setting is platform-wide and has no word in this file. The volume of 40
    // proves that the file was really read, and the 1 after it that the choice is applied on this
    // path too.
    putFile(fullFile({{NU_CONFIG_SEVOLUME, 40}}));
    SetConfig(NU_CONFIG_SOFTKEYTYPE, 0);
    g_pNuConfig->loadConfig();
    EXPECT_EQ(GetConfig(NU_CONFIG_SEVOLUME), 40);
    EXPECT_EQ(GetConfig(NU_CONFIG_SOFTKEYTYPE), 1) << "a load of the character's file";
    SetConfigDefault(NU_CONFIGGROUP_ALL);
    EXPECT_EQ(GetConfig(NU_CONFIG_SOFTKEYTYPE), 1);
    // Without a choice the store's own default comes back.
    NuConfigSetDeveloperSoftKey(-1);
    // 1 - ownDefault is the other of the two values, so the return to ownDefault is visible
    // whichever it is.
    SetConfig(NU_CONFIG_SOFTKEYTYPE, 1 - ownDefault);
    g_pNuConfig->initConfig();
    EXPECT_EQ(GetConfig(NU_CONFIG_SOFTKEYTYPE), ownDefault);
    NuConfigSetDeveloperSoftKey(saved);
  });
}

// A missing file, a wrong version or a file too short for the version word resets all settings. A
// file of version 5 that ends early is accepted: the ids it covers are applied and the rest keep
// their current values, so LINEMAX stays at 7.
TEST_F(CharacterFileTest, ABadOrShortFileFallsBackAsTheFormatSays) {
  struct Case {
    const char* what;
    std::vector<u32> words;  // empty: no file
    bool defaults;           // "loading default configs." and every setting reset
    int lineMax;             // LINEMAX afterwards (7 before the load)
    // -100 keeps silence apart from 0, which is a value the listener really hears. In the 8-byte
    // case the 9 read for id 0 is folded to 0 and heard, while the file with only a version has no
    // value to announce.
    int errorHeard;          // what id 0's listener heard, -100 for nothing
  };
  const Case cases[] = {
      {"no file", {}, true, 8, 0},
      {"version 4", {4, 0, 0, 0, 0, 0}, true, 8, 0},
      {"3 bytes", {}, true, 8, 0},
      {"8 bytes: only id 0", {5, 9}, false, 7, 0},
      {"version only", {5}, false, 7, -100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withStore([&] {
      // The host directory lasts through all the cases of this test, so the file of the case
      // before has to go. Removing a file that does not exist is no error.
      std::filesystem::remove(filePath());
      // putFile writes whole words only, so this case is picked by its name and written as raw
      // bytes, with the length given because of the zeros.
      if (std::string(c.what) == "3 bytes") {
        std::filesystem::create_directories(std::filesystem::path(filePath()).parent_path());
        put(filePath(), std::string("\x05\0\0", 3));
      } else if (!c.words.empty()) {
        putFile(c.words);
      }
      SetConfig(NU_CONFIG_LINEMAX, 7);
      RegisterConfigCallback(NU_CONFIG_ERROR, listenerA, nullptr);
      g_calls.clear();
      g_tty.clear();
      g_pNuConfig->loadConfig();
      EXPECT_EQ(g_tty.find("loading default configs.\n") != std::string::npos, c.defaults);
      EXPECT_EQ(GetConfig(NU_CONFIG_LINEMAX), c.lineMax);
      if (c.errorHeard == -100)
        EXPECT_TRUE(g_calls.empty());
      else
        EXPECT_EQ(g_calls, (std::vector<Call>{{"A", NU_CONFIG_NONE, c.errorHeard, nullptr}}));
      EXPECT_EQ(g_pNuConfig->m_loaded, 1) << "the next save writes a fresh file";
    });
  }
}

// With t = 1000, word 20 becomes -21 * 23 * 1000 = -483000 and word 39 becomes -40 * 42 * 1000 =
// -1680000. The formula is negative for each word at this t, so CAMERAFOVY, with a minimum of 242,
// falls back to 350 and LINEMAX to 8.
TEST_F(CharacterFileTest, TestModeOverwritesTheWordsWithTheClockDrivenValues) {
  withStore([&] {
    putFile(fullFile({}));
    g_debugMode = 2;
    g_netTime = 1000;
    g_pNuConfig->loadConfig();
    // Word k of the buffer is (-k - 1) * (k + 3) * t; SAYCOLOR is word 20, OTHERS_MISSCOLOR
    // word 39: colours take any value. Ranged settings fold to their defaults.
    EXPECT_EQ(GetConfig(NU_CONFIG_SAYCOLOR), (-20 - 1) * (20 + 3) * 1000);
    EXPECT_EQ(GetConfig(NU_CONFIG_OTHERS_MISSCOLOR), (-39 - 1) * (39 + 3) * 1000);
    EXPECT_EQ(GetConfig(NU_CONFIG_CAMERAFOVY), 350);
    EXPECT_EQ(GetConfig(NU_CONFIG_LINEMAX), 8);
    // Another debug mode reads the file as it is.
    g_debugMode = 1;
    putFile(fullFile({{NU_CONFIG_SAYCOLOR, 77}}));
    g_pNuConfig->loadConfig();
    EXPECT_EQ(GetConfig(NU_CONFIG_SAYCOLOR), 77);
  });
}

// Calls run directly instead of withStore, so no file manager is started and g_vmFileManager is
// not set.
TEST_F(CharacterFileTest, WithoutAFileManagerLoadFallsBackAndSaveReportsTheFailure) {
  run([&](eetest::Scenario&) {
    tzvmtest::ConfigStore store;
    SetConfig(NU_CONFIG_LINEMAX, 7);
    g_pNuConfig->loadConfig();
    EXPECT_NE(g_tty.find("loading default configs.\n"), std::string::npos);
    EXPECT_EQ(GetConfig(NU_CONFIG_LINEMAX), 8);
    SetConfig(NU_CONFIG_LINEMAX, 6);
    // A failed save answers 1 just as a successful one does; the line on the tty is what tells
    // them apart.
    EXPECT_EQ(g_pNuConfig->saveConfig(), 1);
    EXPECT_NE(g_tty.find("local save failed.\n"), std::string::npos);
    EXPECT_EQ(GetConfig(NU_CONFIG_LINEMAX), 6) << "the value stays in memory";
  });
}

// Follows the order of a session: lobby, world, lobby, world. Leaving saves only after an entry
// has loaded, so defaults set by a lobby start alone do not overwrite a character's file.
TEST_F(CharacterFileTest, ThePhaseHooksResetLoadAndSaveTheSettings) {
  withStore([&] {
    // A lobby start: every setting back to its default, nothing saved on leaving.
    SetConfig(NU_CONFIG_LINEMAX, 7);
    NuGameLobbyStart();
    EXPECT_EQ(GetConfig(NU_CONFIG_LINEMAX), 8);
    NuGameOut();
    EXPECT_FALSE(std::filesystem::exists(filePath())) << "no world entry, no save";
    // Entering the world loads (no file: the defaults), leaving writes the file.
    NuGameIn();
    EXPECT_NE(g_tty.find("loading default configs.\n"), std::string::npos);
    SetConfig(NU_CONFIG_LINEMAX, 6);
    NuGameOut();
    ASSERT_TRUE(std::filesystem::exists(filePath()));
    EXPECT_EQ(fileWords(), fullFile({{NU_CONFIG_LINEMAX, 6}}));
    // The next lobby start forgets the values until the next entry loads them again.
    NuGameLobbyStart();
    EXPECT_EQ(GetConfig(NU_CONFIG_LINEMAX), 8);
    // The lobby start had put LINEMAX back to 8 in memory, so the 6 read next can only come from
    // the file written on leaving.
    NuGameIn();
    EXPECT_EQ(GetConfig(NU_CONFIG_LINEMAX), 6);
    EndTextInputThread();  // the world entry started the text-input thread
  });
}

}  // namespace
