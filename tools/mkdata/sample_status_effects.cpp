// The status-effect files 12 (Japanese) and 87 (the other languages): one 3,072-byte record per
// effect number up to the sample's highest, each with its names, help lines and a 16 x 16 icon
// (docs/sample-installation.md, "Status effects"). Placeholder names and icons of ours.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "tools/datapack/icon.h"
#include "tools/datapack/menu_records.h"
#include "tools/mkdata/sample.h"

namespace mkdata {

namespace {

constexpr std::size_t kRecordSize = 3072;
constexpr int kIconOfs = 512;
constexpr std::size_t kName = 2, kNameE = 34, kHelp = 66, kHelpE = 194, kNameLen = 32, kHelpLen = 128;

constexpr std::uint32_t rgba(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return r | g << 8 | b << 16 | 0x80u << 24; }

struct Effect {
  std::uint16_t no;
  const char *ja, *en, *helpJa, *helpEn;
  std::uint32_t colour;
};

// 13 cannot be removed by the player (below 32); 40 and 41 can.
const Effect kEffects[] = {
    {kSampleEffectHeavy, "\x82\xA8\x82\xE6\x82\xA2", "Weighed Down", "", "Your movements are slowed.", rgba(0x70, 0x40, 0x20)},
    {kSampleEffectGuard, "\x82\xdc\x82\xe0\x82\xe8", "Guarded", "", "Your defence is raised.", rgba(0x30, 0x50, 0x80)},
    {kSampleEffectWard, "\x82\xb5\x82\xe5\x82\xa4\x82\xd8\x82\xab", "Warded", "", "Your magic defence is raised.",
     rgba(0x60, 0x30, 0x70)},
};

// A 16 x 16 icon: a square of the effect's colour with a light rim.
std::vector<std::uint8_t> icon(std::uint16_t no, std::uint32_t colour) {
  datapack::MtxTexture t = datapack::iconTexture(("b" + std::to_string(no)).c_str(), 16, 16, 0);
  for (int y = 1; y < 15; ++y)
    for (int x = 1; x < 15; ++x)
      t.pixels[static_cast<std::size_t>(y * 16 + x)] = (x == 1 || x == 14 || y == 1 || y == 14) ? rgba(0xC0, 0xC0, 0xC0) : colour;
  return datapack::iconMtxData(t);
}

void text(std::vector<std::uint8_t>& body, std::size_t at, std::size_t room, const char* s) {
  std::memcpy(body.data() + at, s, std::min(room - 1, std::strlen(s)));
}

Bytes effectFile(bool japanese) {
  std::uint16_t last = 0;
  for (const Effect& e : kEffects) last = std::max(last, e.no);
  std::vector<datapack::MenuRecord> records(static_cast<std::size_t>(last) + 1);
  for (const Effect& e : kEffects) {
    datapack::MenuRecord& r = records[e.no];
    r.body.assign(kIconOfs, 0);
    r.body[0] = static_cast<std::uint8_t>(e.no);
    r.body[1] = static_cast<std::uint8_t>(e.no >> 8);
    const bool ja = japanese && *e.ja;
    text(r.body, kName, kNameLen, ja ? e.ja : e.en);
    text(r.body, kNameE, kNameLen, e.en);
    text(r.body, kHelp, kHelpLen, japanese && *e.helpJa ? e.helpJa : e.helpEn);
    text(r.body, kHelpE, kHelpLen, e.helpEn);
    r.icon = icon(e.no, e.colour);
  }
  return datapack::writeMenuRecords(records, kRecordSize, kIconOfs);
}

}  // namespace

void addStatusEffectFiles(GameFileSet& files) {
  files.put(kStatusEffectsJapanese, effectFile(true), "the status effects (Japanese)");
  files.put(kStatusEffectsEnglish, effectFile(false), "the status effects (English)");
}

}  // namespace mkdata
