// The backup archive: the zero-run code, the record layout worked by hand, reading archives
// back (and refusing damaged ones within their bytes), adding to an opened archive, a full
// buffer, and a character's user directory packed and restored through the file manager.
#include "main/text/ro_zip.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "main/files/file_manager.h"
#include "main/text/nu_user_data.h"
#include "main/text/ro_codec.h"
#include "tests/main/files/file_manager_fixture.h"
#include "tools/datapack/user_files.h"

namespace {

using Bytes = std::string;

u32 zcrc(const Bytes& b) {
  return static_cast<u32>(crc32(0L, reinterpret_cast<const Bytef*>(b.data()), static_cast<uInt>(b.size())));
}
u32 rd32(const Bytes& b, std::size_t at) {
  return static_cast<u32>(static_cast<u8>(b[at])) | static_cast<u32>(static_cast<u8>(b[at + 1])) << 8 |
         static_cast<u32>(static_cast<u8>(b[at + 2])) << 16 | static_cast<u32>(static_cast<u8>(b[at + 3])) << 24;
}
u16 rd16(const Bytes& b, std::size_t at) {
  return static_cast<u16>(static_cast<u8>(b[at]) | static_cast<u8>(b[at + 1]) << 8);
}
void wr32(Bytes& b, std::size_t at, u32 v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
}
void wr16(Bytes& b, std::size_t at, u16 v) {
  b[at] = static_cast<char>(v);
  b[at + 1] = static_cast<char>(v >> 8);
}

struct File {
  std::string name;
  Bytes data;
};

// Builds and closes an archive of the files in a buffer of capacity max (the used bytes
// returned); the results of Set go to packedOut when given.
Bytes build(const std::vector<File>& files, int max = 1 << 16, unsigned long time = 0,
            std::vector<int>* packedOut = nullptr) {
  std::vector<char> mem(static_cast<std::size_t>(max) + 16, '\x5A');  // 16 guard bytes
  RoZip zip;
  zip.Open(mem.data(), max);
  for (const File& f : files) {
    int n = zip.Set(f.data.data(), static_cast<int>(f.data.size()), time, f.name.c_str());
    if (packedOut) packedOut->push_back(n);
  }
  zip.Close();
  EXPECT_EQ(Bytes(mem.data() + max, 16), Bytes(16, '\x5A')) << "nothing past the capacity";
  return Bytes(mem.data(), static_cast<std::size_t>(zip.m_size));
}

// Opens the bytes in a buffer of their size plus room and reads every entry back.
std::vector<File> extract(const Bytes& archive, int room = 0, int* count = nullptr) {
  std::vector<char> mem(archive.begin(), archive.end());
  mem.resize(archive.size() + static_cast<std::size_t>(room));
  RoZip zip;
  zip.Open(mem.data(), static_cast<int>(mem.size()), static_cast<int>(archive.size()));
  if (count) *count = zip.m_count;
  std::vector<File> out;
  for (int i = 0; i < zip.m_count; ++i) {
    char name[128];
    const int size = zip.Get(nullptr, 0, i, name, sizeof name);
    std::vector<char> data(static_cast<std::size_t>(size) + 1);
    const int got = zip.Get(data.data(), size, i, name, sizeof name);
    out.push_back({name, got == size ? Bytes(data.data(), static_cast<std::size_t>(size)) : Bytes("<failed>")});
  }
  return out;
}

// The packed data of a one-entry archive: after the 30-byte header and the name.
Bytes packedOf(const Bytes& data) {
  const Bytes a = build({{"f", data}});
  return a.substr(30 + 2, rd32(a, 18));
}

TEST(RoZip, TheZeroRunCodeAsTabled) {
  const struct {
    const char* what;
    Bytes in, packed;
  } cases[] = {
      {"empty", "", ""},
      {"no zeros", "ABC", "ABC"},
      {"one zero", Bytes(1, '\0'), Bytes("\x00\x01", 2)},
      {"255 zeros", Bytes(255, '\0'), Bytes("\x00\xff", 2)},
      {"256 zeros", Bytes(256, '\0'), Bytes("\x00\xff\x00\x01", 4)},
      {"300 zeros", Bytes(300, '\0'), Bytes("\x00\xff\x00\x2d", 4)},
      {"510 zeros", Bytes(510, '\0'), Bytes("\x00\xff\x00\xff", 4)},
      {"a run inside", Bytes("\x41\x00\x00\x42", 4), Bytes("\x41\x00\x02\x42", 4)},
      {"a run at the end", Bytes("\x41\x00", 2), Bytes("\x41\x00\x01", 3)},
      {"runs apart", Bytes("\x00\x07\x00", 3), Bytes("\x00\x01\x07\x00\x01", 5)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RoZip zip;
    EXPECT_EQ(zip.CalcComp(c.in.data(), static_cast<int>(c.in.size())), static_cast<int>(c.packed.size()));
    EXPECT_EQ(packedOf(c.in), c.packed);
    const std::vector<File> back = extract(build({{"f", c.in}}));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].data, c.in);
  }
}

TEST(RoZip, TheTwoEntryArchiveWorkedByHand) {
  // Names of 6 and 7 bytes with their zeros, packed sizes 10 and 20 (no zero bytes): the
  // directory at 36 + 10 + 37 + 20 = 103, of 52 + 53 = 105 bytes, the end record 22 bytes later.
  const Bytes a(10, 'a'), b(20, 'b');
  const unsigned long time = 1234567890;  // a calendar time of 2009
  short date = 0, dos = 0;
  Time2DOS(time, &date, &dos);
  const Bytes z = build({{"first", a}, {"second", b}}, 4096, time);
  ASSERT_EQ(z.size(), 230u);
  // Local headers.
  const struct {
    std::size_t at;
    const char* name;
    const Bytes* data;
  } locals[] = {{0, "first", &a}, {46, "second", &b}};
  for (const auto& l : locals) {
    SCOPED_TRACE(l.name);
    EXPECT_EQ(rd32(z, l.at), 0x04034B50u);
    EXPECT_EQ(rd16(z, l.at + 4), 10);
    EXPECT_EQ(rd16(z, l.at + 6), 0);
    EXPECT_EQ(rd16(z, l.at + 8), 0) << "stored";
    EXPECT_EQ(rd16(z, l.at + 10), static_cast<u16>(dos));
    EXPECT_EQ(rd16(z, l.at + 12), static_cast<u16>(date));
    EXPECT_EQ(rd32(z, l.at + 14), zcrc(*l.data));
    EXPECT_EQ(rd32(z, l.at + 18), l.data->size());
    EXPECT_EQ(rd32(z, l.at + 22), l.data->size());
    EXPECT_EQ(rd16(z, l.at + 26), std::strlen(l.name) + 1);
    EXPECT_EQ(rd16(z, l.at + 28), 0);
    EXPECT_EQ(z.substr(l.at + 30, std::strlen(l.name) + 1), Bytes(l.name, std::strlen(l.name) + 1));
  }
  // Central directory.
  const struct {
    std::size_t at, local;
    const char* name;
    const Bytes* data;
  } central[] = {{103, 0, "first", &a}, {103 + 52, 46, "second", &b}};
  for (const auto& c : central) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rd32(z, c.at), 0x02014B50u);
    EXPECT_EQ(rd16(z, c.at + 4), 10);
    EXPECT_EQ(rd16(z, c.at + 6), 10);
    EXPECT_EQ(rd16(z, c.at + 10), 0);
    EXPECT_EQ(rd16(z, c.at + 12), static_cast<u16>(dos));
    EXPECT_EQ(rd16(z, c.at + 14), static_cast<u16>(date));
    EXPECT_EQ(rd32(z, c.at + 16), zcrc(*c.data));
    EXPECT_EQ(rd32(z, c.at + 20), c.data->size());
    EXPECT_EQ(rd32(z, c.at + 24), c.data->size());
    EXPECT_EQ(rd16(z, c.at + 28), std::strlen(c.name) + 1);
    EXPECT_EQ(z.substr(c.at + 30, 12), Bytes(12, '\0')) << "extra, comment, disk, attributes";
    EXPECT_EQ(rd32(z, c.at + 42), c.local);
    EXPECT_EQ(z.substr(c.at + 46, std::strlen(c.name) + 1), Bytes(c.name, std::strlen(c.name) + 1));
  }
  // End record.
  EXPECT_EQ(rd32(z, 208), 0x06054B50u);
  EXPECT_EQ(rd32(z, 212), 0u) << "disk numbers";
  EXPECT_EQ(rd16(z, 216), 2);
  EXPECT_EQ(rd16(z, 218), 2);
  EXPECT_EQ(rd32(z, 220), 105u);
  EXPECT_EQ(rd32(z, 224), 103u);
  EXPECT_EQ(rd16(z, 228), 0);

  // Read back: names, size queries, short buffers, indices past the entries.
  std::vector<char> mem(z.begin(), z.end());
  RoZip zip;
  zip.Open(mem.data(), 230, 230);
  EXPECT_EQ(zip.m_count, 2);
  EXPECT_EQ(zip.m_size, 230);
  EXPECT_EQ(zip.m_load, 1);
  char name[128] = "?";
  EXPECT_EQ(zip.Get(nullptr, 0, 1, name, sizeof name), 20) << "a size query";
  EXPECT_STREQ(name, "second");
  char small[4];
  EXPECT_EQ(zip.Get(small, 4, 1, name, 4), -16) << "a buffer 16 bytes short";
  EXPECT_STREQ(name, "sec") << "at most namemax - 1 characters";
  char data[20];
  EXPECT_EQ(zip.Get(data, 20, 0, nullptr, 0), 10);
  EXPECT_EQ(Bytes(data, 10), a);
  EXPECT_EQ(zip.Get(data, 20, 2, name, sizeof name), 0);
  EXPECT_EQ(zip.Get(data, 20, -1, name, sizeof name), 0);
  // A damaged byte fails the CRC.
  mem[46 + 30 + 7 + 5] = 'B';
  EXPECT_EQ(zip.Get(data, 20, 1, name, sizeof name), 0);
}

// The data tools write the same archive independently: ours matches it byte for byte and
// reads theirs back.
TEST(RoZip, ArchivesMatchTheDataTools) {
  const unsigned long time = 1234567890;
  short date = 0, dos = 0;
  Time2DOS(time, &date, &dos);
  Bytes zeros(700, '\0'), mixed;
  for (int i = 0; i < 2000; ++i) mixed += static_cast<char>(i % 5 == 0 ? i : 0);
  const std::vector<File> files = {{"acq.dat", zeros}, {"mix.dat", mixed}, {"e", ""}, {"x.txt", "plain text"}};
  std::vector<datapack::BackupEntry> entries;
  for (const File& f : files)
    entries.push_back({f.name, std::vector<std::uint8_t>(f.data.begin(), f.data.end()), static_cast<u16>(dos), static_cast<u16>(date)});
  const std::vector<std::uint8_t> theirs = datapack::backupArchive(entries);
  EXPECT_TRUE(build(files, 1 << 16, time) == Bytes(theirs.begin(), theirs.end()));
  const std::vector<File> back = extract(Bytes(theirs.begin(), theirs.end()));
  ASSERT_EQ(back.size(), files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    EXPECT_EQ(back[i].name, files[i].name);
    EXPECT_TRUE(back[i].data == files[i].data) << files[i].name;
  }
}

TEST(RoZip, AnEmptyFileAndATimeWithoutADosForm) {
  const Bytes z = build({{"empty", ""}}, 256, 0);  // 1970: before DOS dates begin
  EXPECT_EQ(rd32(z, 14), 0u) << "CRC-32 of nothing";
  EXPECT_EQ(rd32(z, 18), 0u);
  EXPECT_EQ(rd16(z, 10), 0) << "time";
  EXPECT_EQ(rd16(z, 12), 0x21) << "date";
  EXPECT_EQ(z.size(), 30u + 6 + 46 + 6 + 22);
  const std::vector<File> back = extract(z);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].name, "empty");
  EXPECT_EQ(back[0].data, "");
}

TEST(RoZip, DataThatIsNoArchiveOpensEmpty) {
  const Bytes cases[] = {"", "PK", Bytes(64, '\0'), "just some text that is not an archive at all"};
  for (const Bytes& c : cases) {
    SCOPED_TRACE(c);
    std::vector<char> mem(c.begin(), c.end());
    mem.resize(128);
    RoZip zip;
    zip.Open(mem.data(), 128, static_cast<int>(c.size()));
    EXPECT_EQ(zip.m_count, 0);
    EXPECT_EQ(zip.m_size, 0);
    EXPECT_EQ(zip.m_load, 0);
  }
  RoZip none;
  none.Open(nullptr, 100, 100);
  EXPECT_EQ(none.m_count, 0);
  EXPECT_EQ(none.m_max, 0) << "no memory, no capacity";
  EXPECT_EQ(none.Set("abc", 3, 0, "x"), 0);
  EXPECT_EQ(none.Get(nullptr, 0, 0, nullptr, 0), 0);
}

// Damaged archives are walked only within their own bytes: an entry counts when its header,
// its name (1 to 128 bytes holding its zero) and its packed data fit in the size, and Get
// unpacks only from the entry's own packed bytes.
TEST(RoZip, DamagedEntriesAreRefusedWithinTheirBytes) {
  const Bytes one(40, 'x'), two(24, 'y');
  const Bytes good = build({{"one", one}, {"two", two}});
  const std::size_t second = 30 + 4 + 40;
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
    int size;  // -1: the whole archive
    int count;
    std::vector<std::string> extracted;
  } cases[] = {
      {"intact", [](Bytes&) {}, -1, 2, {"one", "two"}},
      {"cut in the second header", [](Bytes&) {}, static_cast<int>(second) + 20, 1, {"one"}},
      {"cut in the second entry's data", [](Bytes&) {}, static_cast<int>(second) + 34 + 10, 1, {"one"}},
      {"second name length 0", [&](Bytes& b) { wr16(b, second + 26, 0); }, -1, 1, {"one"}},
      {"second name length 129", [&](Bytes& b) { wr16(b, second + 26, 129); }, -1, 1, {"one"}},
      {"second name without its zero", [&](Bytes& b) { b[second + 33] = 'X'; }, -1, 1, {"one"}},
      {"second packed size past the end", [&](Bytes& b) { wr32(b, second + 18, 0x7FFFFFF0); }, -1, 1, {"one"}},
      {"second packed size wraps", [&](Bytes& b) { wr32(b, second + 18, 0xFFFFFFF0); }, -1, 1, {"one"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes b = good;
    c.damage(b);
    if (c.size >= 0) b.resize(static_cast<std::size_t>(c.size));
    int count = 0;
    const std::vector<File> back = extract(b, 0, &count);
    EXPECT_EQ(count, c.count);
    std::vector<std::string> names;
    for (const File& f : back) {
      names.push_back(f.name);
      EXPECT_EQ(f.data, f.name == "one" ? one : two);
    }
    EXPECT_EQ(names, c.extracted);
  }

  // An entry whose packed size is too small for its unpacked size: as written, unpacking read
  // on into the next entry's bytes; it fails instead, and the walk stops in its data.
  Bytes b = build({{"runs", Bytes(8, 'r') + Bytes(8, '\0')}, {"next", Bytes(8, '\0')}});
  wr32(b, 18, 9);  // "rrrrrrrr" and a lone 00, its count cut off
  std::vector<char> mem(b.begin(), b.end());
  RoZip zip;
  zip.Open(mem.data(), static_cast<int>(mem.size()), static_cast<int>(mem.size()));
  ASSERT_GE(zip.m_count, 1);
  char out[16];
  EXPECT_EQ(zip.Get(out, 16, 0, nullptr, 0), 0);
}

TEST(RoZip, AddingToAnOpenedArchiveReplacesItsDirectory) {
  const std::vector<File> first = {{"acq.dat", Bytes(128, '\0')}, {"mcr.sys", Bytes("\x01\0\0\0", 4)}};
  const File third = {"mix.dat", Bytes(300, '\0') + "end"};
  const Bytes closed = build(first);
  const Bytes direct = build({first[0], first[1], third});

  // A closed archive: its directory and end record go, the third entry takes their place.
  std::vector<char> mem(closed.begin(), closed.end());
  mem.resize(4096);
  RoZip zip;
  zip.Open(mem.data(), 4096, static_cast<int>(closed.size()));
  ASSERT_EQ(zip.m_count, 2);
  EXPECT_EQ(zip.Set(third.data.data(), static_cast<int>(third.data.size()), 0, third.name.c_str()), 303);
  zip.Close();
  EXPECT_EQ(Bytes(mem.data(), static_cast<std::size_t>(zip.m_size)), direct);

  // Entries without a directory: nothing of theirs is dropped.
  const std::size_t entries = rd32(closed, closed.size() - 6);
  std::vector<char> bare(closed.begin(), closed.begin() + static_cast<long>(entries));
  bare.resize(4096);
  RoZip open;
  open.Open(bare.data(), 4096, static_cast<int>(entries));
  ASSERT_EQ(open.m_count, 2);
  open.Set(third.data.data(), static_cast<int>(third.data.size()), 0, third.name.c_str());
  open.Close();
  EXPECT_EQ(Bytes(bare.data(), static_cast<std::size_t>(open.m_size)), direct);
}

TEST(RoZip, AFullBufferCutsTheArchiveWithinItsCapacity) {
  const File big = {"big.dat", Bytes(200, 'q')};
  for (int max : {20, 40, 100, 236}) {
    SCOPED_TRACE(max);
    std::vector<int> packed;
    const Bytes z = build({big}, max, 0, &packed);
    EXPECT_LE(z.size(), static_cast<std::size_t>(max));
    ASSERT_EQ(packed.size(), 1u);
    EXPECT_LT(packed[0], 200) << "fewer input bytes than given";
    std::vector<char> mem(z.begin(), z.end());
    mem.resize(static_cast<std::size_t>(max));
    RoZip zip;
    zip.Open(mem.data(), max, static_cast<int>(z.size()));
    EXPECT_EQ(zip.m_count, 0) << "the cut entry is not counted";
  }
  // A built archive cut before its Close: Get refuses the cut entry.
  std::vector<char> mem(100);
  RoZip zip;
  zip.Open(mem.data(), 100);
  EXPECT_EQ(zip.Set(big.data.data(), 200, 0, "big.dat"), 100 - 38);
  char out[200];
  EXPECT_EQ(zip.Get(out, 200, 0, nullptr, 0), 0);
  // Read copies up to the capacity.
  char copy[150];
  EXPECT_EQ(zip.Read(copy, 90, 50), 10);
  EXPECT_EQ(zip.Read(copy, 0, 50), 50);
  EXPECT_EQ(Bytes(copy, 4), Bytes("PK\x03\x04", 4));
  EXPECT_EQ(zip.Read(copy, 100, 1), 0);
}

TEST(RoZip, NamesUpTo127Characters) {
  const std::string longest(127, 'n'), tooLong(128, 'n');
  std::vector<char> mem(4096);
  RoZip zip;
  zip.Open(mem.data(), 4096);
  EXPECT_EQ(zip.Set("ab", 2, 0, longest.c_str()), 2);
  EXPECT_EQ(zip.Set("cd", 2, 0, tooLong.c_str()), 0);
  EXPECT_EQ(zip.m_count, 1) << "the long name added nothing";
  zip.Close();
  const std::vector<File> back = extract(Bytes(mem.data(), static_cast<std::size_t>(zip.m_size)));
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].name, longest);
  EXPECT_EQ(back[0].data, "ab");
}

// ---- A character's user directory -----------------------------------------------------------

class RoZipUserDirTest : public fmtest::Fixture {};

TEST_F(RoZipUserDirTest, AUserDirectoryPacksAndRestoresByteIdentical) {
  putNumberSet(root_ + "/host0/data", {datapack::numberTableEntry(0, 0)}, {1});
  const std::string userDir = root_ + "/host0/data/image/tzvm/testUser/";
  // The user files of a character as their owners write them, with zero-rich bodies.
  struct Owner {
    const char* name;
    int length;
  } owners[] = {{"acq.dat", 128}, {"mcr.sys", 4}, {"mix.dat", 1092}, {"aix.dat", 1636}, {"is.dat", 9084}};
  std::vector<std::vector<char>> blocks;
  for (const Owner& o : owners) {
    std::vector<char> b(static_cast<std::size_t>(o.length), '\0');
    for (std::size_t i = 0; i < b.size(); i += 7) b[i] = static_cast<char>(i * 13 + 1);
    blocks.push_back(b);
  }
  bool finished = false;
  run([&](eetest::Scenario&) {
    g_vmFileManager = fmtest::startManager(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HOST, "/data");
    ASSERT_NE(g_vmFileManager, nullptr);
    fmtest::characterId() = 0x11;
    for (std::size_t i = 0; i < std::size(owners); ++i) {
      NuUserData d(1, owners[i].name, blocks[i].data(), owners[i].length, nullptr, nullptr, 1);
      ASSERT_EQ(d.save(), 1);
    }
    // Back up: every file of the directory into one archive.
    std::vector<char> mem(64 * 1024);
    RoZip zip;
    zip.Open(mem.data(), static_cast<int>(mem.size()));
    for (const auto& entry : std::filesystem::directory_iterator(userDir + "11")) {
      const std::string name = entry.path().filename().string();
      const int size = g_vmFileManager->getUserFileSize(name.c_str(), 0);
      ASSERT_GT(size, 0) << name;
      std::vector<char> data(static_cast<std::size_t>(size));
      ASSERT_EQ(g_vmFileManager->readUserFileNow(name.c_str(), data.data(), size, 0, 0), size);
      EXPECT_EQ(zip.Set(data.data(), size, 1234567890, name.c_str()), size);
    }
    zip.Close();
    const int archived = zip.m_size;
    // Restore into another character's directory.
    fmtest::characterId() = 0x12;
    RoZip back;
    back.Open(mem.data(), static_cast<int>(mem.size()), archived);
    EXPECT_EQ(back.m_count, static_cast<int>(std::size(owners)));
    for (int i = 0; i < back.m_count; ++i) {
      char name[128];
      const int size = back.Get(nullptr, 0, i, name, sizeof name);
      std::vector<char> data(static_cast<std::size_t>(size));
      ASSERT_EQ(back.Get(data.data(), size, i, name, sizeof name), size) << name;
      ASSERT_GE(g_vmFileManager->writeUserFileNow(name, data.data(), size, VM_WRITEMODE_TRUNCATE, 0), 0);
    }
    // The restored files load as their owners' blocks.
    for (std::size_t i = 0; i < std::size(owners); ++i) {
      std::vector<char> b(static_cast<std::size_t>(owners[i].length), '\x77');
      NuUserData d(1, owners[i].name, b.data(), owners[i].length, nullptr, nullptr, 1);
      EXPECT_EQ(d.load(0), 1) << owners[i].name;
      EXPECT_EQ(b, blocks[i]) << owners[i].name;
    }
    delete g_vmFileManager;
    g_vmFileManager = nullptr;
    finished = true;
  });
  EXPECT_TRUE(finished);
  for (const Owner& o : owners) {
    const std::string original = get(userDir + "11/" + o.name);
    EXPECT_EQ(original.size(), 24u + static_cast<std::size_t>(o.length)) << o.name;
    EXPECT_TRUE(original == get(userDir + "12/" + o.name)) << o.name;
  }
}

}  // namespace
