// The settings store's listeners: registration, change notices, the log window's and text
// colour entries, and the configuration start-up's registration order.
#include "main/text/config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/text/settings.h"

namespace {

struct Call {
  std::string who;
  int id;
  int value;
  void* user;
  bool operator==(const Call&) const = default;
};
std::vector<Call> g_calls;

int listenerA(NU_CONFIG id, int value, void* user) {
  g_calls.push_back({"A", id, value, user});
  return 1;
}
int listenerB(NU_CONFIG id, int value, void* user) {
  g_calls.push_back({"B", id, value, user});
  return 1;
}
int textColor(NU_CONFIG id, int value, void* user) {
  g_calls.push_back({"text_color", id, value, user});
  return 1;
}
int chatPool(NU_CONFIG id, int value, void* user) {
  g_calls.push_back({"chat_pool", id, value, user});
  return 1;
}
int menu(NU_CONFIG id, int value, void* user) {
  g_calls.push_back({"menu", id, value, user});
  return 1;
}

class ConfigListeners : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearConfigCallbacks();
    SetConfigDefaultAll();
    g_calls.clear();
  }
  void TearDown() override {
    ClearConfigCallbacks();
    SetConfigDefaultAll();
    NuConfigSetHooks(NuConfigHooks());
  }
};

TEST_F(ConfigListeners, RegistrationCallsEveryListenerOfTheIdAtOnce) {
  int tagA = 0, tagB = 0;
  SetConfig(NU_CONFIG_LINEMAX, 7);
  g_calls.clear();
  EXPECT_EQ(RegisterConfigCallback(NU_CONFIG_LINEMAX, listenerA, &tagA), 1);
  EXPECT_EQ(g_calls, (std::vector<Call>{{"A", NU_CONFIG_LINEMAX, 7, &tagA}}));
  g_calls.clear();
  EXPECT_EQ(RegisterConfigCallback(NU_CONFIG_LINEMAX, listenerB, &tagB), 1);
  EXPECT_EQ(g_calls, (std::vector<Call>{{"A", NU_CONFIG_LINEMAX, 7, &tagA},
                                        {"B", NU_CONFIG_LINEMAX, 7, &tagB}}));
  g_calls.clear();
  // Refused: an id outside the table, no listener. Nobody hears of it.
  EXPECT_EQ(RegisterConfigCallback(NU_CONFIG(131), listenerA, nullptr), -1);
  EXPECT_EQ(RegisterConfigCallback(NU_CONFIG(-1), listenerA, nullptr), -1);
  EXPECT_EQ(RegisterConfigCallback(NU_CONFIG_LINEMAX, nullptr, nullptr), -1);
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(ConfigListeners, SetConfigCallsTheListenersOnlyWhenTheStoredValueChanges) {
  RegisterConfigCallback(NU_CONFIG_RESIZETIME, listenerA, nullptr);
  RegisterConfigCallback(NU_CONFIG_RESIZETIME, listenerB, nullptr);
  RegisterConfigCallback(NU_CONFIG_LINEMIN, listenerA, nullptr);
  g_calls.clear();
  struct Case {
    const char* what;
    int value;
    int stored;
    bool heard;
  };
  const Case cases[] = {
      {"a new value", 12, 12, true},
      {"the same value", 12, 12, false},
      {"below the range: the minimum", 1, 3, true},
      {"below again: still the minimum, no change", 0, 3, false},
      {"above the range: the maximum", 99, 30, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_calls.clear();
    EXPECT_EQ(SetConfig(NU_CONFIG_RESIZETIME, c.value), c.stored);
    EXPECT_EQ(GetConfig(NU_CONFIG_RESIZETIME), c.stored);
    if (c.heard)
      EXPECT_EQ(g_calls, (std::vector<Call>{{"A", NU_CONFIG_RESIZETIME, c.stored, nullptr},
                                            {"B", NU_CONFIG_RESIZETIME, c.stored, nullptr}}));
    else
      EXPECT_TRUE(g_calls.empty());
  }
  // The defaults come back to every listener; the shut-down forgets them all.
  g_calls.clear();
  SetConfigDefaultAll();
  EXPECT_EQ(g_calls, (std::vector<Call>{{"A", NU_CONFIG_LINEMIN, 0, nullptr},
                                        {"A", NU_CONFIG_RESIZETIME, 5, nullptr},
                                        {"B", NU_CONFIG_RESIZETIME, 5, nullptr}}));
  g_calls.clear();
  NuConfigUninit();
  SetConfig(NU_CONFIG_RESIZETIME, 20);
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(ConfigListeners, TheLogWindowAndColourEntriesKeepTheirRanges) {
  struct Case {
    NU_CONFIG id;
    int initial;  // the default
    int value;
    int stored;
  };
  const Case cases[] = {
      {NU_CONFIG_AUTOTARGET, 0, 2, 1},
      {NU_CONFIG_REACTIVEWINDOW, 0, -1, 0},
      {NU_CONFIG_LINEMAX, 8, 5, 6},
      {NU_CONFIG_LINEMIN, 0, 8, 7},
      {NU_CONFIG_RESIZETIME, 5, 31, 30},
      {NU_CONFIG_WINDOWTYPE, 0, 9, 7},
      // No range: any word is kept.
      {NU_CONFIG_SAYCOLOR, static_cast<int>(0x80808080u), static_cast<int>(0xFF000000u),
       static_cast<int>(0xFF000000u)},
      {NU_CONFIG_SHOUTCOLOR, static_cast<int>(0x80a07060u), 7, 7},
      {NU_CONFIG_SELF_EFFECTGUARDCOLOR, static_cast<int>(0x80808050u), -5, -5},
      {NU_CONFIG_OTHERS_MISSCOLOR, static_cast<int>(0x80707070u), 1, 1},
      {NU_CONFIG_SYSTEMCOLOR, static_cast<int>(0x80c0c050u), 0, 0},
      {NU_CONFIG_CHATPOOLFLAGS, 0, 0x12345, 0x12345},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(GetConfig(c.id), c.initial);
    EXPECT_EQ(SetConfig(c.id, c.value), c.stored);
    EXPECT_EQ(GetConfig(c.id), c.stored);
  }
}

TEST_F(ConfigListeners, TheConfigurationStartUpRegistersColoursThenPoolThenLogWindow) {
  NuConfigHooks h;
  h.text_color = textColor;
  h.chat_pool = chatPool;
  h.menu = menu;
  NuConfigSetHooks(h);
  SetConfig(NU_CONFIG_TELLCOLOR, 0x80102030);
  g_calls.clear();
  NuConfigInit();
  std::vector<Call> expected;
  for (int id = NU_CONFIG_SAYCOLOR; id <= NU_CONFIG_SYSTEMCOLOR; ++id)
    expected.push_back({"text_color", id, GetConfig(static_cast<NU_CONFIG>(id)), nullptr});
  expected.push_back({"chat_pool", NU_CONFIG_CHATPOOLFLAGS, 0, nullptr});
  for (auto [id, value] : {std::pair{NU_CONFIG_REACTIVEWINDOW, 0}, {NU_CONFIG_LINEMAX, 8},
                           {NU_CONFIG_LINEMIN, 0}, {NU_CONFIG_RESIZETIME, 5},
                           {NU_CONFIG_AUTOTARGET, 0}, {NU_CONFIG_WINDOWTYPE, 0}})
    expected.push_back({"menu", id, value, nullptr});
  EXPECT_EQ(g_calls, expected);
  ASSERT_GT(g_calls.size(), 2u);
  EXPECT_EQ(g_calls[2].value, 0x80102030) << "the current value, not the default";
  EXPECT_EQ(g_calls[22].value, static_cast<int>(0x80c0c050u));

  // Afterwards a change reaches its listener.
  g_calls.clear();
  SetConfig(NU_CONFIG_CHATPOOLFLAGS, 3);
  EXPECT_EQ(g_calls, (std::vector<Call>{{"chat_pool", NU_CONFIG_CHATPOOLFLAGS, 3, nullptr}}));
}

}  // namespace
