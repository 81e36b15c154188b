// The windows' common drawing functions: the shared shape table found by menu id, the shape
// files loaded by number.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "main/render/menu_shape.h"
#include "main/ui/kvcode.h"
#include "main/ui/ro_common.h"
#include "tests/main/core/res_fixture.h"
#include "tools/datapack/ysh.h"

namespace {

using Bytes = std::vector<u8>;

constexpr int kJapanese = 1, kEnglish = 2;

// A shape file of `shapes` one-cell shapes, shape i being (i + 2) pixels wide.
datapack::YshFile shapeFile(const std::string& id, int shapes = 1) {
  datapack::YshFile f;
  f.name = id;
  f.textures = {std::string("ui/none", 7) + std::string(9, '\0')};
  for (int i = 0; i < shapes; ++i) {
    datapack::YshShape s;
    s.cells = {datapack::yshRectCell(0, 0, 0, i + 2, 8, 0, 0)};
    f.shapes.push_back(s);
  }
  return f;
}

Bytes menuImage(const std::vector<datapack::YshFile>& files) {
  datapack::ResourceImage img;
  img.dir(datapack::resName("menu"));
  int n = 0;
  for (const datapack::YshFile& f : files) {
    const char name[5] = {'s', 'h', 'p', static_cast<char>('a' + n++), 0};
    img.chunk(QeResource::Ysh, datapack::resName(name), datapack::yshChunk(f));
  }
  img.end();
  return img.bytes();
}

// The language the text metrics' hook answers.
int g_language = kJapanese;

// Runs body on the console's heaps with the shape files' class registered, the language hook
// set, and an empty shape table afterwards.
void run(const std::function<void()>& body) {
  restest::run([&] {
    QeMenuShapeInstall();
    KvTextHooks h;
    h.language = [] { return g_language; };
    KvSetTextHooks(h);
    body();
    KvSetTextHooks({});
    for (QeMenuShapeFile*& f : g_shape) f = nullptr;
    QeYshRes::file = nullptr;
    g_language = kJapanese;
  });
}

QeMenuShapeFile* byId(const char* id) {
  QeYshRes* r = FindMenuShapeFile(id);
  return r ? QeShapeFile(r) : nullptr;
}

// ---- The shape table ---------------------------------------------------------------------

constexpr const char* kIds[kRoShapeNum] = {
    "font    fontshp ", "menu    windowps", "menu    keytops3", "menu    pname   ",
    "menu    frames  ", "menu    contents", "anc     anc_l   ", "anc     anc_s   ",
    "menu    numctrl ", "anc     anc_scan", "anc     anc_regi", "anc     anc_equi",
    "anc     kaipage ", "menu    hpcol   ", "font    usgaiji ", "menu    fep     ",
};

TEST(RoShapeTableTest, FindsEveryIdAndTheFramesOfTheLanguage) {
  struct Case {
    const char* what;
    int language;
    const char* frames;  // the id entry 4 must hold
  };
  const Case cases[] = {
      {"Japanese", kJapanese, "menu    frames  "},
      {"English", kEnglish, "menu    framesus"},
      {"any other language takes the first form", 0, "menu    frames  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    run([&] {
      std::vector<datapack::YshFile> files;
      for (const char* id : kIds) files.push_back(shapeFile(id));
      files.push_back(shapeFile("menu    framesus"));
      ASSERT_NE(restest::open(menuImage(files)), nullptr);
      g_language = c.language;
      RoCommonInit();
      for (int i = 0; i < kRoShapeNum; ++i) {
        const char* id = i == 4 ? c.frames : kIds[i];
        ASSERT_NE(byId(id), nullptr) << id;
        EXPECT_EQ(g_shape[i], byId(id)) << i;
        EXPECT_EQ(GetMenuRes(i), g_shape[i]) << i;
      }
      EXPECT_EQ(GetMenuRes(kRoShapeNum), nullptr);
      EXPECT_EQ(GetMenuRes(-1), nullptr);
    });
  }
}

TEST(RoShapeTableTest, MissingIdsStayNullAndAnInitStartsAfresh) {
  run([&] {
    // Only the font and the status icons are loaded; ids compare all 16 characters.
    ASSERT_NE(restest::open(menuImage({shapeFile("font    fontshp "), shapeFile("menu    pname   "),
                                       shapeFile("menu    pname")})),
              nullptr);
    QeMenuShapeFile stale{};
    for (QeMenuShapeFile*& f : g_shape) f = &stale;
    g_language = kEnglish;  // and no English frames are loaded
    RoCommonInit();
    for (int i = 0; i < kRoShapeNum; ++i) {
      if (i == 0 || i == 3) {
        EXPECT_EQ(g_shape[i], byId(kIds[i])) << i;
        EXPECT_NE(g_shape[i], nullptr) << i;
      } else {
        EXPECT_EQ(g_shape[i], nullptr) << i;
      }
    }
  });
}

// ---- Shape files by number ---------------------------------------------------------------

std::map<int, Bytes>& served() {
  static std::map<int, Bytes> files;
  return files;
}
int servedSize(int n) {
  auto it = served().find(n);
  return it == served().end() ? -1 : static_cast<int>(it->second.size());
}
int servedRead(int n, void* buf, int size, int offset) {
  auto it = served().find(n);
  if (it == served().end() || offset + size > static_cast<int>(it->second.size())) return -1;
  std::memcpy(buf, it->second.data() + offset, static_cast<std::size_t>(size));
  return size;
}

TEST(RoLoadShapeTest, LoadsOnceSharesAndReturnsTheFirstShapeFile) {
  served() = {{40, menuImage({shapeFile("menu    first   "), shapeFile("menu    second  ")})},
              {41, [] {
                 datapack::ResourceImage img;
                 img.dir(datapack::resName("none"));
                 img.chunk(QeResource::Bin, datapack::resName("data"), Bytes(16, 1));
                 img.end();
                 return img.bytes();
               }()}};
  run([&] {
    QeResSetDataFileAccess({servedSize, servedRead});
    // Files load under the menu resource file; a child's last release would take a parent
    // of one reference with it, so the test holds one more.
    QeResourceFile* menu = restest::open(menuImage({shapeFile("menu    parent  ")}));
    ASSERT_NE(menu, nullptr);
    menu->AddRef(1);
    QeYshRes::file = menu;

    QeResourceFile* res = nullptr;
    QeMenuShapeFile* f = RoLoadShape(40, &res);
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->GetParent(), menu);
    EXPECT_EQ(f, byId("menu    first   "));
    EXPECT_NE(f, nullptr);
    EXPECT_EQ(res->GetRefCnt(), 1u);

    QeResourceFile* again = nullptr;
    EXPECT_EQ(RoLoadShape(40, &again), f);
    EXPECT_EQ(again, res);
    EXPECT_EQ(res->GetRefCnt(), 2u);
    EXPECT_FALSE(again->Release());
    EXPECT_TRUE(res->Release());

    // A file without shapes: the file is handed over; the look-up goes on into the parent
    // as every resource look-up does, and finds nothing without one.
    QeResourceFile* plain = nullptr;
    EXPECT_EQ(RoLoadShape(41, &plain), byId("menu    parent  "));
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->Release());
    QeYshRes::file = nullptr;
    EXPECT_EQ(RoLoadShape(41, &plain), nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetParent(), nullptr);
    EXPECT_TRUE(plain->Release());

    // A number that cannot be read.
    QeResourceFile* none = menu;
    EXPECT_EQ(RoLoadShape(42, &none), nullptr);
    EXPECT_EQ(none, nullptr);
    QeResSetDataFileAccess({});
  });
}

}  // namespace
