// The sample zone's message templates and the zone session's string pages, read back as the
// client reads them: each template at the number its sender uses, in both languages, with the
// decoder codes that name the inputs its handler fills; each page text at its page's file with
// exactly the string arguments its caller formats it with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/actor/atelnet/mes_conv.h"
#include "main/actor/event/mess_table.h"
#include "main/text/strings.h"
#include "tests/main/text/strings_fixture.h"
#include "tests/tools/mkdata/game_files.h"
#include "tools/mkdata/sample.h"

namespace {

using Bytes = std::vector<u8>;

const std::map<int, Bytes>& files() { return mkdatatest::sampleGameFiles(); }

// A template with its codes written out: the names by actor index, the string slots, the
// decoder's numbers, the items named by them and the event's numbers; the entry's room is the rest of the block, so a
// code's zero argument byte is read as the decoder reads it.
std::string shown(const u8* block, u32 size, int n) {
  const char* e = MessTableEntry(block, size, n);
  if (!e) return "<none>";
  const u32 room = MessTableEntryRoom(block, size, n);
  std::string out;
  for (u32 i = 0; i < room && e[i]; ++i) {
    const u8 c = static_cast<u8>(e[i]);
    const unsigned arg = i + 1 < room ? static_cast<u8>(e[i + 1]) : 0;
    switch (c) {
      case 0x0E: out += "<caster>"; break;
      case 0x0F: out += "<target>"; break;
      case 0x1C: out += "<slot " + std::to_string(arg) + ">"; ++i; break;
      case 0x12: out += "<number " + std::to_string(arg) + ">"; ++i; break;
      case 0x0A: out += "<event number " + std::to_string(arg) + ">"; ++i; break;
      case 0x11: out += "<item " + std::to_string(arg) + ">"; ++i; break;
      case 0x7F: {  // the decoder's item-name settings: capitals, name type, count
        const unsigned value = i + 2 < room ? static_cast<u8>(e[i + 2]) : 0;
        const char* what = arg == 0x80 ? "capital" : arg == 0x81 ? "name type" : arg == 0x82 ? "count" : "code";
        out += "<" + std::string(what) + " " + std::to_string(value) + ">";
        i += 2;
        break;
      }
      default: out += static_cast<char>(c); break;
    }
  }
  return out;
}

TEST(SampleZoneTexts, TemplatesSitAtTheirNumbersInBothLanguages) {
  struct Case {
    int file;  // Japanese; English is the next file (scrambled)
    int entry;
    const char* text;
  };
  const Case cases[] = {
      {mkdata::kSampleZoneTalkJapanese, 1, "Welcome to the village."},
      {mkdata::kSampleZoneTalkJapanese, 3, "Good day, <slot 0>."},
      {mkdata::kSampleZoneTalkJapanese, 4, "I caught <event number 0> fish today."},
      {mkdata::kSystemMessFileBase, 2, "System message 2"},
      {mkdata::kSystemMessFileBase, 5, "<slot 0> finds <number 0> coins."},
      {mkdata::kSystemMessFileBase, 7, "<slot 0> gains <number 0> experience points."},
      {mkdata::kSystemMessFileBase, 89, "<slot 0> invites you to a party."},
      {mkdata::kSystemMessFileBase, 90, "<slot 0> waves at <slot 1>."},
      {mkdata::kSystemMessFileBase, 100, "<slot 0> wants to trade with you."},
      {mkdata::kSystemMessFileBase, 17, "<slot 0> rolls <slot 2> for <name type 3><count 1><item 0>."},
      {mkdata::kSystemMessFileBase, 131, "<capital 1><name type 3><count 1><item 0> goes to nobody."},
      {mkdata::kSystemMessFileBase, 205, "<slot 2> synthesizes <number 1> of <item 0>."},
      {mkdata::kSystemMessFileBase, 30, "The trade with <slot 0> is complete."},
      {mkdata::kSystemMessFileBase, 170, "<slot 2> sends you <number 1> coins."},
      {mkdata::kSystemMessFileBase, 193, "You take <name type 3><count 1><item 1> out of <slot 2>."},
      {mkdata::kSystemMessFileBase, 198, "You send <number 2> <item 1> back to their sender."},
      {mkdata::kSystemMessFileBase, 206, "<none>"},
      {mkdata::kBtlMessFileBase, 1, "<caster> hits <target> for <number 1> points of damage."},
      {mkdata::kBtlMessFileBase, 6, "<caster> takes aim at <target>."},
      {mkdata::kBtlMessFileBase, 7, "<caster> misses <target>."},
      {mkdata::kBtlMessFileBase, 15, "<caster> restores <number 1> hit points to <target>."},
      {mkdata::kEmotionMessFileBase, 2, "<caster> waves to <target>."},
      {mkdata::kEmotionMessFileBase, 3, "<caster> waves."},
      {mkdata::kEmotionMessFileBase, 4, "<caster> points at <target>."},
      {mkdata::kEmotionMessFileBase, 5, "<caster> points ahead."},
  };
  for (const Case& c : cases) {
    for (int english : {0, 1}) {
      const int number = c.file == mkdata::kSampleZoneTalkJapanese && english ? mkdata::kSampleZoneTalkEnglish
                                                                              : c.file + english;
      SCOPED_TRACE(testing::Message() << "file " << number << " entry " << c.entry);
      auto it = files().find(number);
      ASSERT_NE(it, files().end());
      Bytes block = it->second;
      EXPECT_EQ(block[3], english ? kMesConvScrambled : kMesConvPlain);
      MesConv(block.data(), static_cast<s32>(block.size()));
      EXPECT_EQ(shown(block.data(), static_cast<u32>(block.size()), c.entry), c.text);
    }
  }
}

// Each text formatted as its caller formats it (VmStrSnprintfStr with its string arguments):
// every argument shows once, in order, and nothing is left unformatted.
TEST(SampleZoneTexts, PageTextsTakeExactlyTheArgumentsTheirCallersFormat) {
  struct Case {
    int page, entry;
    int args;  // string arguments the caller passes
  };
  const Case cases[] = {
      {mkdata::kStrPageMessages, 45, 0},  {mkdata::kStrPageMessages, 54, 0},  {mkdata::kStrPageMessages, 55, 0},
      {mkdata::kStrPageMessages, 62, 0},  {mkdata::kStrPageMessages, 127, 0}, {mkdata::kStrPageMessages, 128, 0},
      {mkdata::kStrPageMessages, 129, 0}, {mkdata::kStrPageMessages, 130, 2}, {mkdata::kStrPageMessages, 131, 2},
      {mkdata::kStrPageMessages, 132, 3}, {mkdata::kStrPageNetwork, 34, 1},  {mkdata::kStrPageDialogs, 96, 0},
      {mkdata::kStrPageDialogs, 52, 0},   {mkdata::kStrPageDialogs, 53, 0},   {mkdata::kStrPageErrors, 124, 0},
      {mkdata::kStrPageErrors, 125, 0},   {mkdata::kStrPageErrors, 132, 0},   {mkdata::kStrPageErrors, 136, 0},
      {mkdata::kStrPageMessages, 46, 0},  {mkdata::kStrPageMessages, 51, 0},  {mkdata::kStrPageMessages, 53, 0},
      {mkdata::kStrPageMessages, 190, 0}, {mkdata::kStrPageMessages, 191, 0},
  };
  uitest::runStrings([&] {
    for (const Case& c : cases) {
      for (int base : {mkdata::kNamePageFileJapanese, mkdata::kNamePageFileEnglish}) {
        SCOPED_TRACE(testing::Message() << "file " << base + c.page << " text " << c.entry);
        auto it = files().find(base + c.page);
        ASSERT_NE(it, files().end());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(it->second.data()), 7), "STRPAGE")
            << "no other file at the page's number";
        ASSERT_EQ(StringPageLoadImage(c.page, it->second.data(), static_cast<u32>(it->second.size())), 1);
        char out[256] = {};
        const char* a = "<arg0>";
        const char* b = "<arg1>";
        const char* d = "<arg2>";
        const int n = c.args == 0   ? VmStrSnprintfStr(out, sizeof out, c.page, c.entry, 0)
                      : c.args == 1 ? VmStrSnprintfStr(out, sizeof out, c.page, c.entry, 1, a)
                      : c.args == 2 ? VmStrSnprintfStr(out, sizeof out, c.page, c.entry, 2, a, b)
                                    : VmStrSnprintfStr(out, sizeof out, c.page, c.entry, 3, a, b, d);
        const std::string text(out);
        EXPECT_GT(n, 0);
        std::size_t at = 0;
        for (int i = 0; i < c.args; ++i) {
          const std::string arg = "<arg" + std::to_string(i) + ">";
          const std::size_t found = text.find(arg, at);
          EXPECT_NE(found, std::string::npos) << text;
          if (found != std::string::npos) {
            EXPECT_EQ(text.find(arg, found + 1), std::string::npos) << "once: " << text;
            at = found;
          }
        }
        EXPECT_EQ(text.find('%'), std::string::npos) << "a printf format the caller does not fill: " << text;
      }
    }
  });
}

// The trade's request line and cancel question are filled by the trade itself, which puts the
// partner's name where the one "%s" stands; the delivery box's titles are plain. Page 12 and 13
// have only the English file.
TEST(SampleZoneTexts, ExchangeTextsCarryTheNameWhereTheTradePutsIt) {
  struct Case {
    int base, page, entry;
    int names;  // "%s" the caller fills
  };
  const Case cases[] = {
      {mkdata::kNamePageFileJapanese, mkdata::kStrPageNetwork, 20, 1},
      {mkdata::kNamePageFileEnglish, mkdata::kStrPageNetwork, 20, 1},
      {mkdata::kNamePageFileEnglish, mkdata::kStrPageItems, 44, 1},
      {mkdata::kNamePageFileEnglish, mkdata::kStrPageTitles, 16, 0},
      {mkdata::kNamePageFileEnglish, mkdata::kStrPageTitles, 17, 0},
  };
  uitest::runStrings([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "file " << c.base + c.page << " text " << c.entry);
      auto it = files().find(c.base + c.page);
      ASSERT_NE(it, files().end());
      ASSERT_EQ(StringPageLoadImage(c.page, it->second.data(), static_cast<u32>(it->second.size())), 1);
      const char* text = VmStrGet(c.page, c.entry);
      ASSERT_NE(text, nullptr);
      const std::string t(text);
      EXPECT_FALSE(t.empty());
      const std::size_t at = t.find("%s");
      EXPECT_EQ(at != std::string::npos, c.names == 1) << t;
      const std::size_t other = at == std::string::npos ? t.find('%') : t.find('%', at + 1);
      EXPECT_EQ(other, std::string::npos) << "no other format: " << t;
    }
  });
}

}  // namespace
