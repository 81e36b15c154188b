// The menus' shared services: the record descrambling against the datapack writer, the
// record index, the status-effect test, named resources, and the paged record cache over the
// file worker.
#include <cstring>
#include <string>
#include <vector>

#include "main/ui/ob_com.h"
#include "main/render/icon.h"
#include "tests/main/core/res_fixture.h"
#include "tests/main/files/file_manager_fixture.h"
#include "tools/datapack/file_tables.h"
#include "tools/datapack/icon.h"
#include "tools/datapack/menu_records.h"
#include "tools/datapack/ysh.h"
#include "main/render/menu_shape.h"

namespace {

using Bytes = std::vector<u8>;

// ---- Descrambling ------------------------------------------------------------------------

TEST(ObComDecodeTest, UndoesTheWriterAndKnownBytes) {
  // Worked by hand: 0x00 ^ 0xA7 = 0xA7, rotated left by 3: 0x3D; 0x41 ^ 0xE2 = 0xA3: 0x1D.
  Bytes known = {0x00, 0x41};
  datapack::scrambleMenuBytes(known.data(), known.size());
  EXPECT_EQ(known, (Bytes{0x3D, 0x1D}));
  DecodeDUDATA(known.data(), static_cast<int>(known.size()));
  EXPECT_EQ(known, (Bytes{0x00, 0x41}));

  for (int length : {1, 7, 256, 508, 1020}) {
    Bytes plain(static_cast<std::size_t>(length) + 8);
    for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<u8>(i * 37 + 11);
    Bytes data = plain;
    datapack::scrambleMenuBytes(data.data(), static_cast<std::size_t>(length));
    EXPECT_NE(Bytes(data.begin(), data.begin() + length), Bytes(plain.begin(), plain.begin() + length))
        << length;
    DecodeDUDATA(data.data(), length);
    EXPECT_EQ(data, plain) << length;  // and the bytes past `length` untouched
  }

  // The scrambled part of a record: the first min(size, 512) - 4 bytes; the writer agrees.
  struct Case {
    int size, scrambled;
  };
  for (Case c : {Case{3072, 508}, Case{1024, 508}, Case{512, 508}, Case{100, 96}, Case{4, 0}, Case{1, 0}}) {
    EXPECT_EQ(ObComScrambledLength(c.size), c.scrambled) << c.size;
    EXPECT_EQ(datapack::menuScrambledLength(static_cast<std::size_t>(c.size)),
              static_cast<std::size_t>(c.scrambled)) << c.size;
  }
}

// ---- Record index ------------------------------------------------------------------------

constexpr int kIndexN = 16;

struct Index {
  u8 bits[kIndexN / 8 + 1] = {};  // one canary byte after the set
  u16 list[kIndexN + 1] = {};     // one canary entry after the list
  int count = 0;
};
Index indexOf(const std::vector<u16>& ids) {
  Index x;
  for (u16 id : ids) {
    x.bits[id / 8] |= static_cast<u8>(1u << (id % 8));
    x.list[x.count++] = id;
  }
  return x;
}
std::vector<u16> listed(const Index& x) { return std::vector<u16>(x.list, x.list + kIndexN); }
std::vector<u16> padded(std::vector<u16> ids) {
  ids.resize(kIndexN, 0);
  return ids;
}

TEST(ObComIndexTest, MakeIndexFollowsTheNewBits) {
  struct Case {
    const char* name;
    std::vector<u16> before, wanted, after;
  };
  const Case cases[] = {
      {"the same bits change nothing", {9, 3, 1}, {1, 3, 9}, {9, 3, 1}},
      {"new ids join the end in ascending order", {9, 3}, {12, 3, 5, 9, 2}, {9, 3, 2, 5, 12}},
      {"a removal moves the later entries up", {4, 7, 2, 11}, {4, 2, 11}, {4, 2, 11}},
      {"removals and additions in one call", {5, 1, 8}, {8, 10, 1}, {1, 8, 10}},
      {"id 0 is never entered", {}, {0, 6}, {6}},
      {"everything removed", {15, 1}, {}, {}},
      {"the last id of the range", {}, {15}, {15}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Index x = indexOf(c.before);
    x.list[kIndexN] = 0xBEEF;
    x.bits[kIndexN / 8] = 0xA5;
    Index want = indexOf(c.wanted);
    const int count = ObComMakeIndex(want.bits, x.bits, x.list, x.count, kIndexN);
    EXPECT_EQ(count, static_cast<int>(c.after.size()));
    EXPECT_EQ(listed(x), padded(c.after));
    Index expect = indexOf(c.after);
    EXPECT_EQ(std::memcmp(x.bits, expect.bits, kIndexN / 8), 0);
    EXPECT_EQ(x.list[kIndexN], 0xBEEF);
    EXPECT_EQ(x.bits[kIndexN / 8], 0xA5);
  }

  // Without new bits the index is left as it is and the count handed back.
  Index x = indexOf({3, 4});
  EXPECT_EQ(ObComMakeIndex(nullptr, x.bits, x.list, 7, kIndexN), 7);
  EXPECT_EQ(listed(x), padded({3, 4}));

  // Clearing covers n / 8 bytes and n entries, no more.
  x.list[kIndexN] = 0xBEEF;
  x.bits[kIndexN / 8] = 0xA5;
  ObComInitIndex(x.bits, x.list, kIndexN);
  EXPECT_EQ(listed(x), padded({}));
  EXPECT_EQ(x.bits[0] | x.bits[1], 0);
  EXPECT_EQ(x.list[kIndexN], 0xBEEF);
  EXPECT_EQ(x.bits[kIndexN / 8], 0xA5);
}

// ---- Status effects ----------------------------------------------------------------------

TEST(ObComStatusTest, AnswersFromTheHandedOverList) {
  u16 status[kObComStatusNum];
  for (u16& s : status) s = 0xFFFF;
  status[0] = 2;
  status[31] = 48;
  ObComSetStatusList(nullptr);
  EXPECT_EQ(ObComCheckBuffStatus(48), 0);  // no list yet: nothing carried
  ObComSetStatusList(status);
  struct Case {
    u16 id;
    char carried;
  };
  for (Case c : {Case{2, 1}, Case{48, 1}, Case{7, 0}, Case{0, 0}})
    EXPECT_EQ(ObComCheckBuffStatus(c.id), c.carried) << c.id;
  ObComSetStatusList(nullptr);
}

// ---- Named resources ---------------------------------------------------------------------

Bytes named(const std::string& name, std::size_t size) {
  Bytes b(name.begin(), name.end());
  b.resize(size, 0);
  return b;
}

TEST(ObComResourceTest, TakesTheFirstWholeNameOfTheType) {
  eetest::Scenario s;
  s.run([] {
    QeInitHeaps();
    restest::resetResources();
    datapack::ResourceImage img;
    img.dir(datapack::resName("menu"));
    img.chunk(QeResourceTypes::Mbp, datapack::resName("a"), named("menu    comyn", 32));
    // The name fills the whole resource: no zero byte follows inside it.
    img.chunk(QeResourceTypes::Mbp, datapack::resName("b"), named("menu    dbaccwin", 16));
    img.chunk(QeResourceTypes::Mhb, datapack::resName("c"), named("menu    query", 32));
    img.chunk(QeResourceTypes::Mbp, datapack::resName("d"), named("menu    ok", 32));
    img.chunk(QeResourceTypes::Mbp, datapack::resName("e"), named("menu    ok", 48));
    img.end();
    ASSERT_NE(restest::open(img), nullptr);

    char comyn[] = "menu    comyn", dbacc[] = "menu    dbaccwin", query[] = "menu    query",
         ok[] = "menu    ok", prefix[] = "menu    com";
    char* names[] = {comyn, dbacc, query, ok, prefix, nullptr};
    void* out[5];
    for (void*& p : out) p = &out;
    EXPECT_EQ(ObComGetResource(names, out, QeResourceTypes::Mbp), 2);
    QeResource* first = FindResourceNext(nullptr, QeResourceTypes::Mbp, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(out[0], first->GetData());
    EXPECT_EQ(out[1], nullptr);
    EXPECT_EQ(out[2], nullptr);  // of another type
    QeResource* d = FindResourceNext(nullptr, QeResourceTypes::Mbp, datapack::resName("d"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(out[3], d->GetData());  // the first of two
    EXPECT_EQ(out[4], nullptr);
    restest::resetResources();
  });
}

TEST(ObComShapeTest, NamesTheShapeFilesOfTheLoadedShapeResources) {
  eetest::Scenario s;
  s.run([] {
    QeInitHeaps();
    restest::resetResources();
    QeMenuShapeInstall();
    datapack::ResourceImage img;
    img.dir(datapack::resName("menu"), kResFileShape);
    for (const char* n : {"menu    windowps", "menu    keytops "}) {
      datapack::YshFile f;
      f.name = n;
      img.chunk(QeResourceTypes::Ysh, datapack::resName(n + 8), datapack::yshChunk(f));
    }
    img.end();
    ASSERT_NE(restest::open(img), nullptr);
    char window[] = "menu    windowps", keys[] = "menu    keytops ", none[] = "menu    nothere ";
    char* names[] = {keys, none, window, nullptr};
    QeMenuShapeFile* out[3] = {};
    ObComGetShapeTbl(names, out);
    for (int i : {0, 2}) {
      ASSERT_NE(out[i], nullptr) << i;
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(out[i]->Name()), 16), names[i]);
    }
    EXPECT_EQ(out[1], nullptr);
    restest::resetResources();
  });
}

// ---- The record cache --------------------------------------------------------------------

constexpr int kFileMenu = 2, kFileIcons = 3;

std::string text(const Bytes& b, std::size_t n) {
  std::string s(reinterpret_cast<const char*>(b.data()), n);
  return s.substr(0, s.find('\0'));
}

class ObComCacheTest : public fmtest::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    data_ = root_ + "/host0/data";
    for (int i = 0; i < 4; ++i) entries_.push_back(datapack::numberTableEntry(0, i));
    putNumberSet(data_, entries_, std::vector<u8>(entries_.size(), 1));
  }
  void TearDown() override {
    g_vmFileManager = nullptr;
    QeIcon::head = nullptr;
    QeIcon::total = 0;
    Fixture::TearDown();
  }
  void putFile(int no, const Bytes& bytes) { putBytes(data_ + datapack::numberPath(entries_[no], 1), bytes); }
  // Records "record <k>" of 1024 bytes.
  static Bytes menuRecords(int n) {
    std::vector<datapack::MenuRecord> r;
    for (int k = 0; k < n; ++k) {
      std::string t = "record " + std::to_string(k);
      r.push_back({Bytes(t.begin(), t.end()), {}});
    }
    return datapack::writeMenuRecords(r, 1024);
  }
  bool start() {
    g_vmFileManager = fmtest::startManager(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HOST, "/data");
    return g_vmFileManager != nullptr;
  }
  void stop() {
    delete g_vmFileManager;
    g_vmFileManager = nullptr;
  }
  // The owner's frame: the calculation step, then the worker's turn.
  static void frame(ObComDataBuf& c) {
    c.Exec();
    Sleep(16);
  }
  static std::string shown(ObComDataBuf& c, int no, QeIcon** icon = nullptr) {
    const void* p = c.GetData(no, icon);
    return p ? text(Bytes(static_cast<const u8*>(p), static_cast<const u8*>(p) + 32), 32) : "";
  }

  std::string data_;
  std::vector<u16> entries_;
};

TEST_F(ObComCacheTest, OneRequestPerRecordPerFrameAndTheRecordArrivesPlain) {
  putFile(kFileMenu, menuRecords(8));
  run([&](eetest::Scenario&) {
    ASSERT_TRUE(start());
    ObComDataBuf c;
    c.Init(kFileMenu, 1024, 4, -1);
    c.Open();
    EXPECT_EQ(c.GetData(5, nullptr), nullptr);
    c.Request(5);
    c.Request(6);
    c.GetData(5, nullptr);
    EXPECT_EQ(c.m_cnt, 2);
    EXPECT_EQ(std::vector<s32>(c.m_pReq, c.m_pReq + 4), (std::vector<s32>{5, 6, -1, -1}));
    // The list holds as many requests as there are slots.
    for (int no : {7, 1, 3}) c.Request(no);
    EXPECT_EQ(c.m_cnt, 4);
    EXPECT_EQ(c.ReqSearch(3, 4), -1);
    EXPECT_EQ(c.ReqSearch(1, 4), 3);

    // Each frame starts one read and takes in what arrived; both come plain.
    std::vector<int> framesTo5, framesTo6;
    for (int f = 1; f <= 4; ++f) {
      frame(c);
      if (shown(c, 5) == "record 5") framesTo5.push_back(f);
      if (shown(c, 6) == "record 6") framesTo6.push_back(f);
    }
    EXPECT_EQ(framesTo5, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(framesTo6, (std::vector<int>{3, 4}));
    // The requests of the frame start afresh at entry 0.
    EXPECT_EQ(c.m_cnt, 2);
    EXPECT_EQ(c.m_pReq[0], 5);
    EXPECT_EQ(c.m_pReq[1], 6);
    stop();
  });
}

TEST_F(ObComCacheTest, OneSlotAlternatesAndNoReadStartsWhileOneIsUnderWay) {
  putFile(kFileMenu, menuRecords(4));
  run([&](eetest::Scenario&) {
    ASSERT_TRUE(start());
    ObComDataBuf c;
    c.Init(kFileMenu, 1024, 1, -1);
    c.Open();
    std::vector<int> held;
    for (int f = 0; f < 6; ++f) {
      c.GetData(f % 2 ? 2 : 1, nullptr);
      frame(c);
      held.push_back(c.m_pNo[0]);
    }
    EXPECT_EQ(held, (std::vector<int>{1, 2, 1, 2, 1, 2}));

    // With the worker held the read stays under way: asking for another starts nothing.
    ASSERT_EQ(g_vmFileManager->fileThreadStop(), 1);
    c.GetData(1, nullptr);
    c.Exec();  // record 2 arrived: slot taken for record 1, whose read now waits
    for (int f = 0; f < 4; ++f) {
      c.GetData(3, nullptr);
      c.Exec();
      EXPECT_EQ(c.m_pNo[0], 1);
      EXPECT_EQ(c.m_pSts[0], ObComDataBuf::kStsReading);
    }
    ASSERT_EQ(g_vmFileManager->fileThreadResume(), 1);
    Sleep(16);
    EXPECT_EQ(shown(c, 1), "");  // arrived, taken in by the next step
    c.Exec();
    EXPECT_EQ(shown(c, 1), "record 1");
    stop();
  });
}

TEST_F(ObComCacheTest, RecordsWithoutTheMarkerOrUnreadNeverBecomeReadyAndStopNothing) {
  // Record 1 ends in 0x00, record 2 in 0x01 (the in-progress value), record 3 in 0xFE;
  // record 9 lies past the file's end.
  Bytes file = menuRecords(5);
  file[2 * 1024 - 1] = 0x00;
  file[3 * 1024 - 1] = 0x01;
  file[4 * 1024 - 1] = 0xFE;
  putFile(kFileMenu, file);
  run([&](eetest::Scenario&) {
    ASSERT_TRUE(start());
    for (int bad : {1, 2, 3, 9}) {
      SCOPED_TRACE(bad);
      ObComDataBuf c;
      c.Init(kFileMenu, 1024, 1, -1);
      c.Open();
      for (int f = 0; f < 6; ++f) {
        EXPECT_EQ(c.GetData(bad, nullptr), nullptr);
        frame(c);
      }
      // The next record still gets its read, and arrives.
      for (int f = 0; f < 3; ++f) {
        c.GetData(4, nullptr);
        frame(c);
      }
      EXPECT_EQ(shown(c, 4), "record 4");
    }
    stop();
  });
}

TEST_F(ObComCacheTest, IconsAreBuiltOnceWithinTheRecordAndRebuiltAfterClosing) {
  const Bytes icon = datapack::iconMtxData(datapack::iconTexture("icon/a", 8, 8, 0x80402010u));
  ASSERT_LT(icon.size(), 3072u - 517u);
  std::vector<datapack::MenuRecord> r;
  for (int k = 0; k < 4; ++k) {
    std::string t = "effect " + std::to_string(k);
    r.push_back({Bytes(t.begin(), t.end()), icon});
  }
  Bytes file = datapack::writeMenuRecords(r, 3072, 512);
  // Byte counts of records 1 to 3: up to the record's end, one past it, far past it.
  auto count = [&](int k, u32 n) {
    for (int b = 0; b < 4; ++b) file[static_cast<std::size_t>(k) * 3072 + 512 + b] = static_cast<u8>(n >> (8 * b));
  };
  count(1, 3072 - 516);
  count(2, 3072 - 515);
  count(3, 0xFFFFFFFFu);
  putFile(kFileIcons, file);
  run([&](eetest::Scenario&) {
    ASSERT_TRUE(start());
    ObComDataBuf c;
    c.Init(kFileIcons, 3072, 32, 512);
    c.Open();
    auto ask = [&] {
      for (int k = 0; k < 4; ++k) c.GetData(k, nullptr);
    };
    for (int f = 0; f < 6; ++f) {
      ask();
      frame(c);
    }
    QeIcon* icons[4];
    for (int k = 0; k < 4; ++k) EXPECT_EQ(shown(c, k, &icons[k]), "effect " + std::to_string(k)) << k;
    ASSERT_NE(icons[0], nullptr);
    EXPECT_EQ(icons[0]->icon_no, 0);
    ASSERT_NE(icons[1], nullptr);
    EXPECT_EQ(icons[1]->icon_no, 1);
    EXPECT_EQ(icons[2], nullptr);
    EXPECT_EQ(icons[3], nullptr);
    EXPECT_EQ(QeIcon::total, 2);
    frame(c);
    QeIcon* again = nullptr;
    shown(c, 0, &again);
    EXPECT_EQ(again, icons[0]);
    EXPECT_EQ(QeIcon::total, 2);

    // Closing drops the icons and keeps the records; the next step after opening builds
    // them anew, and the records stay plain (descrambled once).
    c.Close();
    EXPECT_EQ(QeIcon::total, 0);
    for (int k = 0; k < 32; ++k) EXPECT_EQ(c.m_pIcon[k], nullptr);
    c.Open();
    ask();
    frame(c);
    EXPECT_EQ(shown(c, 0, &again), "effect 0");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->icon_no, 0);
    EXPECT_EQ(QeIcon::total, 2);
    stop();
  });
}

TEST_F(ObComCacheTest, ACacheWithoutItsMemoryStaysEmpty) {
  putFile(kFileMenu, menuRecords(2));
  run([&](eetest::Scenario&) {
    ASSERT_TRUE(start());
    struct Case {
      int dataSize, bufferCnt;
    };
    for (Case k : {Case{0x7FFFFFF0 / 2, 2}, Case{1 << 20, 1 << 12}, Case{0, 4}, Case{1024, 0}}) {
      SCOPED_TRACE(k.dataSize);
      ObComDataBuf c;
      c.Init(kFileMenu, k.dataSize, k.bufferCnt, -1);
      c.Open();
      EXPECT_EQ(c.m_bufferCnt, 0);
      for (int f = 0; f < 3; ++f) {
        EXPECT_EQ(c.GetData(0, nullptr), nullptr);
        frame(c);
      }
    }
    stop();
  });
}

}  // namespace
