// The sub window's chat mode of the default chat header (the header table tried in order,
// each entry a prefix) and its recast time text.
#include <gtest/gtest.h>

#include <string>

#include "main/text/nu_pre_parser.h"
#include "main/ui/du_sub_window.h"

namespace du_sub_window_test {
namespace {

TEST(SubWindow, TheDefaultHeaderSelectsTheFirstEntryItBeginsWith) {
  struct Case {
    const char* header;
    int mode;
  };
  const Case cases[] = {
      {nullptr, 1},      {"", 1},           {"/tell ", 4},    {"/t Walker01 ", 4}, {"/party ", 5},
      {"/p ", 5},        {"/chimelink ", 6}, {"/l ", 6},       {"/lx", 6},          {"/shout ", 2},
      {"/sh ", 2},       {"//scream ", 3},  {"//sm ", 3},     {"/say ", 1},        {"/s ", 1},
      {"/sea", 1},       {"/shx", 2},       {"/emote ", 1},   {"hello", 1},        {"/T ", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header ? c.header : "(none)");
    EXPECT_EQ(CDuSubWindow::ChatModeOf(c.header), c.mode);
  }
  // GetChatMode reads the pre-parser's default header; without a pre-parser: 1.
  NuPreParser* const saved = g_nuPreParser;
  g_nuPreParser = nullptr;
  CDuSubWindow sub;
  EXPECT_EQ(sub.GetChatMode(), 1);
  NuPreParser p;
  g_nuPreParser = &p;
  EXPECT_EQ(sub.GetChatMode(), CDuSubWindow::ChatModeOf(p.getDefaultHeader()));
  g_nuPreParser = saved;
}

TEST(SubWindow, RecastTimesShowHoursFromAnHourOn) {
  struct Case {
    s32 sec;
    const char* text;
  };
  const Case cases[] = {{0, "0:00"}, {59, "0:59"}, {61, "1:01"}, {3599, "59:59"}, {3600, "1:00:00"}, {7325, "2:02:05"}};
  for (const Case& c : cases) {
    char text[24];
    CDuSubWindow::FormatTime(c.sec, text, sizeof text);
    EXPECT_EQ(std::string(text), c.text) << c.sec;
  }
}

}  // namespace
}  // namespace du_sub_window_test
