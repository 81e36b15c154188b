// Window layouts and help records, built with the datapack writer: where a button's texts lie
// with and without a command, a frame whose texts end before its recLen, the cursor from the
// kind-6 reference, the English shape file ids, the jump targets and commands by button
// number, damaged records refused with a log line, and the store over loaded resources with the
// help texts of either language.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "console/ee/ee.h"
#include "main/core/core.h"
#include "main/core/resource.h"
#include "main/ui/du_menu_data.h"
#include "tests/main/ui/heap_fixture.h"
#include "tests/main/ui/loaded_chunks.h"
#include "tools/datapack/menu_layout.h"
#include "tools/datapack/resource_image.h"

namespace du_menu_data_test {

using uitest::logged;
// The tests that read records run their bodies through this; MenuLayoutWriter, which uses the
// writer alone, does not. The log lines that a body looks for are the ones read back with
// logged().
void onHeap(const std::function<void()>& body) { uitest::onElementHeapLogged(body); }

// An id is 16 characters, two fields of 8 padded with spaces, so this one reads "menu    equip
// ". The look-ups compare with the padded form, so a name typed without its trailing spaces finds
// nothing.
const std::string kEquip = datapack::menuId("menu", "equip");
const std::string kFrames = datapack::menuId("menu", "frames");
const std::string kKeyTop = datapack::menuId("menu", "key1top");

// A layout the writer refuses fails the test here with the writer's own reason. The expectation
// does not stop the test, so whatever bytes were written are still returned.
std::vector<u8> layoutBytes(const datapack::MenuLayout& l) {
  std::vector<u8> b;
  std::string error;
  EXPECT_TRUE(datapack::writeMenuLayout(l, &b, &error)) << error;
  return b;
}

// Works as layoutBytes does, for help records: a refusal by the writer is reported as a failure
// and the test carries on.
std::vector<u8> helpBytes(const datapack::MenuHelp& h) {
  std::vector<u8> b;
  std::string error;
  EXPECT_TRUE(datapack::writeMenuHelp(h, &b, &error)) << error;
  return b;
}

// A window of two buttons side by side with a cursor and a command on the second.
datapack::MenuLayout twoButtons() {
  // With its default sizes this layout takes 222 bytes: 32 before the frame, 89 for the frame, 56
  // for button 1 and 45 for button 2. The byte offsets and cuts used in the tests below rest on
  // these sizes, so changing a text or a shape here means recomputing them.
  datapack::MenuLayout l;
  l.id = kEquip;
  l.frame.x = 40, l.frame.y = 30, l.frame.w = 200, l.frame.h = 100, l.frame.cursolX = -8, l.frame.cursolY = 2;
  // Each reference is a kind, a shape number and a 16-character file id. The kind-6 one supplies
  // the cursor, whose offset comes from cursolX and cursolY above.
  l.frame.shapes = {{0, 3, kFrames}, {6, 11, kKeyTop}};
  l.frame.help = "frame help";
  l.frame.title = "Equip";
  datapack::MenuButton a;
  a.x = 10, a.y = 20, a.jpRight = 2, a.jpLeft = 1, a.jpUp = 1, a.jpDown = 2;
  a.shapes = {{1, 4, kFrames}};
  a.title = "T1";
  datapack::MenuButton b;
  // The second button has no shape reference and leaves jpUp and jpDown unset, while the first has
  // a reference but neither command nor help. Between them they cover the optional parts of a
  // button record.
  b.x = 110, b.y = 20, b.jpLeft = 1, b.jpRight = 2;
  b.command = "abc";
  b.help = "second";
  b.title = "B";
  l.buttons = {a, b};
  return l;
}

// Reads one layout from bytes into d; the answer of Store and how far the position moved.
int store(CDuMenuData* d, std::vector<u8>& bytes, int lang, std::ptrdiff_t* moved = nullptr) {
  // Store takes the address of the read position, so the caller's pointer itself is moved. Keeping
  // a local one lets the distance be measured against the start of the bytes afterwards.
  unsigned char* pos = bytes.data();
  const int r = d->Store(&pos, bytes.data() + bytes.size(), lang);
  if (moved) *moved = pos - bytes.data();
  return r;
}

TEST(DuMenuData, ButtonTextsFollowTheShapeReferencesWithTheCommandOnlyWhenItHasCharacters) {
  onHeap([] {
    std::vector<u8> bytes = layoutBytes(twoButtons());
    CDuMenuData d;
    std::ptrdiff_t moved = 0;
    ASSERT_EQ(store(&d, bytes, kDuLangJapanese, &moved), 1);
    EXPECT_EQ(moved, static_cast<std::ptrdiff_t>(bytes.size()));
    EXPECT_STREQ(d.m_ID, kEquip.c_str());
    ASSERT_EQ(d.m_ButtonNum, 2);

    // commandLen 0, helpLen 0: the help's NUL straight after the one shape reference, then
    // the title.
    CDuMenuButton* a = d.GetButton(1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_Command, nullptr);
    EXPECT_EQ(a->m_pHelpMsg, nullptr);
    // The shape reference ends at 32 + 20 = 52. A missing command leaves no byte at all, not even
    // a NUL, while a missing help text still leaves its NUL at 52, so the title begins at 53.
    // Expecting a NUL for the command too would read the title one byte late.
    EXPECT_EQ(a->m_pRR[32 + 20], 0);
    EXPECT_EQ(reinterpret_cast<const u8*>(a->m_pTitleMsg), a->m_pRR + 32 + 20 + 1);
    EXPECT_STREQ(a->m_pTitleMsg, "T1");
    // 32 of header, 20 for one shape reference, 1 for the empty help and 3 for "T1" with its NUL
    // make 56, which is also the distance to the next button's record.
    EXPECT_EQ(a->recLen(), 32 + 20 + 1 + 3);
    EXPECT_EQ(a->x(), 10);
    ASSERT_EQ(a->m_ResourceNum, 1);
    EXPECT_EQ(a->m_pResources[0].m_kind, 1);
    EXPECT_EQ(a->m_pResources[0].m_RscNum, 4);

    // commandLen 3: the command's 4 bytes come first, then help and title.
    CDuMenuButton* b = d.GetButton(2);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->m_pRR, a->m_pRR + a->recLen());
    ASSERT_NE(b->m_Command, nullptr);
    EXPECT_EQ(reinterpret_cast<const u8*>(b->m_Command), b->m_pRR + 32);
    EXPECT_STREQ(b->m_Command, "abc");
    // With no shape references the command starts at 32 and takes "abc" plus its NUL, which puts
    // the help at 36.
    EXPECT_EQ(reinterpret_cast<const u8*>(b->m_pHelpMsg), b->m_pRR + 36);
    EXPECT_STREQ(b->m_pHelpMsg, "second");
    EXPECT_STREQ(b->m_pTitleMsg, "B");
    EXPECT_EQ(b->m_pResources, nullptr);

    CDuMenuFrame* f = d.GetFrame();
    ASSERT_NE(f, nullptr);
    EXPECT_STREQ(f->m_pHelpMsg, "frame help");
    EXPECT_STREQ(f->m_pTitleMsg, "Equip");
    // The rectangle holds edges, not sizes: x 40 with width 200 gives right 240, and y 30 with
    // height 100 gives bottom 130.
    EXPECT_EQ(d.m_ZurRect.left, 40);
    EXPECT_EQ(d.m_ZurRect.top, 30);
    EXPECT_EQ(d.m_ZurRect.right, 240);
    EXPECT_EQ(d.m_ZurRect.bottom, 130);
    EXPECT_EQ(f->GetResourceID(0), &f->m_pResources[0]);
    // The frame has two references, of kinds 0 and 6, so 5 is neither a kind it holds nor an index
    // into them, and the answer is null.
    EXPECT_EQ(f->GetResourceID(5), nullptr);
  });
}

TEST(DuMenuData, TheFirstButtonStartsAtTheFramesRecLenWhereverItsTextsEnd) {
  onHeap([] {
    datapack::MenuLayout l = twoButtons();
    l.frame.pad = 12;
    std::vector<u8> bytes = layoutBytes(l);
    CDuMenuData d;
    ASSERT_EQ(store(&d, bytes, kDuLangJapanese), 1);
    const CDuMenuFrame* f = d.GetFrame();
    // The frame's header is 32 bytes, its two references 40, "frame help" with its NUL 11 and
    // "Equip" with its NUL 6, so the texts end at 89. The 12 bytes of padding bring recLen to 101,
    // and button 1 must be found there; starting it at 89 would read padding as its header.
    const int texts_end = 32 + 2 * 20 + 11 + 6;
    EXPECT_EQ(f->recLen(), texts_end + 12);
    ASSERT_NE(d.GetButton(1), nullptr);
    EXPECT_EQ(d.GetButton(1)->m_pRR, f->m_pRR + texts_end + 12);
    EXPECT_EQ(d.GetButton(1)->x(), 10);
    EXPECT_EQ(d.GetButton(2)->x(), 110);
    EXPECT_STREQ(d.GetCommand(2), "abc");
  });
}

TEST(DuMenuData, TheCursorComesFromTheFramesKindSixReferenceOnly) {
  onHeap([] {
    std::vector<u8> with = layoutBytes(twoButtons());
    CDuMenuData d;
    ASSERT_EQ(store(&d, with, kDuLangJapanese), 1);
    const CDuMenuCursol* c = d.GetCursol();
    ASSERT_NE(c, nullptr);
    EXPECT_STREQ(c->m_ShapeID, kKeyTop.c_str());
    EXPECT_EQ(c->m_ShapeNum, 11);
    EXPECT_EQ(c->m_x, -8);
    EXPECT_EQ(c->m_y, 2);

    // A button's kind-6 reference makes no cursor.
    datapack::MenuLayout l = twoButtons();
    l.frame.shapes = {{0, 3, kFrames}};
    l.buttons[0].shapes = {{6, 9, kKeyTop}};
    std::vector<u8> without = layoutBytes(l);
    CDuMenuData e;
    // The layout is still valid without a cursor: Store answers 1, and it is GetCursol that
    // answers null.
    ASSERT_EQ(store(&e, without, kDuLangJapanese), 1);
    EXPECT_EQ(e.GetCursol(), nullptr);
  });
}

TEST(DuMenuData, ShapeFileIdsTakeTheirEnglishFormsInTheRecordAndTheCursor) {
  struct Case {
    int lang;
    std::string given;
    std::string read;
  };
  // The English form is not one suffix for all: "key1top" gains a "u", "frames" gains "us", and
  // "installp" has its last letter replaced, since its 8 characters leave no room for more.
  // "icons" stays as it is. Language 0 is treated like English, and Japanese leaves ids alone.
  const Case cases[] = {
      {kDuLangEnglish, kKeyTop, datapack::menuId("menu", "key1topu")},
      {kDuLangEnglish, kFrames, datapack::menuId("menu", "framesus")},
      {kDuLangEnglish, datapack::menuId("menu", "installp"), datapack::menuId("menu", "installu")},
      {kDuLangEnglish, datapack::menuId("menu", "icons"), datapack::menuId("menu", "icons")},
      {0, kKeyTop, datapack::menuId("menu", "key1topu")},
      {kDuLangJapanese, kKeyTop, kKeyTop},
      {kDuLangJapanese, kFrames, kFrames},
  };
  onHeap([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.given + " lang " + std::to_string(c.lang));
      datapack::MenuLayout l = twoButtons();
      l.frame.shapes = {{6, 1, c.given}};
      l.buttons[0].shapes = {{0, 2, c.given}};
      std::vector<u8> bytes = layoutBytes(l);
      CDuMenuData d;
      ASSERT_EQ(store(&d, bytes, c.lang), 1);
      EXPECT_STREQ(d.GetFrame()->m_pResources[0].m_RscID, c.read.c_str());
      EXPECT_STREQ(d.GetButton(1)->m_pResources[0].m_RscID, c.read.c_str());
      ASSERT_NE(d.GetCursol(), nullptr);
      EXPECT_STREQ(d.GetCursol()->m_ShapeID, c.read.c_str());
      // The loaded data itself holds the rewritten id.
      EXPECT_EQ(std::memcmp(d.GetFrame()->m_pRR + 36, c.read.data(), 16), 0);
    }
  });
}

TEST(DuMenuData, JumpTargetsAndCommandsAnswerOnlyForTheButtonOfThatNumber) {
  onHeap([] {
    datapack::MenuLayout l = twoButtons();
    l.buttons.push_back(l.buttons[1]);
    // GetButton goes by position, but jump targets and commands also need the record's own number
    // to match. The third button is a copy of the second, with command "abc" and nonzero targets,
    // so the 0 and the null expected for button 3 come from the mismatch and not from empty
    // fields.
    l.buttons[2].buttonNo = 7;  // the third button names itself 7
    l.buttons[2].jpDown = 1;
    std::vector<u8> bytes = layoutBytes(l);
    CDuMenuData d;
    ASSERT_EQ(store(&d, bytes, kDuLangJapanese), 1);
    struct Case {
      short n, key, target;
    };
    // Each row is a button, a key and the expected target, where 0 means there is none. Button 2
    // sets just jpLeft 1 and jpRight 2, and its rows expect 1 for key 4 and 2 for key 3.
    const Case cases[] = {
        {1, 1, 2}, {1, 2, 1}, {1, 3, 2}, {1, 4, 1}, {2, 4, 1}, {2, 3, 2},
        {1, 5, 0}, {1, 0, 0}, {1, 9, 0},  // not a direction
        {0, 1, 0}, {-1, 1, 0}, {4, 1, 0},  // no such button
        {3, 1, 0},                         // its number is not 3
    };
    for (const Case& c : cases) {
      EXPECT_EQ(d.GetJumpTag(c.n, c.key), c.target) << "button " << c.n << " key " << c.key;
    }
    EXPECT_EQ(d.GetCommand(1), nullptr);
    EXPECT_STREQ(d.GetCommand(2), "abc");
    EXPECT_EQ(d.GetCommand(3), nullptr);
    EXPECT_EQ(d.GetCommand(0), nullptr);
    EXPECT_EQ(d.GetCommand(4), nullptr);
    EXPECT_NE(d.GetButton(3), nullptr);
    EXPECT_EQ(d.GetButton(0), nullptr);
    EXPECT_EQ(d.GetButton(4), nullptr);

    // Both start at -1 so that the zeros expected next must have been written by GetLastCursol.
    short no = -1, option = -1;
    d.GetLastCursol(&no, &option);
    EXPECT_EQ(no, 0);
    EXPECT_EQ(option, 0);
    d.SetLastCursol(3, 5);
    // Either half can be asked for alone: a null pointer skips the option.
    d.GetLastCursol(&no, nullptr);
    EXPECT_EQ(no, 3);
  });
}

TEST(DuMenuData, ARecordRunningPastItsBytesIsRefusedWithALogLine) {
  struct Case {
    const char* what;
    std::function<void(datapack::MenuLayout&)> change;
    std::size_t cut;  // bytes taken off the end
    std::function<void(std::vector<u8>&)> damage;
  };
  // Offsets count from the start of the layout. Byte 17 is the button count; the frame begins at
  // 32, with its reference count at 52 and its help length at 53. A count of 200 references would
  // need 4000 bytes, and a help length of 12 points past the NUL that follows the 10 characters of
  // "frame help". A recLen of 72 covers the header and both references but none of the texts.
  const Case cases[] = {
      {"cut inside the last button", nullptr, 3, nullptr},
      {"cut inside the id", nullptr, 0, [](std::vector<u8>& b) { b.resize(20); }},
      {"cut inside the frame header", nullptr, 0, [](std::vector<u8>& b) { b.resize(40); }},
      {"frame recLen past the end", [](datapack::MenuLayout& l) { l.frame.recLen = 2000; }, 0, nullptr},
      {"button recLen below its header", [](datapack::MenuLayout& l) { l.buttons[1].recLen = 8; }, 0, nullptr},
      {"negative recLen", [](datapack::MenuLayout& l) { l.buttons[0].recLen = -64; }, 0, nullptr},
      {"recLen shorter than the texts", [](datapack::MenuLayout& l) { l.frame.recLen = 40 + 32; }, 0, nullptr},
      {"more buttons than records", nullptr, 0, [](std::vector<u8>& b) { b[17] = 3; }},
      {"shape references past recLen", nullptr, 0, [](std::vector<u8>& b) { b[32 + 20] = 200; }},
      {"title unterminated", nullptr, 0, [](std::vector<u8>& b) { b.back() = 'x'; }},
      {"help length past its NUL", nullptr, 0, [](std::vector<u8>& b) { b[32 + 21] = 12; }},
  };
  onHeap([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      datapack::MenuLayout l = twoButtons();
      if (c.change) c.change(l);
      std::vector<u8> bytes = layoutBytes(l);
      // The cut comes before the damage, so a damage function works on the bytes as they will be
      // read. Cutting 3 from the 222 removes button 2's title and the NUL of its help.
      bytes.resize(bytes.size() - c.cut);
      if (c.damage) c.damage(bytes);
      logged().clear();
      // Check answers null for a record that passes and something else for one that does not, so
      // "not null" here means refused.
      EXPECT_NE(CDuMenuData::Check(bytes.data(), bytes.size()), nullptr);
      CDuMenuRecords records;
      unsigned char* pos = bytes.data();
      EXPECT_EQ(records.AddResourceMenu(&pos, bytes.data() + bytes.size(), kDuLangEnglish), kDuRecordOverrun);
      // A refused record leaves the position where it was and adds nothing to the list, so a
      // caller cannot take the moved position as a sign of progress and must look at the return
      // value.
      EXPECT_EQ(pos, bytes.data());
      EXPECT_EQ(records.m_ResourceDatas.GetCount(), 0);
      EXPECT_NE(logged().find("refused"), std::string::npos) << logged();
    }
    // The undamaged record passes and uses every byte.
    std::vector<u8> bytes = layoutBytes(twoButtons());
    std::size_t used = 0;
    EXPECT_EQ(CDuMenuData::Check(bytes.data(), bytes.size(), &used), nullptr);
    EXPECT_EQ(used, bytes.size());
  });
}

// With the element heap full but for one free block of `room` bytes, a layout is read as far as
// its allocations go and kept partly filled (the list's node comes from its pool), and every
// look-up answers safely; with room enough it is read whole.
TEST(DuMenuRecords, ALayoutWhoseAllocationsFailIsKeptPartlyFilledAndAnswersSafely) {
  onHeap([] {
    datapack::MenuLayout l = twoButtons();
    l.buttons.push_back(l.buttons[1]);
    const std::vector<u8> full = layoutBytes(l);
    std::string answers;
    for (u32 room = 0; room <= 1024; room += 8) {
      SCOPED_TRACE(room);
      std::vector<u8> bytes = full;
      CDuMenuRecords records;
      // Adding and removing kPoolReuse objects leaves that many spare nodes in the list's pool.
      // The later AddTail then needs no heap, and a failure comes from the layout's own
      // allocations, not from the list.
      CDuObject pooled[CDuObList::kPoolReuse];
      std::vector<__POSITION*> at;
      for (CDuObject& o : pooled) at.push_back(records.m_ResourceDatas.AddTail(&o));
      for (__POSITION* p : at) records.m_ResourceDatas.RemoveAt(p);

      // The block is taken before the rest of the heap is filled and freed afterwards, which
      // leaves it as the one gap. Filling first and then looking for a gap of the right size would
      // not control its size.
      void* hole = room ? QeGetMem(room, MEM_WORK) : nullptr;
      std::vector<void*> fill;
      // Taking the largest free block each time ends when nothing is left. The break is needed
      // because a block that is reported free but cannot be had would otherwise be asked for
      // without end.
      for (int n; (n = QeElemMcb::GetMaxFreeSize(QeElemMcb::head)) > 0;) {
        void* p = QeGetMem(static_cast<u32>(n), MEM_WORK);
        if (!p) break;
        fill.push_back(p);
      }
      QeFreeMem(hole);
      unsigned char* pos = bytes.data();
      const int r = records.AddResourceMenu(&pos, bytes.data() + bytes.size(), kDuLangJapanese);
      // A digit is added only when the outcome changes, 1 for a whole layout and 0 for anything
      // else. The final "01" therefore means failures up to one size and successes from there on;
      // a success followed by a failure at a larger size would give "0101".
      if (answers.empty() || answers.back() != "01"[r == 1]) answers += "01"[r == 1];
      CDuMenuData* d = records.GetResourceMenu(kEquip.c_str());
      // A result of 0 has two meanings: the layout object itself could not be had and the list
      // stays empty, or it was had but something inside it failed, and the layout remains in the
      // list and can be looked up.
      if (r == 0 && records.m_ResourceDatas.GetCount() == 0) {
        EXPECT_EQ(d, nullptr);  // not even the layout's object could be had
      } else {
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(r == 0 || r == 1) << r;
        for (short n = 0; n <= 4; ++n) {
          if (CDuMenuButton* b = d->GetButton(n)) {
            // A button can exist without a record when reading stopped early, so its number is
            // asked only when m_pRR is set.
            EXPECT_TRUE(b->m_pRR == nullptr || b->buttonNo() == n);
          }
          for (short key = 1; key <= 4; ++key) EXPECT_LE(d->GetJumpTag(n, key), 3);
          const char* c = d->GetCommand(n);
          EXPECT_TRUE(c == nullptr || std::string(c) == "abc");
        }
        if (r == 1) {
          EXPECT_EQ(d->m_ButtonNum, 3);
          EXPECT_STREQ(d->GetCommand(3), "abc");
          EXPECT_NE(d->GetCursol(), nullptr);
        }
      }
      // The layout's memory goes back before the filler blocks do, so each round starts with the
      // heap as the previous one found it.
      records.DeleteAll();
      for (void* p : fill) QeFreeMem(p);
    }
    EXPECT_EQ(answers, "01") << "failures up to some room, then whole layouts";
  });
}

// A menu resource file of layouts and help records, opened into the resource list.
struct Loaded : uitest::LoadedChunks {
  // Each pair is a record type and the bytes of one record, and their order here is the load order
  // the store follows.
  explicit Loaded(const std::vector<std::pair<u32, std::vector<u8>>>& chunks)
      : uitest::LoadedChunks("menu", "mb0", chunks) {}
};

TEST(DuMenuRecords, TheStoreReadsEveryLoadedRecordAndAttachesTheTextsOfTheLanguage) {
  datapack::MenuHelp help;
  help.id = kEquip;
  // The four texts are title and help in the first language, then title and help in the second. An
  // empty text becomes a null pointer: in English the frame has neither title nor help, falling
  // back neither to "JTitle" nor to the layout's own "Equip".
  help.frame = {"JTitle", "JHelp", "", ""};  // no second-language texts for the frame
  help.buttons = {{"J1", "", "E1", "E1 help"}, {"J2", "J2 help", "E2", ""}};
  datapack::MenuHelp stray;
  stray.id = datapack::menuId("menu", "nothing");
  stray.frame = {"a", "b", "c", "d"};

  datapack::MenuLayout other = twoButtons();
  other.id = datapack::menuId("menu", "other");
  datapack::MenuHelp short_help;  // a block short for "other"'s two buttons
  short_help.id = other.id;
  short_help.frame = {"x", "y", "z", "w"};
  short_help.buttons = {{"x", "y", "z", "w"}};
  const std::vector<u8> short_bytes = helpBytes(short_help);

  std::vector<u8> cut = layoutBytes(twoButtons());
  // Of the 222 bytes 182 remain, and button 2 starts at 177, so just 5 bytes of its header are
  // left. The id at the front is whole, which lets the log line name the refused layout.
  cut.resize(cut.size() - 40);

  struct Case {
    int lang;
    const char* frame_title;
    const char* frame_help;
    const char* b1_title;
    const char* b1_help;
    const char* b2_title;
    const char* b2_help;
  };
  const Case cases[] = {
      {kDuLangEnglish, nullptr, nullptr, "E1", "E1 help", "E2", nullptr},
      {kDuLangJapanese, "JTitle", "JHelp", "J1", nullptr, "J2", "J2 help"},
  };
  onHeap([&] {
    QeResource::SysInit();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.lang);
      Loaded file({{datapack::kMenuLayoutType, layoutBytes(twoButtons())},
                   {datapack::kMenuHelpType, helpBytes(stray)},
                   {datapack::kMenuLayoutType, cut},
                   {datapack::kMenuLayoutType, layoutBytes(other)},
                   {datapack::kMenuHelpType, helpBytes(help)},
                   {datapack::kMenuHelpType, short_bytes}});
      logged().clear();
      // Declared after the loaded file, so it is destroyed first and the resource data outlives
      // the records made from it.
      CDuMenuRecords records;
      records.ResourceStoreMbp(c.lang);
      // The cut layout is refused; the rest in load order.
      EXPECT_EQ(records.m_ResourceDatas.GetCount(), 2);
      // All three help records are stored, including the one without a layout and the one a block
      // short. The short one is refused when its texts are to be attached, not when it is read, so
      // it still counts here.
      EXPECT_EQ(records.m_HelpDatas.GetCount(), 3);
      EXPECT_NE(logged().find("layout record \"" + kEquip + "\" refused"), std::string::npos) << logged();
      EXPECT_NE(logged().find("help record \"" + other.id + "\" refused"), std::string::npos) << logged();

      CDuMenuData* d = records.GetResourceMenu(kEquip.c_str());
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(d, records.m_ResourceDatas.GetAt(records.m_ResourceDatas.GetHeadPosition()));
      auto eq = [](const char* got, const char* want) {
        if (!want) EXPECT_EQ(got, nullptr) << got;
        else EXPECT_STREQ(got, want);
      };
      eq(d->GetFrame()->m_pTitleMsg, c.frame_title);
      eq(d->GetFrame()->m_pHelpMsg, c.frame_help);
      eq(d->GetButton(1)->m_pTitleMsg, c.b1_title);
      eq(d->GetButton(1)->m_pHelpMsg, c.b1_help);
      eq(d->GetButton(2)->m_pTitleMsg, c.b2_title);
      eq(d->GetButton(2)->m_pHelpMsg, c.b2_help);
      // The command is the layout's own; the English ids were rewritten or not.
      EXPECT_STREQ(d->GetCommand(2), "abc");
      EXPECT_STREQ(d->GetCursol()->m_ShapeID,
                   c.lang == kDuLangEnglish ? datapack::menuId("menu", "key1topu").c_str() : kKeyTop.c_str());

      // The refused help record left "other" with its layout's own texts.
      CDuMenuData* o = records.GetResourceMenu(other.id.c_str());
      ASSERT_NE(o, nullptr);
      // The refusal is complete: the short record does have a frame block and one for button 1,
      // yet not even the frame's title is taken from it.
      EXPECT_STREQ(o->GetFrame()->m_pTitleMsg, "Equip");
      EXPECT_STREQ(o->GetButton(2)->m_pHelpMsg, "second");
      EXPECT_EQ(records.GetResourceMenu(stray.id.c_str()), nullptr);
      EXPECT_EQ(records.GetResourceMenu("menu    equip"), nullptr);  // no 16 characters
      EXPECT_EQ(records.GetResourceMenu(nullptr), nullptr);

      // A second store starts over.
      records.ResourceStoreMbp(c.lang);
      // Without emptying the lists first, the second pass would leave 4 layouts.
      EXPECT_EQ(records.m_ResourceDatas.GetCount(), 2);
    }
  });
}

TEST(DuMenuRecords, AHelpRecordShorterThanItsIdIsRefused) {
  onHeap([] {
    // Ten bytes cannot hold the 16-character id, so the log line expected below carries no id,
    // unlike the refusals of records whose id could be read.
    std::vector<u8> bytes(kEquip.begin(), kEquip.begin() + 10);
    CDuMenuRecords records;
    unsigned char* pos = bytes.data();
    EXPECT_EQ(records.AddResourceHelp(&pos, bytes.data() + bytes.size()), kDuRecordOverrun);
    EXPECT_EQ(records.m_HelpDatas.GetCount(), 0);
    EXPECT_NE(logged().find("help record refused"), std::string::npos) << logged();
  });
}

TEST(MenuLayoutWriter, RefusesWhatTheRecordsCannotHold) {
  struct Case {
    const char* what;
    std::function<void(datapack::MenuLayout&)> change;
  };
  // The help length and the button count are each held in one byte, so 256 does not fit. A NUL
  // inside a text would end it early for the reader; the explicit length 3 keeps that NUL in the
  // string, which a plain literal would lose.
  const Case cases[] = {
      {"short id", [](datapack::MenuLayout& l) { l.id = "menu    equip"; }},
      {"short shape file id", [](datapack::MenuLayout& l) { l.frame.shapes[0].file = "frames"; }},
      {"text of 256 bytes", [](datapack::MenuLayout& l) { l.buttons[0].help = std::string(256, 'h'); }},
      {"text with a NUL", [](datapack::MenuLayout& l) { l.frame.title = std::string("a\0b", 3); }},
      {"256 buttons", [](datapack::MenuLayout& l) { l.buttons.resize(256); }},
  };
  for (const Case& c : cases) {
    datapack::MenuLayout l = twoButtons();
    c.change(l);
    std::vector<u8> out;
    std::string error;
    EXPECT_FALSE(datapack::writeMenuLayout(l, &out, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  EXPECT_EQ(datapack::menuId("menu", "equip"), "menu    equip   ");
  // Nine characters are cut to the 8 of the field, so a longer name silently becomes the same id
  // as its first 8 characters.
  EXPECT_EQ(datapack::menuId("menu", "installpx"), "menu    installp");
}

}  // namespace du_menu_data_test
