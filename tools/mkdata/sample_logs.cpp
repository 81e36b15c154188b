// The logs' sample texts: the quest, mission and key-item text blocks of both languages
// (carried by the language's menu-shape file) and the texts the log windows take from string
// pages 9, 12 and 13. The sample zone's progress (peers/zone/scenarios/sample.zs) takes quests
// 1 and 2 of the first area, has finished quest 0 and missions 0 and 1 of the first line, is
// on mission 2, and owns key items 4 and 9 (9 not looked at yet).
#include <string>
#include <vector>

#include "tools/datapack/menu_texts.h"
#include "tools/datapack/resource_image.h"
#include "tools/mkdata/sample.h"

namespace mkdata {

namespace {

using datapack::TextBlockEntry;

// A text in both languages: Japanese (Shift-JIS) and English.
struct Text {
  const char* ja;
  const char* en;
};

struct Quest {
  std::int32_t flagIdx;
  Text title;
  std::vector<Text> lines;
};

std::vector<TextBlockEntry> entries(const std::vector<Quest>& list, bool english) {
  std::vector<TextBlockEntry> out;
  for (const Quest& q : list) {
    TextBlockEntry e;
    e.flagIdx = q.flagIdx;
    e.title = english ? q.title.en : q.title.ja;
    e.titleE = q.title.en;
    for (const Text& t : q.lines) {
      e.mes.push_back(english ? t.en : t.ja);
      e.mesE.push_back(t.en);
    }
    out.push_back(e);
  }
  return out;
}

// The first area's quests.
const std::vector<Quest>& areaQuests() {
  static const std::vector<Quest> q = {
      {0, {"\x82\xA8\x82\xC6\x82\xB5\x82\xBD\x82\xE4\x82\xD1\x82\xED", "The Lost Ring"},
       {{"\x82\xE4\x82\xD1\x82\xED\x82\xF0\x82\xDD\x82\xC2\x82\xAF\x82\xBD\x81\x42", "You found the ring by the well."}}},
      {1, {"\x83\x4A\x83\x6A\x82\xAA\x82\xE8", "Crab Hunt"},
       {{"\x83\x4A\x83\x6A\x82\xF0\x82\xA5\x82\xB6\x82\xE5\x82\xA4\x82\xB7\x82\xE9\x81\x42", "Drive the crab off the shore."},
        {"\x82\xA8\x82\xC6\x82\xB1\x82\xCC\x82\xB1\x82\xC9\x82\xD9\x82\xA4\x82\xB1\x82\xAD\x81\x42", "Then report to the guide."}}},
      {2, {"\x82\xB5\x82\xE9\x82\xB3\x82\xEA\x82\xBD\x82\xBD\x82\xBD\x82\xA9\x82\xE7", "The Old Map"},
       {{"\x82\xBD\x82\xBD\x82\xA9\x82\xE7\x82\xF0\x82\xD3\x82\xA6\x82\xB7\x81\x42", "Follow the map to the east gate."}}},
  };
  return q;
}

const std::vector<Quest>& lineMissions() {
  static const std::vector<Quest> m = {
      {0, {"\x82\xBD\x82\xD1\x82\xBE\x82\xBF", "First Steps"}, {{"\x82\xBD\x82\xD1\x82\xBE\x82\xBF\x81\x42", "You set out from the village."}}},
      {1, {"\x82\xE2\x82\xDC\x82\xCC\x82\xAD\x82\xBF", "The Mountain Pass"}, {{"\x82\xE2\x82\xDC\x82\xF0\x82\xB1\x82\xA6\x82\xBD\x81\x42", "You crossed the pass."}}},
      {2, {"\x82\xC6\x82\xA4\x82\xCC\x82\xC8\x82\xBE", "The Tower"}, {{"\x82\xC6\x82\xA4\x82\xC9\x82\xA2\x82\xAF\x81\x42", "Climb the tower by nightfall."}}},
  };
  return m;
}

const std::vector<Quest>& expansionMissions() {
  static const std::vector<Quest> m = {
      {0, {"\x82\xA4\x82\xDD", "The Sea"}, {}},
      {1, {"\x82\xD9\x82\xB5", "The Stars"}, {}},
      {2, {"\x82\xC2\x82\xAB", "The Moon"}, {}},
      {3, {"\x82\xDD\x82\xC8\x82\xC6", "The Harbour"}, {{"\x82\xDD\x82\xC8\x82\xC6\x82\xD6\x81\x42", "Sail to the far harbour."}}},
  };
  return m;
}

}  // namespace

void addLogBlocks(datapack::ResourceImage& img, bool english) {
  const std::string suffix = english ? "_e" : "";
  auto put = [&](std::uint32_t type, const char* res, const std::string& name, const std::vector<TextBlockEntry>& e) {
    img.chunk(type, datapack::resName(res), datapack::textBlock(name, e));
  };
  put(datapack::kQuestBlockType, "qs0", "menu    vc_qs" + suffix, entries(areaQuests(), english));
  put(datapack::kMissionBlockType, "ms0", "menu    vc_ms" + suffix, entries(lineMissions(), english));
  put(datapack::kMissionBlockType, "ms3", "menu    hx_ms" + suffix, entries(expansionMissions(), english));
  // Key items: the Japanese block has the name first; the other one the article, then the name
  // (stored in lower case: the list shows it with a capital).
  std::vector<TextBlockEntry> items;
  struct Item {
    std::int32_t no;
    const char *ja, *article, *en, *textJa, *textEn;
  };
  const Item list[] = {
      {4, "\x82\xB3\x82\xD1\x82\xBD\x82\xA9\x82\xAE", "a", "rusty key", "\x82\xB3\x82\xD1\x82\xBD\x82\xA9\x82\xAE\x81\x42",
       "A key to the old storehouse."},
      {9, "\x82\xB5\x82\xED\x82\xB9\x82\xAA\x82\xAB", "an", "ivory pass", "\x82\xA0\x82\xE9\x82\xB5\x82\xED\x82\xB9\x81\x42",
       "It lets you through the north gate."},
  };
  for (const Item& i : list) {
    TextBlockEntry e;
    e.flagIdx = i.no;
    e.title = english ? i.article : i.ja;
    e.titleE = english ? i.en : "";
    e.mes = {english ? i.textEn : i.textJa};
    items.push_back(e);
  }
  put(datapack::kKeyItemBlockType, "sci", english ? "menu    sc_item_" : "menu    sc_item ", items);
}

std::string sampleLogPageTexts(int page) {
  switch (page) {
    case 9:
      return "93: Look at {str 0}?\n94: You have no key items.\n95: Loading your records...\n96: Please wait.\n"
             "97: No quests taken here.\n98: No quests finished here.\n";
    case 12:
      return "53: Current Mission\n54: Completed Missions\n55: (another nation's missions)\n56: (no current mission)\n"
             "57: (none completed yet)\n58: Current Quests\n59: Completed Quests\n";
    case 13:
      return "21: Village Missions\n22: Kingdom Missions\n23: Forest Missions\n24: Far Shore Missions\n"
             "25: Village Quests\n26: Kingdom Quests\n27: Forest Quests\n28: Coast Quests\n29: Other Quests\n"
             "30: Frontier Quests\n31: Village (Done)\n32: Kingdom (Done)\n33: Forest (Done)\n34: Coast (Done)\n"
             "35: Other (Done)\n36: Frontier (Done)\n";
    default:
      return "";
  }
}

}  // namespace mkdata
