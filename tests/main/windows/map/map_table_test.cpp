// The area map's pure parts: the map table's look-up, world positions in map units, the grid
// text, the mark file against the data tools' writer (its own CRC code), and the tracking
// list's type rules.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "main/windows/map/map_table.h"
#include "main/windows/map/mark_file.h"
#include "main/windows/map/track.h"
#include "tools/datapack/map_marks.h"

namespace map_table_test {

TEST(MapTable, LookUpFindsTheFirstRowOfZoneAndFloor) {
  // An expected file of 0 means the file number is not compared, as with zone 157 floor 6.
  struct Case {
    int zone, floor;
    bool found;
    int type, file;  // of the row found
  };
  // The zone is masked before the search: 0x10000 + 100 is 65636, whose low 16 bits are 100, so it
  // finds the same row as plain zone 100. The floor has to match exactly, with no fall-back to a
  // neighbouring floor.
  const Case cases[] = {
      {100, 0, true, 1, 1},
      {0x10000 + 100, 0, true, 1, 1},  // only the low 16 bits of the zone count
      {140, 1, true, 2, 28},
      {140, 15, true, 2, 29},
      {140, 3, false, 0, 0},  // floors 1 and 15 only, and no floor 0
      {140, 0, false, 0, 0},
      {157, 6, true, 4, 0},
      {4, 3, true, 2, 376},
      {99, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.zone) + "/" + std::to_string(c.floor));
    const int got = GetMapIdx(c.zone, c.floor);
    if (!c.found) {
      EXPECT_EQ(got, -1);
      continue;
    }
    // Stops the test on a miss, since got is used as an index next and -1 would read in front of
    // the table.
    ASSERT_GE(got, 0);
    EXPECT_EQ(romaptbl[got].type, c.type);
    if (c.file) EXPECT_EQ(romaptbl[got].file, c.file);
  }
  EXPECT_EQ(GetMapIdx(100, 0), 0);
  // The used rows and the end row fill the table exactly: the last real row sits at kRoMapTblRows
  // - 2 and the row of type 0 right behind it.
  EXPECT_EQ(GetMapIdx(4, 3), kRoMapTblRows - 2) << "the last row in use";
  EXPECT_EQ(romaptbl[kRoMapTblRows - 1].type, 0) << "the 256th row ends the table";
  EXPECT_EQ(romaptbl[0].offx, -312);
  EXPECT_EQ(romaptbl[0].offy, -248);
}

TEST(MapTable, WorldPositionsInMapUnits) {
  struct Case {
    int type;
    float x, z;
    s16 u, v;
  };
  // The expected values come from scaling, adding 0.5 and truncating, with v negated last. Type 4:
  // 15 x 512 / 640 + 0.5 = 12.5 gives 12, and -22.5 gives -18 + 0.5 = -17.5, then -17, then 17.
  // Type 1 divides by 5: -1210 gives -242 + 0.5 = -241.5, so -241.
  const Case cases[] = {
      {4, 15.0f, -22.5f, 12, 17},  // -17.5 truncates toward zero
      {1, 0.0f, 0.0f, 0, 0},
      {1, -1210.0f, 1205.0f, -241, -241},
      {2, 5.0f, -5.0f, 2, 1},  // -1.5 truncates to -1
  };
  for (const Case& c : cases) {
    const MapUnits m = RoMapUnits(c.type, c.x, c.z);
    EXPECT_EQ(m.u, c.u) << c.type << " " << c.x;
    EXPECT_EQ(m.v, c.v) << c.type << " " << c.z;
  }
}

TEST(MapTable, GridTextRunsLettersAcrossAndNumbersDown) {
  struct Case {
    s16 p, q;
    const char* text;
  };
  // The cases fit (n - 16) / 32 + 1 with division toward zero. 256 gives 7 + 1 = 8, so H and 8.
  // Both 47 and -15 give 1, which makes the first cell wider than the others. From -16 down to -20
  // the result is 0, shown as '@' for the letter.
  const Case cases[] = {
      {256, 256, "(H-8)"}, {15, 15, "(A-1)"}, {-15, 47, "(A-1)"}, {-16, 48, "(@-2)"}, {-20, -20, "(@-0)"}, {48, 48, "(B-2)"},
  };
  for (const Case& c : cases) {
    char out[16];
    RoMapGridText(out, c.p, c.q);
    EXPECT_STREQ(out, c.text) << c.p << "," << c.q;
  }
}

// ---- the mark file ------------------------------------------------------------------------

datapack::MapMarks sampleMarks() {
  // The tools keep one flat array where the game has pages of ten: index = page x 10 + slot, so
  // m[10] is data[1][0]. The free slot m[11] has a position and a name on purpose, to show that
  // they survive.
  datapack::MapMarks m;
  m[0] = {10, -20, "Home", true};
  m[9] = {-300, 400, "Far corner", true};
  m[10] = {12, 17, "Gate", true};
  m[11] = {1, 2, "free slot", false};
  return m;
}

TEST(MarkFile, WrittenFileMatchesTheToolsAndReadsBack) {
  _RO_MARK_FILE rec;
  rec.data[0][0] = {10, -20, "Home", 1, 0};
  rec.data[0][9] = {-300, 400, "Far corner", 1, 0};
  rec.data[1][0] = {12, 17, "Gate", 1, 0};
  std::strcpy(rec.data[1][1].name, "free slot");
  rec.data[1][1].x = 1;
  rec.data[1][1].y = 2;
  rec.data[2][0] = {5, 5, "member", 1, 0};  // member pages are never written
  u8 bytes[kMarkFileSize];
  RoMarkFileWrite(rec, bytes);
  const std::vector<std::uint8_t> tools = datapack::MapMarkFile(sampleMarks());
  ASSERT_EQ(tools.size(), static_cast<std::size_t>(kMarkFileSize));
  // Compares every byte, so the slots left unset in rec must also come out as the tools write
  // them.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + kMarkFileSize), tools);
  const u8 head[8] = {0x4B, 0x4D, 0x4D, 0x56, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(bytes, head, 8), 0);
  for (int i = 12; i < 16; ++i) EXPECT_EQ(bytes[i], 0xFF) << i;
  // Taken over the finished file and still equal to the stored value, so the check bytes
  // themselves must not feed into the CRC.
  const std::uint32_t crc = datapack::MapMarkCrc(tools);
  // Byte 11 is widened to unsigned before the shift, as a value of 0x80 or more shifted by 24
  // would reach the sign bit of an int.
  EXPECT_EQ(bytes[8] | bytes[9] << 8 | bytes[10] << 16 | static_cast<std::uint32_t>(bytes[11]) << 24, crc);

  _RO_MARK_FILE back;
  ASSERT_TRUE(RoMarkFileRead(tools.data(), tools.size(), back));
  EXPECT_STREQ(back.data[0][9].name, "Far corner");
  EXPECT_EQ(back.data[0][9].x, -300);
  EXPECT_EQ(back.data[1][0].stat, 1);
  EXPECT_EQ(back.data[1][1].stat, 0);
  EXPECT_EQ(back.data[1][1].x, 1) << "a free slot keeps its bytes";
}

TEST(MarkFile, BadFilesAreRefusedAndLeaveTheMarksAlone) {
  const std::vector<std::uint8_t> good = datapack::MapMarkFile(sampleMarks());
  struct Case {
    const char* what;
    std::size_t at;  // byte changed (SIZE_MAX: none)
    std::uint8_t value;
    std::size_t size;
  };
  // Offset 16 + 22 x 3 = 82 is the first byte of mark 3: a 16-byte header, then 22 bytes a mark.
  // No case renews the CRC, and the low check byte is flipped with XOR so that it differs whatever
  // its value was.
  const Case cases[] = {
      {"upper check bytes zero", 12, 0, kMarkFileSize},
      {"low check byte", 8, static_cast<std::uint8_t>(good[8] ^ 1), kMarkFileSize},
      {"magic", 0, 'k', kMarkFileSize},
      {"magic's upper half", 4, 1, kMarkFileSize},
      {"a mark byte", 16 + 22 * 3, 9, kMarkFileSize},
      {"short file", SIZE_MAX, 0, kMarkFileSize - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> f = good;
    if (c.at != SIZE_MAX) {
      f[c.at] = c.value;
      // Clears all four upper check bytes, leaving a file whose low 32 bits are still the right
      // CRC.
      if (c.at == 12) f[13] = f[14] = f[15] = 0;
    }
    _RO_MARK_FILE rec;
    // 77 differs from the 10 in the sample file, so a reader that copied marks before checking
    // them would be noticed.
    rec.data[0][0].x = 77;
    EXPECT_FALSE(RoMarkFileRead(f.data(), c.size, rec));
    EXPECT_EQ(rec.data[0][0].x, 77);
  }
}

TEST(MarkFile, SixteenByteNameIsCutToFifteen) {
  datapack::MapMarks m;
  m[4] = {0, 0, "", true};
  std::vector<std::uint8_t> f = datapack::MapMarkFile(m);
  // Offset 16 + 22 x 4 + 4 = 108 skips the header, four marks and the x and y of mark 4; the 16
  // characters then fill the whole name field.
  std::memcpy(f.data() + 16 + 22 * 4 + 4, "0123456789abcdef", 16);  // no terminator
  const std::uint32_t crc = datapack::MapMarkCrc(f);
  // The name changed the data, so the CRC is stored again, low byte first; otherwise the file
  // would be refused before its name is read.
  for (int i = 0; i < 4; ++i) f[8 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
  _RO_MARK_FILE rec;
  ASSERT_TRUE(RoMarkFileRead(f.data(), f.size(), rec));
  EXPECT_STREQ(rec.data[0][4].name, "0123456789abcde");
}

TEST(MarkFile, NamesOfBothForms) {
  char name[32];
  RoMarkFileName(name, 101, 0);
  EXPECT_STREQ(name, "M10100.MRK");
  EXPECT_EQ(datapack::MapMarkFileName(101, 0), "M10100.MRK");
  // The last number is printed in decimal with eight digits, so 0x100 appears as 00000256; 5 and
  // 12 become 005 and 12.
  RoMarkFileOldName(name, 5, 12, 0x100);
  EXPECT_STREQ(name, "M00512_00000256.MRK");
}

// ---- tracking types -------------------------------------------------------------------------

TEST(TrackTypes, PlayersSeeOnlyTypesOneAndTwo) {
  struct Case {
    int type;
    bool player, gm;
    int icon;
    u32 gmColour;
  };
  // Types 0 and 2 have icons of their own and the rest share icon 9. Types 4 and 7 also share a
  // colour. Without the GM flag, each type here gets the same grey.
  const Case cases[] = {
      {0, false, true, 8, 0x80804020u}, {1, true, true, 9, 0x80509050u}, {2, true, true, 10, 0x80808080u},
      {3, false, true, 9, 0x80909040u}, {4, false, true, 9, 0x80505050u}, {7, false, true, 9, 0x80505050u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(RoWndTrack::Listed(c.type, false), c.player);
    EXPECT_EQ(RoWndTrack::Listed(c.type, true), c.gm);
    EXPECT_EQ(RoWndTrack::IconOf(c.type), c.icon);
    EXPECT_EQ(RoWndTrack::ColourOf(c.type, true), c.gmColour);
    EXPECT_EQ(RoWndTrack::ColourOf(c.type, false), 0x80808080u);
  }
}

}  // namespace map_table_test
