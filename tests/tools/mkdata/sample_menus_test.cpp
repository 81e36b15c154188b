// The sample's window layouts, help records and spell and ability tables, read back through the
// game's own readers from the files each boot loads: every window the program opens is there in
// both languages with its help texts, its rectangles fit the menu screen, its jump targets stay
// among its buttons, its shape references name shape files and shapes the same boot loads, the
// main menu is a six-command vertical list, and the tables descramble into their records.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/ui/ob_com.h"
#include "main/ui/du_menu_data.h"
#include "tests/main/core/res_fixture.h"
#include "tests/tools/mkdata/game_files.h"
#include "tools/datapack/menu_layout.h"
#include "tools/datapack/menu_records.h"
#include "tools/mkdata/sample.h"

namespace {

using namespace restest;
using Bytes = std::vector<u8>;

const std::map<int, Bytes>& files() { return mkdatatest::sampleGameFiles(); }

const Bytes& installerMenu() {
  static const Bytes b = [] {
    std::string error;
    auto all = mkdata::installation({}, &error);
    EXPECT_EQ(error, "");
    return all["cdrom0/MODULES/MENU.RMP"];
  }();
  return b;
}

// The windows the program creates by id: those of the framework's own windows and dialogs,
// and those the boot flow, the item, auction and party windows, the job change scene and the
// status, equipment and inspect screens open.
const char* const kWindows[] = {"helpwind", "titlewin", "titlehan", "logwindo", "fulllog", "chatctrl", "rem4line",
                                "spoolmsg", "query",    "gmtell",   "stringdl", "targetwi", "menuwind", "comyn",
                                "resyn",    "resynus",  "passinpu", "ok",       "dbaccwin", "chdummy",  "iteminfo",
                                "auc1",     "partywin", "joblevel", "jobchang", "netstat",  "buff",
                                "item4inf", "item5inf", "item6inf", "item7inf", "item8inf", "item9inf", "money",
                                "moneyctr", "itemctrl", "auc2",     "aucweapo", "aucammo",  "aucarmor", "aucmagic",
                                "aucmater", "aucfood",  "aucmeals", "aucitem",  "auc3",     "auc4",     "wepsort",
                                "armsort",
                                "persona",  "level",    "statcom",  "profile",  "btlskill", "mgcskill", "trdskill",
                                "equip",    "inspect"};

// A boot's menu files: what the game boot loads for a language (its menu-shape files and the
// pointer's), or the installer's MENU.RMP, opened in load order.
struct Boot {
  const char* what;
  int lang;
  std::vector<const Bytes*> loaded;
};

std::vector<Boot> boots() {
  const auto& f = files();
  return {{"game, Japanese", kDuLangJapanese, {&f.at(1), &f.at(80), &f.at(81), &f.at(13)}},
          {"game, English", kDuLangEnglish, {&f.at(78), &f.at(82), &f.at(83), &f.at(13)}},
          {"installer, Japanese", kDuLangJapanese, {&installerMenu()}},
          {"installer, English", kDuLangEnglish, {&installerMenu()}}};
}

// The shape count of the loaded shape file of that 16-character name; -1 when none is loaded.
int shapeCount(const char* id16) {
  for (QeResource* r = FindResourceNext(nullptr, R::Ysh, 0); r; r = FindResourceNext(r, R::Ysh, 0)) {
    const u8* d = static_cast<const u8*>(r->GetData());
    if (r->GetDataSize() >= 24 && std::memcmp(d, id16, 16) == 0) return le::loadS16(d + 16);
  }
  return -1;
}

// Opens the boot's files, runs body, releases them.
void withBoot(const Boot& b, const std::function<void()>& body) {
  std::vector<QeResourceFile*> open_files;
  for (const Bytes* bytes : b.loaded) {
    open_files.push_back(open(*bytes));
    ASSERT_NE(open_files.back(), nullptr);
  }
  body();
  for (QeResourceFile* f : open_files) f->Release();
}

// A Japanese text holds Shift-JIS characters; an English one is plain ASCII.
bool japanese(const char* t) {
  if (!t || !*t) return false;
  for (; *t; ++t)
    if (static_cast<u8>(*t) >= 0x81) return true;
  return false;
}
bool english(const char* t) {
  if (!t || !*t) return false;
  for (; *t; ++t)
    if (static_cast<u8>(*t) >= 0x80) return false;
  return true;
}

TEST(SampleMenus, EveryWindowIsInEveryBootsFilesWithTheTextsOfItsLanguage) {
  run([] {
    for (const Boot& b : boots()) {
      SCOPED_TRACE(b.what);
      withBoot(b, [&] {
        CDuMenuRecords records;
        records.ResourceStoreMbp(b.lang);
        auto ofLanguage = b.lang == kDuLangEnglish ? english : japanese;
        for (const char* name : kWindows) {
          SCOPED_TRACE(name);
          const std::string id = datapack::menuId("menu", name);
          CDuMenuData* d = records.GetResourceMenu(id.c_str());
          ASSERT_NE(d, nullptr);
          CDuMenuFrame* f = d->GetFrame();
          ASSERT_NE(f, nullptr);
          EXPECT_TRUE(ofLanguage(f->m_pTitleMsg)) << (f->m_pTitleMsg ? f->m_pTitleMsg : "(none)");
          EXPECT_TRUE(ofLanguage(f->m_pHelpMsg)) << (f->m_pHelpMsg ? f->m_pHelpMsg : "(none)");
          for (short n = 1; n <= d->m_ButtonNum; ++n) {
            CDuMenuButton* btn = d->GetButton(n);
            ASSERT_NE(btn, nullptr);
            EXPECT_EQ(btn->buttonNo(), n);
            // The chat-mode window's two place-holders at its end and the main menu's last one carry
            // no texts.
            if ((std::string(name) == "chatctrl" && n >= 6) || (std::string(name) == "menuwind" && n == 15)) {
              EXPECT_EQ(btn->m_pTitleMsg, nullptr);
              continue;
            }
            EXPECT_TRUE(ofLanguage(btn->m_pTitleMsg)) << "button " << n;
            EXPECT_TRUE(ofLanguage(btn->m_pHelpMsg)) << "button " << n;
          }
        }
      });
    }
  });
}

TEST(SampleMenus, LayoutsFitTheScreenKeepTheCursorAmongTheirButtonsAndNameLoadedShapes) {
  run([] {
    for (const Boot& b : boots()) {
      SCOPED_TRACE(b.what);
      withBoot(b, [&] {
        CDuMenuRecords records;
        records.ResourceStoreMbp(b.lang);
        ASSERT_GT(records.m_ResourceDatas.GetCount(), 0);
        for (__POSITION* p = records.m_ResourceDatas.GetHeadPosition(); p;) {
          auto* d = static_cast<CDuMenuData*>(records.m_ResourceDatas.GetNext(p));
          ASSERT_NE(d, nullptr);
          SCOPED_TRACE(d->m_ID);
          const DURECT r = d->m_ZurRect;
          EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= 512 && r.bottom <= 448 && r.left < r.right &&
                      r.top < r.bottom)
              << r.left << "," << r.top << "," << r.right << "," << r.bottom;
          auto resolves = [&](const char* id, int number) {
            const int count = shapeCount(id);
            EXPECT_GT(count, number) << std::string(id, 16) << " shape " << number;
          };
          CDuMenuFrame* f = d->GetFrame();
          for (int i = 0; i < f->m_ResourceNum; ++i) resolves(f->m_pResources[i].m_RscID, f->m_pResources[i].m_RscNum);
          if (d->m_ButtonNum > 0) {
            ASSERT_NE(d->GetCursol(), nullptr);
            resolves(d->GetCursol()->m_ShapeID, d->GetCursol()->m_ShapeNum);
          }
          for (short n = 1; n <= d->m_ButtonNum; ++n) {
            SCOPED_TRACE(n);
            CDuMenuButton* btn = d->GetButton(n);
            for (u8 jump : {btn->jpUp(), btn->jpDown(), btn->jpRight(), btn->jpLeft()})
              EXPECT_TRUE(jump >= 1 && jump <= d->m_ButtonNum) << int(jump);
            const int left = r.left + btn->x(), top = r.top + btn->y();
            EXPECT_TRUE(btn->w() > 0 && btn->h() > 0 && left >= 0 && top >= 0 && left + btn->w() <= 512 &&
                        top + btn->h() <= 448);
            for (int i = 0; i < btn->m_ResourceNum; ++i)
              resolves(btn->m_pResources[i].m_RscID, btn->m_pResources[i].m_RscNum);
            // No two buttons of a window cover one another.
            for (short m = 1; m < n; ++m) {
              CDuMenuButton* o = d->GetButton(m);
              const bool apart = btn->x() >= o->x() + o->w() || o->x() >= btn->x() + btn->w() ||
                                 btn->y() >= o->y() + o->h() || o->y() >= btn->y() + btn->h();
              EXPECT_TRUE(apart) << "buttons " << m << " and " << n;
            }
          }
        }
      });
    }
  });
}

// The main menu: fifteen buttons top to bottom without commands (the window acts on OK itself),
// down and up to the neighbours, right and left staying; the inventory's ten rows of 18 pixels;
// the description's seven layouts 16 pixels apart.
TEST(SampleMenus, TheMainMenuAndTheItemWindows) {
  run([] {
    for (const Boot& b : boots()) {
      SCOPED_TRACE(b.what);
      withBoot(b, [&] {
        CDuMenuRecords records;
        records.ResourceStoreMbp(b.lang);
        CDuMenuData* d = records.GetResourceMenu(datapack::menuId("menu", "menuwind").c_str());
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d->m_ButtonNum, 15);
        for (short n = 1; n <= 15; ++n) {
          SCOPED_TRACE(n);
          EXPECT_EQ(d->GetCommand(n), nullptr);
          EXPECT_EQ(d->GetJumpTag(n, 1), n < 15 ? n + 1 : 15);
          EXPECT_EQ(d->GetJumpTag(n, 2), n > 1 ? n - 1 : 1);
          EXPECT_EQ(d->GetJumpTag(n, 3), n);
          EXPECT_EQ(d->GetJumpTag(n, 4), n);
          if (n > 1) {
            EXPECT_GT(d->GetButton(n)->y(), d->GetButton(n - 1)->y()) << "listed top to bottom";
          }
        }
        CDuMenuData* inv = records.GetResourceMenu(datapack::menuId("menu", "inventor").c_str());
        ASSERT_NE(inv, nullptr);
        ASSERT_EQ(inv->m_ButtonNum, 10);
        for (short n = 2; n <= 10; ++n) EXPECT_EQ(inv->GetButton(n)->y() - inv->GetButton(n - 1)->y(), 18);
        const char* const info[] = {"iteminfo", "item4inf", "item5inf", "item6inf", "item7inf", "item8inf", "item9inf"};
        for (int lines = 0; lines < 7; ++lines) {
          CDuMenuData* l = records.GetResourceMenu(datapack::menuId("menu", info[lines]).c_str());
          ASSERT_NE(l, nullptr) << info[lines];
          EXPECT_EQ(l->GetFrame()->h(), 56 + 16 * lines);
        }
      });
    }
  });
}

// The spell and ability tables of a language's menu-shape file, taken as the framework's
// start-up takes them: the last loaded resource of each type, descrambled entry by entry.
TEST(SampleMenus, TheTablesDescrambleIntoRecordsAtTheirNumbers) {
  struct Case {
    int file;
    const char* spell1;
    const char* ability128;
  };
  const Case cases[] = {{78, "Mend", "Cleave"}, {1, "\x82\xA2\x82\xE2\x82\xB5", "\x82\xC8\x82\xAC\x82\xCD\x82\xE7\x82\xA2"}};
  run([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.file);
      QeResourceFile* f = open(files().at(c.file));
      ASSERT_NE(f, nullptr);
      auto table = [](RES_TYPE type, std::size_t size, std::size_t count) {
        QeResource* last = nullptr;
        for (QeResource* r = FindResourceNext(nullptr, type, 0); r; r = FindResourceNext(r, type, 0)) last = r;
        Bytes b;
        EXPECT_NE(last, nullptr);
        if (!last) return b;
        EXPECT_GE(last->GetDataSize(), size * count);
        const u8* d = static_cast<const u8*>(last->GetData());
        b.assign(d, d + size * count);
        for (std::size_t i = 0; i < count; ++i) DecodeDUDATA(b.data() + i * size, static_cast<int>(size));
        return b;
      };
      const Bytes spells = table(R::Mgb, 64, 512);
      const Bytes abilities = table(R::Acb, 48, 767);
      ASSERT_EQ(spells.size(), 512u * 64);
      ASSERT_EQ(abilities.size(), 767u * 48);
      int spellCount = 0, abilityCount = 0;
      for (std::size_t i = 0; i < 512; ++i) {
        const u8* e = spells.data() + i * 64;
        const int no = le::loadS16(e);
        if (no == 0) continue;
        ++spellCount;
        EXPECT_EQ(no, static_cast<int>(i));
        EXPECT_GE(le::loadS16(e + 2), 1) << "spell " << i << ": a kind";
        EXPECT_NE(e[31], 0) << "spell " << i << ": a name";
        EXPECT_EQ(e[50], 0) << "spell " << i << ": the name ends in its field";
      }
      for (std::size_t i = 0; i < 767; ++i) {
        const u8* e = abilities.data() + i * 48;
        const int no = le::load16(e);
        if (no == 0) continue;
        ++abilityCount;
        EXPECT_EQ(no, static_cast<int>(i));
        EXPECT_TRUE(e[2] == 1 || e[2] == 2 || e[2] == 3) << "ability " << i << ": a list kind";
        EXPECT_NE(e[10], 0) << "ability " << i << ": a name";
        EXPECT_EQ(e[41], 0) << "ability " << i << ": the name ends in its field";
      }
      EXPECT_GT(spellCount, 1);
      EXPECT_GT(abilityCount, 1);
      EXPECT_STREQ(reinterpret_cast<const char*>(spells.data() + 64 + 31), c.spell1);
      EXPECT_STREQ(reinterpret_cast<const char*>(abilities.data() + 128 * 48 + 10), c.ability128);
      f->Release();
    }
  });
}

}  // namespace
