#include "tools/datapack/item_data.h"

#include <cstring>

#include "tools/datapack/user_files.h"

namespace datapack {

namespace {

constexpr std::size_t kIconSizeAt = 512;
constexpr std::size_t kNameSize = 22, kUsNameSize = 32, kFullSize = 64, kHelpSize = 128;

void store16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void store32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

bool text(std::vector<std::uint8_t>& b, std::size_t at, std::size_t field, const std::string& s, const char* what,
          std::string* error) {
  if (s.size() > field) {
    if (error) *error = std::string(what) + " \"" + s + "\" is longer than its " + std::to_string(field) + " bytes";
    return false;
  }
  std::memcpy(b.data() + at, s.data(), s.size());
  return true;
}

// Lines with their terminators; the field keeps two zero bytes after them.
bool helpText(std::vector<std::uint8_t>& b, std::size_t at, const std::vector<std::string>& lines,
              const std::vector<std::uint8_t>& raw, std::string* error) {
  if (!raw.empty()) {
    if (raw.size() > kHelpSize) {
      if (error) *error = "raw help longer than 128 bytes";
      return false;
    }
    std::memcpy(b.data() + at, raw.data(), raw.size());
    return true;
  }
  std::size_t pos = 0;
  for (const std::string& l : lines) {
    if (l.find('\0') != std::string::npos || pos + l.size() + 1 > kHelpSize - 2) {
      if (error) *error = "help text longer than 126 bytes";
      return false;
    }
    std::memcpy(b.data() + at + pos, l.data(), l.size());
    pos += l.size() + 1;
  }
  return true;
}

std::size_t textStart(ItemLayout layout) {
  switch (layout) {
    case ItemLayout::armour: return 24;
    case ItemLayout::weapon: return 30;
    default: return 14;
  }
}

}  // namespace

bool itemGroupOf(std::uint32_t itemNo, ItemGroup* out) {
  static const struct {
    std::uint32_t from, to;
    ItemGroup group;
  } kGroups[] = {
      {0x0000, 0x0800, {ItemLayout::symbol, 0x0000, 71, 73}}, {0x1000, 0x1400, {ItemLayout::item, 0x1000, 72, 74}},
      {0x2000, 0x2100, {ItemLayout::material, 0x2000, 8, 77}}, {0x3000, 0x3C00, {ItemLayout::armour, 0x3000, 7, 76}},
      {0x4000, 0x4800, {ItemLayout::weapon, 0x4000, 6, 75}},   {0xFFFF, 0x1000F, {ItemLayout::symbol, 0xFFFF, 9, 9}},
  };
  for (const auto& g : kGroups)
    if (g.from <= itemNo && itemNo <= g.to) {
      if (out) *out = g.group;
      return true;
    }
  return false;
}

void scrambleItemBytes(std::uint8_t* data, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    const unsigned r = 1 + static_cast<unsigned>(i % 7);
    const unsigned v = data[i];
    data[i] = static_cast<std::uint8_t>((v << r | v >> (8 - r)) & 0xFF);
  }
}

std::vector<std::uint8_t> itemRecordPlain(const ItemRecord& r, ItemLayout layout, bool english, std::string* error) {
  std::vector<std::uint8_t> b(kItemRecordSize, 0);
  store32(b, 0, r.itemNo);
  store16(b, 4, r.property);
  store16(b, 6, r.stackMax);
  store16(b, 8, r.kind);
  store16(b, 10, r.sortKey);
  store16(b, 12, r.target);
  if (layout == ItemLayout::armour || layout == ItemLayout::weapon) {
    store16(b, 14, r.equipLv);
    store16(b, 16, r.equipPos);
    store16(b, 18, r.equipRace);
    store16(b, 20, r.equipJob);
  }
  if (layout == ItemLayout::armour) store16(b, 22, r.equipAC);
  if (layout == ItemLayout::weapon) {
    store16(b, 22, r.damage);
    store16(b, 24, r.attackDelay);
    store16(b, 26, r.damage60);
    store16(b, 28, r.useSkill);
  }
  const std::size_t t = textStart(layout);
  bool ok = true;
  if (!english) {
    ok = text(b, t, kNameSize, r.name, "name", error) && text(b, t + kNameSize, kNameSize, r.enName, "English name", error) &&
         helpText(b, t + 2 * kNameSize, r.help, r.rawHelp, error);
    if (ok && layout == ItemLayout::symbol) ok = helpText(b, 186, r.enHelp, {}, error);
    if (ok && layout == ItemLayout::item) store16(b, 186, r.castTime);
  } else {
    ok = text(b, t, kNameSize, r.name, "name", error) && text(b, t + kNameSize, kUsNameSize, r.enName, "English name", error) &&
         text(b, t + 56, kFullSize, r.fullName, "full name", error) &&
         text(b, t + 120, kFullSize, r.fullNamePlural, "plural name", error) &&
         helpText(b, t + 184, r.help, r.rawHelp, error);
    store16(b, t + 54, r.kansiType);
    if (layout == ItemLayout::item) store16(b, 326, r.castTime);
  }
  if (!ok) return {};
  if (r.icon.size() > kItemMaxIcon) {
    if (error) *error = "icon of " + std::to_string(r.icon.size()) + " bytes does not fit the record";
    return {};
  }
  store32(b, kIconSizeAt, r.iconSize ? *r.iconSize : static_cast<std::uint32_t>(r.icon.size()));
  if (!r.icon.empty()) std::memcpy(b.data() + kItemIconAt, r.icon.data(), r.icon.size());
  b[kItemRecordSize - 1] = 0xFF;
  return b;
}

std::vector<std::uint8_t> itemRecord(const ItemRecord& r, ItemLayout layout, bool english, std::string* error) {
  std::vector<std::uint8_t> b = itemRecordPlain(r, layout, english, error);
  scrambleItemBytes(b.data(), b.size());
  return b;
}

std::vector<std::uint8_t> itemFile(const std::vector<ItemRecord>& records, ItemLayout layout, bool english,
                                   std::uint32_t first, std::string* error) {
  std::vector<std::uint8_t> file;
  for (const ItemRecord& r : records) {
    if (r.itemNo < first) {
      if (error) *error = "item " + std::to_string(r.itemNo) + " lies before the file's first " + std::to_string(first);
      return {};
    }
    std::vector<std::uint8_t> b = itemRecord(r, layout, english, error);
    if (b.empty()) return {};
    const std::size_t at = static_cast<std::size_t>(r.itemNo - first) * kItemRecordSize;
    if (file.size() < at + kItemRecordSize) file.resize(at + kItemRecordSize, 0);
    std::memcpy(file.data() + at, b.data(), b.size());
  }
  return file;
}

std::vector<std::uint8_t> itemContainerBody(const ItemContainerTable& t) {
  std::vector<std::uint8_t> b(kItemContainerBody, 0);
  constexpr std::size_t kLists = 12, kRow = 8, kSlots = 5844, kSlot = 40;
  for (int m = 0; m < kItemContainerModes; ++m) {
    const auto& rows = t.lists[static_cast<std::size_t>(m)];
    const auto count = t.counts[static_cast<std::size_t>(m)];
    b[static_cast<std::size_t>(m)] = count ? *count : static_cast<std::uint8_t>(rows.size());
    for (std::size_t r = 0; r < rows.size() && r < static_cast<std::size_t>(kItemContainerSlots); ++r) {
      const std::size_t at = kLists + (static_cast<std::size_t>(m) * kItemContainerSlots + r) * kRow;
      store32(b, at, rows[r].sortKey);
      store16(b, at + 4, rows[r].itemNo);
      b[at + 6] = rows[r].slot;
    }
  }
  for (std::size_t s = 0; s < static_cast<std::size_t>(kItemContainerSlots); ++s) {
    const std::size_t at = kSlots + s * kSlot;
    for (std::size_t k = 0; k < static_cast<std::size_t>(kItemContainerModes); ++k) store32(b, at + 4 * k, t.slots[s].sortKey[k]);
    b[at + 36] = t.slots[s].index;
    store16(b, at + 38, t.slots[s].itemNo);
  }
  return b;
}

std::vector<std::uint8_t> itemContainerFile(const ItemContainerTable& t) {
  return userFile(kItemContainerVersion, itemContainerBody(t));
}

}  // namespace datapack
