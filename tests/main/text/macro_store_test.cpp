// The macro store over a real file manager and user-file archive on a temporary console root:
// a new character's defaults, the set files and their names, the page wraps, the field limits,
// damaged records and files, the page file, and the store without an archive. Files are
// written and compared with the data tools' macro writers.
#include "main/text/macro.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "main/files/file_manager.h"
#include "main/text/strings.h"
#include "tests/main/files/file_manager_fixture.h"
#include "tools/datapack/macros.h"
#include "tools/datapack/string_page.h"
#include "tools/datapack/user_files.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using datapack::MacroRecord;
// The same number names the character's folder in userPath, written there in hexadecimal as "2a",
// so the two have to change together.
constexpr u32 kCharacter = 0x2A;

// Page 9's default-macro texts of the test: two texts for most macros, one for "Pos" (136
// empty ends it), six for "JoinPT" (159-164), and "SoloPlay" cut by a missing 167.
constexpr const char* kDefaultsPage = R"(133: /sea all
134: /sea me
135: /pos
137: /help
138: /help macro
139: /l a
140: /l b
141: /ns
142: /ns2
143: /i1
144: /i2
145: /a1
146: /a2
147: /m1
148: /m2
149: /t1
150: /t2
151: /y1
152: /y2
153: /n1
154: /n2
155: /w1
156: /w2
157: /pa1
158: /pa2
159: /j1
160: /j2
161: /j3
162: /j4
163: /j5
164: /j6
165: /s1
166: /s2
168: /s4
170: /no1
171: /no2
172: /l1
173: /l2
174: /r1
175: /r2
176: /e1
177: /e2
178: /e3
179: /e4
180: /e5
)";

// The defaults the store must build from that page, as records of the data tools.
std::vector<MacroRecord> expectedDefaults() {
  // Slot 4 is left out below on purpose of the data: its record stays blank, and the first test
  // expects an empty name and six empty lines from the store there.
  std::vector<MacroRecord> m(20);
  auto set = [&](int slot, const char* name, std::vector<std::string> lines) {
    m[static_cast<std::size_t>(slot)].name = name;
    for (std::size_t k = 0; k < lines.size(); ++k) m[static_cast<std::size_t>(slot)].lines[k] = lines[k];
  };
  set(0, "Find", {"/sea all", "/sea me"});
  set(1, "Pos", {"/pos"});
  set(2, "Help", {"/help", "/help macro"});
  set(3, "Link", {"/l a", "/l b"});
  set(5, "NameSW", {"/ns", "/ns2"});
  set(6, "InviteSW", {"/i1", "/i2"});
  set(7, "AnonSW", {"/a1", "/a2"});
  set(8, "NoMP", {"/m1", "/m2"});
  set(9, "TP", {"/t1", "/t2"});
  set(10, "Yes", {"/y1", "/y2"});
  set(11, "No", {"/n1", "/n2"});
  set(12, "Wave", {"/w1", "/w2"});
  set(13, "PartyAdd", {"/pa1", "/pa2"});
  set(14, "JoinPT", {"/j1", "/j2", "/j3", "/j4", "/j5", "/j6"});
  set(15, "SoloPlay", {"/s1", "/s2"});
  set(16, "Nominate", {"/no1", "/no2"});
  set(17, "LeftAns", {"/l1", "/l2"});
  set(18, "RightAns", {"/r1", "/r2"});
  set(19, "Entice", {"/e1", "/e2", "/e3", "/e4", "/e5"});
  return m;
}

// Builds a record from its first lines; the ones not given stay empty. No more than six may be
// passed, since the index into the record's lines is not checked here.
MacroRecord record(const char* name, std::vector<std::string> lines = {}) {
  MacroRecord r;
  r.name = name;
  for (std::size_t k = 0; k < lines.size(); ++k) r.lines[k] = lines[k];
  return r;
}

std::vector<std::string> g_warnings;

class MacroStoreTest : public fmtest::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    // Has to be on disk before withStore starts the file manager, which opens "/data" in number
    // mode.
    putNumberSet(root_ + "/host0/data", {datapack::numberTableEntry(0, 0)}, {1});
    fmtest::characterId() = kCharacter;
    g_warnings.clear();
    // The hooks are shared by the whole test program, so the old set is taken before the new one
    // goes in, and TearDown puts it back.
    savedHooks_ = NuUserDataGetHooks();
    NuUserDataHooks h;
    h.debug_mode = [] { return s_debug; };
    h.warning = [](const char* text) { g_warnings.emplace_back(text); };
    NuUserDataSetHooks(h);
    // A debug mode of 16 makes NuMacro::check fill every field with 'x', as the last test shows;
    // zero keeps that fill out of the file comparisons.
    s_debug = 0;
  }
  void TearDown() override {
    NuUserDataSetHooks(savedHooks_);
    // A failed ASSERT inside withStore leaves its lambda before the clean-up at the end, so both
    // globals are cleared again here and the next test starts without them.
    g_vmFileManager = nullptr;
    g_pNuUserDataArchive = nullptr;
    Fixture::TearDown();
  }

  // Runs body with the file manager, page 9 of the test, the archive (unless `archive` is
  // false) and a container made as start-up makes it, then leaves the world (the archive saves
  // every registered file) and takes everything down.
  void withStore(const std::function<void(NuMacroContainer&)>& body, bool archive = true, bool enter = true) {
    // ASSERT returns only from the lambda it stands in. The flag is set on the lambda's last line,
    // so a run that stopped part way is reported here as well.
    bool finished = false;
    run([&](eetest::Scenario&) {
      g_vmFileManager = fmtest::startManager(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HOST, "/data");
      ASSERT_NE(g_vmFileManager, nullptr);
      StringPageInit();
      std::vector<u8> page;
      std::string error;
      ASSERT_TRUE(datapack::buildStringPage(kDefaultsPage, &page, &error)) << error;
      ASSERT_EQ(StringPageLoadImage(9, page.data(), static_cast<u32>(page.size())), 1);
      // Comes after the string page, which holds the default texts, and before Create. With no
      // archive at this point, one warning has been given by the time body runs, which the test
      // without an archive checks.
      if (archive) NuUserDataInit();
      NuMacroContainer* store = NuMacroContainer::Create();
      ASSERT_NE(store, nullptr);
      EXPECT_EQ(NuMacroContainer::Create(), nullptr) << "one container";
      // Stands for entering the world: the files are read into the container here. With `enter`
      // false the body works on a container that has not loaded them. The pointer is tested
      // because `archive` may be false.
      if (enter && g_pNuUserDataArchive) g_pNuUserDataArchive->loadAll();
      body(*store);
      // Saving needs the container still alive, and the tests compare the files only after
      // withStore returns. What follows takes things down in the reverse of the order they were
      // made: container, archive, string pages, file manager.
      if (g_pNuUserDataArchive) g_pNuUserDataArchive->saveAll();
      NuMacroContainer::Destroy(store);
      EXPECT_EQ(NuMacroContainer::s_oneContainer, nullptr);
      NuUserDataUninit();
      StringPageDestroyAll();
      delete g_vmFileManager;
      g_vmFileManager = nullptr;
      finished = true;
    });
    EXPECT_TRUE(finished);
  }

  std::string userPath(const std::string& name) { return root_ + "/host0/data/image/tzvm/testUser/2a/" + name; }
  Bytes file(const std::string& name) {
    const std::string s = get(userPath(name));
    return Bytes(s.begin(), s.end());
  }
  bool exists(const std::string& name) { return std::filesystem::exists(userPath(name)); }
  void putFile(const std::string& name, const Bytes& bytes) { putBytes(userPath(name), bytes); }

  static inline int s_debug = 0;
  NuUserDataHooks savedHooks_;
};

// Turns the null that getName gives for an unnamed macro into "", so that it compares equal to a
// blank record's name. Tests that must see the null itself call getName directly.
std::string nameOf(NuMacroContainer& c, int i) {
  const char* n = c.getName(i);
  return n ? n : "";
}

// ---- A new character ------------------------------------------------------------------------

TEST_F(MacroStoreTest, ANewCharacterGetsTheDefaultsOfSetOneOnPageZeroAndTheyAreSaved) {
  withStore([&](NuMacroContainer& c) {
    EXPECT_EQ(c.m_currentPage, 0);
    const std::vector<MacroRecord> want = expectedDefaults();
    for (int i = 0; i < 20; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(nameOf(c, i), want[static_cast<std::size_t>(i)].name);
      for (int k = 0; k < 6; ++k) EXPECT_STREQ(c.getLine(i, k), want[static_cast<std::size_t>(i)].lines[static_cast<std::size_t>(k)].c_str());
    }
    // Sets 2 to 10 are empty (each read and left as the first save of it).
    c.setPage(2);
    // Two pages share a set, so page 2 belongs to set 2, which had no file and gets no defaults.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(c.getName(i), nullptr);
    c.setPage(0);
    EXPECT_EQ(nameOf(c, 0), "Find") << "set 1 came back from its file";
  });
  EXPECT_EQ(file("mcr.dat"), datapack::macroSetFile(expectedDefaults())) << "records with zero heads, version 1";
  // The file number is the page halved: 2 / 2 = 1. Set 1 is the exception and has no number in its
  // name.
  EXPECT_EQ(file("mcr1.dat"), datapack::macroSetFile({}));
  EXPECT_EQ(file("mcr.sys"), datapack::macroPageFile(0));
  EXPECT_TRUE(g_warnings.empty());
}

// ---- Set files --------------------------------------------------------------------------------

TEST_F(MacroStoreTest, EachSetHasItsFileAndAChangeSavesTheSetLeft) {
  putFile("mcr.sys", datapack::macroPageFile(0));
  putFile("mcr.dat", datapack::macroSetFile({record("one", {"/say 1"})}));
  putFile("mcr4.dat", datapack::macroSetFile({record("five", {"/say 5"})}));
  putFile("mcr9.dat", datapack::macroSetFile({record("ten")}));
  withStore([&](NuMacroContainer& c) {
    EXPECT_EQ(nameOf(c, 0), "one");
    // Changes the macro in memory; the move to page 8 below leaves set 1 and so writes it to
    // mcr.dat.
    ASSERT_EQ(c.setLine(0, 1, "/wait 2"), 1);
    EXPECT_EQ(c.setPage(8), 8);
    EXPECT_EQ(nameOf(c, 0), "five") << "set 5 is mcr4.dat";
    ASSERT_EQ(c.setName(3, "edited"), 1);
    EXPECT_EQ(c.setPage(19), 19);
    EXPECT_EQ(nameOf(c, 0), "ten") << "pages 18 and 19 are set 10, mcr9.dat";
    // Page 1 is the second page of set 1, so this reads mcr.dat again and shows whether the line
    // set before survived the trip.
    EXPECT_EQ(c.setPage(1), 1);
    EXPECT_STREQ(c.getLine(0, 1), "/wait 2") << "set 1 was saved when it was left";
    EXPECT_EQ(c.setPage(18), 18);
  });
  // The two empty records hold slots 1 and 2, which puts "edited" in slot 3, where setName wrote
  // it.
  EXPECT_EQ(file("mcr4.dat"), datapack::macroSetFile({record("five", {"/say 5"}), {}, {}, record("edited")}));
  EXPECT_EQ(file("mcr.dat"), datapack::macroSetFile({record("one", {"/say 1", "/wait 2"})}));
  EXPECT_EQ(file("mcr.sys"), datapack::macroPageFile(18)) << "the page of the last change";
  EXPECT_FALSE(exists("mcr0.dat"));
}

// A page just outside 0 to 19 wraps once: -2 gives 18 and 25 gives 5. One further off goes to page
// 0: 45 gives 0, where a remainder by 20 would have given 5.
TEST_F(MacroStoreTest, PageChangesWrapAsSpecified) {
  struct Case {
    int from;
    char op;  // s set, i increment, d decrement
    int arg, want;
  } cases[] = {
      {0, 's', -2, 18}, {0, 's', 25, 5}, {0, 's', 45, 0}, {6, 's', 20, 0}, {18, 'i', 2, 0},
      {0, 'd', 2, 18},  {4, 'd', 2, 2},  {16, 'i', 2, 18}, {2, 's', 19, 19},
  };
  withStore([&](NuMacroContainer& c) {
    for (const Case& k : cases) {
      SCOPED_TRACE(std::to_string(k.from) + k.op + std::to_string(k.arg));
      // Puts each case on its own starting page, whatever page the case before it ended on.
      c.setPage(k.from);
      const int got = k.op == 's' ? c.setPage(k.arg) : k.op == 'i' ? c.incrementPage(k.arg) : c.decrementPage(k.arg);
      EXPECT_EQ(got, k.want);
      EXPECT_EQ(c.m_currentPage, k.want);
    }
  });
}

// ---- Limits -----------------------------------------------------------------------------------

TEST_F(MacroStoreTest, LinesAndNamesKeepTheirLimits) {
  // Each pair is the longest text accepted and one byte more: 60 and 61 for a line, 8 and 9 for a
  // name. The fields have one further byte for the terminator.
  const std::string line60(60, 'a'), line61(61, 'b'), name8(8, 'n'), name9(9, 'm');
  withStore(
      [&](NuMacroContainer& c) {
        struct Case {
          const char* what;
          int macro, line;
          const char* text;
          int want;
        } lines[] = {
            {"60 bytes", 3, 2, line60.c_str(), 1}, {"61 bytes", 3, 2, line61.c_str(), -1}, {"null", 3, 2, nullptr, -1},
            {"macro 20", 20, 0, "x", -1},         {"macro -1", -1, 0, "x", -1},           {"line 6", 3, 6, "x", -1},
        };
        for (const auto& k : lines) {
          SCOPED_TRACE(k.what);
          EXPECT_EQ(c.setLine(k.macro, k.line, k.text), k.want);
        }
        // Depends on the order of the cases: the 60 bytes go in first, then the long text and the
        // null are refused for the same line.
        EXPECT_EQ(std::string(c.getLine(3, 2)), line60) << "a refused line leaves the one before";
        EXPECT_EQ(c.getLine(20, 0), nullptr);
        EXPECT_EQ(c.getLine(0, -1), nullptr);
        EXPECT_EQ(c.setName(5, name8.c_str()), 1);
        EXPECT_EQ(c.setName(5, name9.c_str()), -1);
        EXPECT_EQ(nameOf(c, 5), name8);
        EXPECT_EQ(c.setName(20, "x"), -1);
        EXPECT_EQ(c.setName(5, ""), 1);
        EXPECT_EQ(c.getName(5), nullptr) << "an empty name reads as none";
        EXPECT_EQ(c.getName(-1), nullptr);
      },
      true, false);
}

// ---- Damaged files ----------------------------------------------------------------------------

TEST_F(MacroStoreTest, AnUnterminatedFieldClearsOnlyItsMacroAndHeadsAreNeverTaken) {
  std::vector<MacroRecord> set(20);
  for (int i = 0; i < 20; ++i) set[static_cast<std::size_t>(i)] = record(("m" + std::to_string(i)).c_str(), {"/say " + std::to_string(i)});
  set[3].name = "ABCDEFGHI";          // nine bytes: no terminator in the field
  set[7].lines[5] = std::string(61, 'z');  // a line without one
  // Marks every head with a value that would show up in the saved file if the store carried heads
  // over.
  for (auto& r : set) r.head.fill(0xEE);
  putFile("mcr.sys", datapack::macroPageFile(2));
  putFile("mcr1.dat", datapack::macroSetFile(set));
  withStore([&](NuMacroContainer& c) {
    EXPECT_EQ(c.m_currentPage, 2);
    for (int i = 0; i < 20; ++i) {
      SCOPED_TRACE(i);
      if (i == 3 || i == 7) {
        // One bad field costs the whole macro: the name of 7 and the first line of 3 were well
        // formed, yet both read as empty.
        EXPECT_EQ(c.getName(i), nullptr);
        for (int k = 0; k < 6; ++k) EXPECT_STREQ(c.getLine(i, k), "");
      } else {
        EXPECT_EQ(nameOf(c, i), "m" + std::to_string(i));
      }
    }
  });
  // Saved back: the two cleared, every head zero.
  std::vector<MacroRecord> want = set;
  for (auto& r : want) r.head.fill(0);
  want[3] = {};
  want[7] = {};
  EXPECT_EQ(file("mcr1.dat"), datapack::macroSetFile(want));
}

TEST_F(MacroStoreTest, ADamagedSetOneGetsTheDefaultsAndAnyOtherSetComesUpEmpty) {
  Bytes one = datapack::macroSetFile({record("mine", {"/say mine"})});
  // The body begins after a 24-byte header, so this flips one bit in the body's byte 20 and leaves
  // the header as it was.
  one[24 + 20] ^= 0x01;  // the digest no longer matches
  Bytes two = datapack::macroSetFile({record("other")});
  two[30] ^= 0x40;
  putFile("mcr.dat", one);
  putFile("mcr1.dat", two);
  withStore([&](NuMacroContainer& c) {
    EXPECT_EQ(nameOf(c, 0), "Find") << "replaced by the defaults, not merely cleared";
    EXPECT_EQ(nameOf(c, 19), "Entice");
    c.setPage(2);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(c.getName(i), nullptr);
  });
  EXPECT_EQ(file("mcr.dat"), datapack::macroSetFile(expectedDefaults()));
  EXPECT_FALSE(g_warnings.empty()) << "the user files' checksum warning";
}

TEST_F(MacroStoreTest, APageFileOutsideThePagesLoadsSetOneOnPageZero) {
  // A stored page is not wrapped as setPage wraps its argument: 33 counts as no page at all, and
  // page 0 is used.
  putFile("mcr.sys", datapack::macroPageFile(33));
  putFile("mcr.dat", datapack::macroSetFile({record("one")}));
  putFile("mcr1.dat", datapack::macroSetFile({record("two")}));
  withStore([&](NuMacroContainer& c) {
    EXPECT_EQ(c.m_currentPage, 0);
    EXPECT_EQ(nameOf(c, 0), "one");
  });
  EXPECT_EQ(file("mcr.sys"), datapack::macroPageFile(0)) << "the page agrees with the set saved";
}

TEST_F(MacroStoreTest, ReadersTakeOnlyBodiesOfTheirSize) {
  withStore(
      [&](NuMacroContainer& c) {
        const Bytes body = datapack::macroSetBody({record("a")});
        EXPECT_EQ(c.readSet(body.data(), body.size()), 1);
        EXPECT_EQ(nameOf(c, 0), "a");
        // The failed read also drops the "a" loaded just before, so a caller cannot go on with the
        // old macros after a 0.
        EXPECT_EQ(c.readSet(body.data(), body.size() - 1), 0);
        EXPECT_EQ(c.getName(0), nullptr) << "a short body counts as not loaded";
        // Both the value and the size must fit: 19 is the last page taken, -2 is refused though
        // setPage would wrap it to 18, and a good 4 is refused at 3 or 5 bytes.
        struct Case {
          std::int32_t stored;
          std::size_t size;
          int want;
        } pages[] = {{4, 4, 4}, {19, 4, 19}, {20, 4, -1}, {-2, 4, -1}, {1000, 4, -1}, {4, 5, -1}, {4, 3, -1}};
        for (const Case& k : pages) {
          SCOPED_TRACE(k.stored);
          const Bytes f = datapack::macroPageFile(k.stored);
          Bytes body(f.begin() + 24, f.end());
          // Gives the buffer a fifth byte, so the case of size 5 stays inside it.
          body.resize(5, 0);
          EXPECT_EQ(NuMacroContainer::readPage(body.data(), k.size), k.want);
        }
      },
      true, false);
}

// ---- Without an archive, and the fill test ----------------------------------------------------

TEST_F(MacroStoreTest, WithoutAnArchivePageChangesKeepTheMacrosInMemory) {
  withStore(
      [&](NuMacroContainer& c) {
        EXPECT_EQ(g_warnings, std::vector<std::string>{"User Data module not initialized.\n"});
        ASSERT_EQ(c.setName(0, "kept"), 1);
        EXPECT_EQ(c.setPage(4), 4);
        // Page 4 is in set 3, but with no file to load from, the macros of set 1 stay in place
        // instead of being cleared.
        EXPECT_EQ(nameOf(c, 0), "kept");
      },
      false);
  // Neither the set left, mcr.dat, nor the one entered, mcr2.dat (4 / 2 = 2), is written.
  EXPECT_FALSE(exists("mcr.dat"));
  EXPECT_FALSE(exists("mcr2.dat"));
}

TEST(MacroRecord, TheFillTestFillsEveryFieldAndCopiesStopAtTerminators) {
  // This test does not use the fixture, so it saves the hooks and puts them back itself.
  const NuUserDataHooks saved = NuUserDataGetHooks();
  NuUserDataHooks h;
  h.debug_mode = [] { return 16; };
  NuUserDataSetHooks(h);
  NuMacro m;
  EXPECT_EQ(m.check(), 1);
  // The string is built up to the terminator, so a match also shows that the fill stopped at 8
  // bytes and left the ninth as zero.
  EXPECT_EQ(std::string(m.m_name), std::string(8, 'x'));
  for (const auto& line : m.m_string) EXPECT_EQ(std::string(line), std::string(60, 'x'));
  NuUserDataSetHooks(saved);

  // operator= copies strings: bytes after a terminator do not travel.
  NuMacro a, b;
  std::memcpy(a.m_name, "ab\0zz", 5);
  std::memcpy(a.m_string[2], "hi\0junk", 7);
  b = a;
  // Compares past the terminator, which a string comparison would not: the "zz" in bytes 3 and 4
  // of the source must be zeros in the copy.
  EXPECT_EQ(std::memcmp(b.m_name, "ab\0\0\0", 5), 0);
  EXPECT_EQ(std::memcmp(b.m_string[2], "hi\0\0\0\0\0", 7), 0);
}

}  // namespace
