/*
 * Writes two kinds of scrambled fixed-size entries. writeMenuRecords lays out a body, an optional
 * icon and an end marker, and scrambles only the record's start. The spell and ability writers
 * check each entry, place it by its number and have writeScrambledTable scramble every slot in
 * full. Both kinds restart the key for each entry, so one can be read without the others.
 */
#include "tools/datapack/menu_records.h"

#include <algorithm>
#include <set>

namespace datapack {

// XORs each byte with a key that steps by 0x3B modulo 256, then rotates it left by 3. A zero first
// byte becomes 0xA7 rotated, 0x3D. Running it twice does not restore the data: undoing it means
// rotating right by 3, then XORing.
void scrambleMenuBytes(std::uint8_t* data, std::size_t length) {
  std::uint8_t key = 0xA7;
  for (std::size_t i = 0; i < length; ++i, key = static_cast<std::uint8_t>(key + 0x3B)) {
    const std::uint8_t x = static_cast<std::uint8_t>(data[i] ^ key);
    data[i] = static_cast<std::uint8_t>(x << 3 | x >> 5);
  }
}

// Stops 4 bytes short of the record's end or of byte 512, whichever comes first: 1024 gives 508,
// 100 gives 96, and 4 or less gives 0.
std::size_t menuScrambledLength(std::size_t recordSize) {
  const std::size_t span = std::min<std::size_t>(recordSize, 512);
  return span > 4 ? span - 4 : 0;
}

std::vector<std::uint8_t> writeMenuRecords(const std::vector<MenuRecord>& records,
                                           std::size_t recordSize, int iconOfs) {
  // Five bytes is the least that leaves one byte to scramble; the test also keeps recordSize - 1
  // below from wrapping.
  if (recordSize < 5) return {};
  const bool icons = iconOfs >= 0;
  const std::size_t iconAt = static_cast<std::size_t>(icons ? iconOfs : 0);
  if (icons && iconAt + 4 > recordSize - 1) return {};
  // A longer body is cut here so that it cannot run into the icon's size word or the end marker.
  const std::size_t bodyEnd = icons ? iconAt : recordSize - 1;
  std::vector<std::uint8_t> out;
  out.reserve(records.size() * recordSize);
  for (const MenuRecord& r : records) {
    std::vector<std::uint8_t> rec(recordSize, 0);
    std::copy_n(r.body.begin(), std::min(r.body.size(), bodyEnd), rec.begin());
    if (icons) {
      // The size word holds the length after cutting. With 100-byte records and the icon at 40,
      // the data starts at 44 and has 55 bytes of room.
      const std::size_t n = std::min(r.icon.size(), recordSize - 1 - (iconAt + 4));
      for (int b = 0; b < 4; ++b) rec[iconAt + b] = static_cast<std::uint8_t>(n >> (8 * b));
      std::copy_n(r.icon.begin(), n, rec.begin() + static_cast<long>(iconAt + 4));
    }
    // The scrambled span ends before this byte, so the marker stays a plain 0xFF.
    rec[recordSize - 1] = 0xFF;
    scrambleMenuBytes(rec.data(), menuScrambledLength(recordSize));
    out.insert(out.end(), rec.begin(), rec.end());
  }
  return out;
}

namespace {

void put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// Copies at most room - 1 bytes; the zero left in the cleared entry ends the name.
void putName(std::vector<std::uint8_t>& b, std::size_t at, std::size_t room, const std::string& name) {
  std::copy_n(name.begin(), std::min(name.size(), room - 1), b.begin() + static_cast<long>(at));
}

// The checks both tables share: a number inside the table and not seen before, a name that
// fits with its NUL.
bool checkEntry(std::size_t no, std::size_t count, const std::string& name, std::size_t room,
                std::set<std::size_t>& seen, std::string* error) {
  const std::string what = "entry " + std::to_string(no);
  if (no == 0 || no >= count) {
    *error = what + ": number outside 1 to " + std::to_string(count - 1);
    return false;
  }
  // The insert both tests for a duplicate and remembers the number for later entries.
  if (!seen.insert(no).second) {
    *error = what + ": given twice";
    return false;
  }
  // `room` includes the NUL, so a name that passes is never cut by putName: 19 bytes fit in 20.
  if (name.size() >= room) {
    *error = what + ": name longer than " + std::to_string(room - 1) + " bytes";
    return false;
  }
  if (name.find('\0') != std::string::npos) {
    *error = what + ": name holds a NUL";
    return false;
  }
  return true;
}

}  // namespace

std::vector<std::uint8_t> spellEntry(const SpellRecord& r) {
  std::vector<std::uint8_t> b(kSpellEntrySize, 0);
  put16(b, 0, static_cast<std::uint16_t>(r.no));
  put16(b, 2, static_cast<std::uint16_t>(r.category));
  put16(b, 4, static_cast<std::uint16_t>(r.status));
  put16(b, 6, r.targetInfo);
  put16(b, 8, r.skillNumber);
  put16(b, 10, r.mp);
  b[12] = r.castTime;
  b[13] = r.recastTime;
  std::copy(r.useLevel.begin(), r.useLevel.end(), b.begin() + 14);
  b[30] = r.iconNo;
  putName(b, 31, 20, r.name);
  return b;
}

std::vector<std::uint8_t> abilityEntry(const AbilityRecord& r) {
  std::vector<std::uint8_t> b(kAbilityEntrySize, 0);
  put16(b, 0, r.no);
  b[2] = r.type;
  b[3] = r.iconNo;
  put16(b, 4, r.mp);
  put16(b, 6, r.recastTime);
  put16(b, 8, r.targetInfo);
  putName(b, 10, 32, r.name);
  return b;
}

std::vector<std::uint8_t> writeScrambledTable(const std::vector<std::vector<std::uint8_t>>& entries,
                                              std::size_t entrySize, std::size_t count) {
  // A zero entry size or count gives an empty result.
  if (entrySize < 1 || count == 0) return {};
  std::vector<std::uint8_t> out(entrySize * count, 0);
  for (std::size_t i = 0; i < std::min(entries.size(), count); ++i)
    std::copy_n(entries[i].begin(), std::min(entries[i].size(), entrySize),
                out.begin() + static_cast<long>(i * entrySize));
  // Unused slots are scrambled too, so they hold the key pattern and read back as zeros once
  // unscrambled.
  for (std::size_t i = 0; i < count; ++i) scrambleMenuBytes(out.data() + i * entrySize, entrySize);
  return out;
}

bool writeSpellTable(const std::vector<SpellRecord>& spells, std::vector<std::uint8_t>* out, std::string* error) {
  std::vector<std::vector<std::uint8_t>> entries(kSpellEntries);
  std::set<std::size_t> seen;
  for (const SpellRecord& s : spells) {
    const std::size_t no = s.no > 0 ? static_cast<std::size_t>(s.no) : 0;  // a negative one is refused as 0
    // The room of 20 must match the one spellEntry gives putName. The check comes before the
    // number is used as an index.
    if (!checkEntry(no, kSpellEntries, s.name, 20, seen, error)) return false;
    entries[no] = spellEntry(s);
  }
  *out = writeScrambledTable(entries, kSpellEntrySize, kSpellEntries);
  return true;
}

bool writeAbilityTable(const std::vector<AbilityRecord>& abilities, std::vector<std::uint8_t>* out,
                       std::string* error) {
  // Numbers not given stay empty vectors, which become zero entries before scrambling; slot 0 is
  // one of these, since checkEntry refuses 0.
  std::vector<std::vector<std::uint8_t>> entries(kAbilityEntries);
  std::set<std::size_t> seen;
  for (const AbilityRecord& a : abilities) {
    if (!checkEntry(a.no, kAbilityEntries, a.name, 32, seen, error)) return false;
    entries[a.no] = abilityEntry(a);
  }
  *out = writeScrambledTable(entries, kAbilityEntrySize, kAbilityEntries);
  return true;
}

}  // namespace datapack
