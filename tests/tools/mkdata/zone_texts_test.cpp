// The sample zone's message templates and the zone session's string pages, read back as the
// client reads them: each template at the number its sender uses, in both languages, with the
// decoder codes that name the inputs its handler fills; each page text at its page's file with
// exactly the %s arguments its caller formats it with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/actor/atelnet/mes_conv.h"
#include "main/actor/event/mess_table.h"
#include "tools/mkdata/sample.h"

namespace {

using Bytes = std::vector<u8>;

const std::map<int, Bytes>& files() {
  static const std::map<int, Bytes> f = [] {
    std::string error;
    auto all = mkdata::gameFiles({}, &error);
    EXPECT_EQ(error, "");
    return all;
  }();
  return f;
}

// A template with its codes written out: the names by actor index, the string slots, the
// decoder's numbers and the event's numbers; the entry's room is the rest of the block, so a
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
      {mkdata::kSystemMessFileBase, 101, "<none>"},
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

// Text n of a string page file (version 2: 12-byte index entries, offsets from the body).
std::string pageText(const Bytes& f, int n) {
  if (f.size() < 56) return "<no page>";
  const u32 count = le::load32(&f[36]);
  if (static_cast<u32>(n) >= count) return "<none>";
  const std::size_t body = 56 + 12u * count;
  const std::size_t at = body + le::load32(&f[56 + 12u * static_cast<u32>(n)]);
  std::string s;
  for (std::size_t i = at; i < f.size() && f[i]; ++i) s += static_cast<char>(f[i]);
  return s;
}

// The conversions of a printf format: "s" for each %s, the other letters as they stand.
std::string conversions(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == '%') out += text[++i];
  return out;
}

TEST(SampleZoneTexts, PageTextsTakeExactlyTheArgumentsTheirCallersFormat) {
  struct Case {
    int page, entry;
    const char* args;  // one s for each string argument the caller passes
  };
  const Case cases[] = {
      {mkdata::kStrPageMessages, 45, ""},  {mkdata::kStrPageMessages, 54, ""},   {mkdata::kStrPageMessages, 55, ""},
      {mkdata::kStrPageMessages, 62, ""},  {mkdata::kStrPageMessages, 127, ""},  {mkdata::kStrPageMessages, 128, ""},
      {mkdata::kStrPageMessages, 129, ""}, {mkdata::kStrPageMessages, 130, "ss"}, {mkdata::kStrPageMessages, 131, "ss"},
      {mkdata::kStrPageMessages, 132, "sss"}, {mkdata::kStrPageNetwork, 34, "s"}, {mkdata::kStrPageDialogs, 96, ""},
  };
  for (const Case& c : cases) {
    for (int base : {mkdata::kNamePageFileJapanese, mkdata::kNamePageFileEnglish}) {
      SCOPED_TRACE(testing::Message() << "file " << base + c.page << " text " << c.entry);
      auto it = files().find(base + c.page);
      ASSERT_NE(it, files().end());
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(it->second.data()), 7), "STRPAGE")
          << "no other file at the page's number";
      const std::string text = pageText(it->second, c.entry);
      EXPECT_FALSE(text.empty() || text == "<none>");
      EXPECT_EQ(conversions(text), c.args) << text;
    }
  }
}

}  // namespace
