// The sample's items (docs/sample-installation.md, "Items"): the definitions of everything the
// zone peer puts in the character's containers, written into the item data files of both
// languages (docs/formats.md, "Item records"), and the item windows' string pages 12 (slot,
// race and skill names) and 13 (window titles). Placeholder texts and icons of ours.
#include <algorithm>
#include <string>
#include <vector>

#include "tools/datapack/icon.h"
#include "tools/datapack/item_data.h"
#include "tools/mkdata/sample.h"

namespace mkdata {

namespace {

using datapack::ItemLayout;
using datapack::ItemRecord;

constexpr std::uint32_t rgba(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return r | g << 8 | b << 16 | 0x80u << 24; }

// A 24 x 24 icon: a disc of the item's colour with a dark rim, on a clear ground.
std::vector<std::uint8_t> icon(const char* name, std::uint32_t colour) {
  datapack::MtxTexture t = datapack::iconTexture(name, 24, 24, 0);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) {
      const int dx = 2 * x - 23, dy = 2 * y - 23, d = dx * dx + dy * dy;
      if (d < 22 * 22) t.pixels[static_cast<std::size_t>(y * 24 + x)] = d > 18 * 18 ? rgba(0x20, 0x20, 0x20) : colour;
    }
  return datapack::iconMtxData(t);
}

struct Item {
  std::uint32_t no;
  std::uint16_t kind, stack, key;
  const char *ja, *en, *full, *plural;
  std::uint16_t article;  // 0 "a", 1 "an", 2 "a pair of", 3 "a suit of"
  std::vector<std::string> help;
  std::uint32_t colour;
};

// What the zone peer's sample puts in the containers; the list order key rises with the order
// the windows show them in.
std::vector<Item> items() {
  return {
      {0xFFFF, 9, 1, 0, "\x82\xA8\x82\xA9\x82\xCB", "Coins", "coins", "coins", 0, {"Your money."}, rgba(0xE0, 0xC0, 0x40)},
      {1, 1, 12, 60, "\x82\xA2\x82\xB5", "Sample Stone", "sample stone", "sample stones", 0,
       {"A smooth stone from the river bank."}, rgba(0x90, 0x90, 0x90)},
      {2, 1, 1, 61, "\x82\xA8\x82\xDC\x82\xE0\x82\xE8", "Sample Charm", "sample charm", "sample charms", 0,
       {"A charm the guide gives to newcomers.", "It brings a little luck."}, rgba(0xC0, 0x60, 0xC0)},
      {513, 6, 1, 70, "\x83\x8A\x83\x93\x83\x4E", "Chat Link", "chat link", "chat links", 0,
       {"Keeps you in touch with your chat group."}, rgba(0x60, 0xA0, 0xE0)},
      {0x1001, 7, 12, 10, "\x83\x7C\x81\x5B\x83\x56\x83\x87\x83\x93", "Potion", "potion", "potions", 0,
       {"Restores a little health."}, rgba(0xE0, 0x40, 0x40)},
      {0x1002, 7, 12, 11, "\x83\x47\x81\x5B\x83\x65\x83\x8B", "Ether", "ether", "ethers", 1, {"Restores a little magic."},
       rgba(0x40, 0x60, 0xE0)},
      {0x1003, 7, 12, 12, "\x83\x6E\x83\x43\x83\x7C\x81\x5B\x83\x56\x83\x87\x83\x93", "Hi-Potion", "hi-potion",
       "hi-potions", 0, {"Restores some health."}, rgba(0xF0, 0x80, 0x40)},
      {0x1010, 8, 12, 20, "\x82\xD9\x82\xCC\x82\xA8\x82\xCC\x83\x4E\x83\x8A\x83\x58\x83\x5E\x83\x8B", "Fire Crystal",
       "fire crystal", "fire crystals", 0, {"A crystal for synthesis."}, rgba(0xF0, 0x60, 0x20)},
      {0x1020, 3, 1, 30, "\x82\xA9\x82\xED\x82\xDC\x82\xB7", "River Trout", "river trout", "river trout", 0,
       {"Caught in the river by the village."}, rgba(0x40, 0xA0, 0x90)},
      {0x3005, 5, 1, 50, "\x82\xA9\x82\xED\x82\xCC\x83\x78\x83\x58\x83\x67", "Leather Vest", "leather vest",
       "leather vests", 3, {"A vest of tanned leather.", "Light and warm.", "Worn by travellers."}, rgba(0x90, 0x60, 0x30)},
      {0x4001, 4, 1, 40, "\x82\xC7\x82\xA4\x82\xCC\x82\xC2\x82\xE9\x82\xAC", "Bronze Sword", "bronze sword",
       "bronze swords", 0, {"A short sword of bronze."}, rgba(0xC0, 0x80, 0x40)},
      {0x3006, 5, 1, 51, "\x82\xA9\x82\xED\x82\xCC\x82\xDA\x82\xA4\x82\xB5", "Leather Cap", "leather cap",
       "leather caps", 0, {"A cap of tanned leather."}, rgba(0x80, 0x50, 0x28)},
      {0x3007, 5, 1, 52, "\x82\xA9\x82\xED\x82\xCC\x82\xC4\x82\xD4\x82\xAD\x82\xEB", "Leather Gloves", "leather gloves",
       "leather gloves", 2, {"Gloves of tanned leather."}, rgba(0xA0, 0x70, 0x40)},
      // The room's furniture (kind 10) and pot (kind 12), docs/sample-installation.md "Room".
      {kSampleTable, 10, 1, 80, "\x83\x65\x81\x5B\x83\x75\x83\x8B", "Oak Table", "oak table", "oak tables", 1,
       {"A sturdy table to put things on."}, rgba(0x90, 0x60, 0x30)},
      {kSampleCup, 10, 1, 81, "\x83\x4A\x83\x62\x83\x76", "Tea Cup", "tea cup", "tea cups", 0,
       {"It stands on a table."}, rgba(0xE0, 0xE0, 0xF0)},
      {kSampleHanging, 10, 1, 82, "\x82\xA9\x82\xAF\x82\xB6\x82\xAC", "Wall Hanging", "wall hanging",
       "wall hangings", 0, {"It hangs on a wall."}, rgba(0x40, 0x60, 0xA0)},
      {kSamplePot, 12, 1, 83, "\x82\xC9\x82\xA8\x82\xAB", "Flowerpot", "flowerpot", "flowerpots", 0,
       {"Plant a seed in it."}, rgba(0xA0, 0x50, 0x30)},
      {kSampleChest, 10, 1, 84, "\x82\xAB\x82\xDC\x82\xC2", "Pine Chest", "pine chest", "pine chests", 0,
       {"A chest of pine wood."}, rgba(0x70, 0x40, 0x20)},
  };
}

ItemRecord record(const Item& i) {
  ItemRecord r;
  r.itemNo = i.no;
  r.kind = i.kind;
  r.stackMax = i.stack;
  r.sortKey = i.key;
  r.name = i.ja;
  r.enName = i.en;
  r.fullName = i.full;
  r.fullNamePlural = i.plural;
  r.kansiType = i.article;
  r.help = i.help;
  r.icon = icon(("i" + std::to_string(i.no)).c_str(), i.colour);
  if (i.no == 2) r.property = 0x8000;  // the charm carries the first property mark
  // The usable stacks are used on the player; a potion takes 3 units of cast time (60 frames).
  if (i.kind == 7) r.target = 1;
  if (i.no == 0x1001) r.castTime = 3;
  if (i.no == 0xFFFF) r.enHelp = i.help;
  // Armour for every race from level 1: the vest for the body (slot 5), the cap for the head (4),
  // the gloves for the hands (6).
  if (i.no == 0x3005 || i.no == 0x3006 || i.no == 0x3007) {
    r.equipPos = i.no == 0x3005 ? 0x0020 : i.no == 0x3006 ? 0x0010 : 0x0040;
    r.equipRace = 511;    // every race, and race 0 of the sample's own character
    r.equipJob = 0xFFFE;  // every job
    r.equipLv = 1;
    r.equipAC = i.no == 0x3005 ? 6 : 2;
  }
  if (i.no == 0x4001) {
    r.equipPos = 0x0001;  // the main hand
    r.equipRace = 511;
    r.equipJob = 0xFFFE;
    r.equipLv = 1;
    r.damage = 9;
    r.attackDelay = 240;
    r.damage60 = 2;
    r.useSkill = 3;  // swords (page 12, text 26)
  }
  return r;
}

}  // namespace

void addItemFiles(GameFileSet& files, std::string* error) {
  // By group: the records of each data file, in both languages (money's file 9 once).
  struct File {
    int number;
    ItemLayout layout;
    bool english;
    std::uint32_t first;
  };
  std::vector<std::pair<File, std::vector<ItemRecord>>> out;
  for (const Item& i : items()) {
    datapack::ItemGroup g{};
    if (!datapack::itemGroupOf(i.no, &g)) continue;
    for (bool english : {false, true}) {
      if (i.no == 0xFFFF && english) continue;  // one file 9 for both languages
      const File f{english ? g.fileEnglish : g.fileJapanese, g.layout, english, g.first};
      auto at = std::find_if(out.begin(), out.end(), [&](const auto& e) { return e.first.number == f.number; });
      if (at == out.end()) at = out.insert(out.end(), {f, {}});
      at->second.push_back(record(i));
    }
  }
  for (const auto& [f, records] : out) {
    std::string why;
    std::vector<std::uint8_t> bytes = datapack::itemFile(records, f.layout, f.english, f.first, &why);
    if (bytes.empty() && error && error->empty()) *error = "item file " + std::to_string(f.number) + ": " + why;
    files.put(f.number, std::move(bytes),
              "the item data file " + std::to_string(f.number) + (f.english ? " (English)" : " (Japanese)"));
  }
}

// Page 12: the race names 0-13 (by the masks 510, 298, 212, 6, 2, 4, 24, 8, 16, 96, 32, 64,
// 256, 128), the slot names 14-23 (0x0010 first), the weapon skills 24-41; the yes and no rows
// of the menus' list question (42, 43), the sort's and the discard's questions (60, 61).
const char* sampleItemTexts() {
  return R"(0: All races
1: Humes and elves
2: Tall folk
3: Humes
4: Hume men
5: Hume women
6: Elves
7: Elf men
8: Elf women
9: Small folk
10: Small men
11: Small women
12: Beastfolk
13: Giants
14: Body
15: Hands
16: Legs
17: Head
18: Neck
19: Waist
20: Ears
21: Back
22: Fingers
23: Feet
24: Hand-to-hand
25: Dagger
26: Sword
27: Great sword
28: Axe
29: Great axe
30: Scythe
31: Polearm
32: Katana
33: Great katana
34: Club
35: Staff
36: Archery
37: Marksmanship
38: Throwing
39: Guarding
40: Evasion
41: Shield
42: Yes
43: No
60: Sort the items by kind? Stacks of one item are put together.
61: Throw this item away?
)";
}

// Page 13: the window titles the item windows and the main menu show (2 the items' questions
// and target picking, 3 the room storage, 8 the map button, 9 the residence button, 10 the
// trade's target picking, 37 the closet; 5 to 7 the action menu's: on a character, on an enemy,
// in battle).
const char* sampleWindowTitleTexts() {
  return R"(2: Items
3: Storage
5: Actions
6: Battle
7: In Battle
8: Map
9: Residence
10: Trade
11: Ranged Attack
37: Closet
)";
}

}  // namespace mkdata
