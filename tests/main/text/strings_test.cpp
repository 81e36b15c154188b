#include <chrono>
#include <cstring>

#include "tests/main/files/file_manager_fixture.h"
#include "tests/main/text/strings_fixture.h"

namespace {

using namespace uitest;

std::string bytes(const char* s) { return s ? std::string(s) : std::string("<null>"); }

// ---------------------------------------------------------------------------------------
// Pages

TEST(StringPage, RoundTripBothVersions) {
  for (int version : {1, 2}) {
    SCOPED_TRACE(testing::Message() << "version " << version);
    runStrings([&] {
      std::string src = ".version " + std::to_string(version) +
                        "\n.date 0x1202ED44\n"
                        "# a comment\n"
                        "0: Hello\n"
                        "1 args=3: \\x88\\x9F and {num $2}\n"
                        "4:   spaced \\ \n"  // 2 and 3 are gaps
                        "5: {num $1}{num $4}\n";
      ASSERT_TRUE(loadSource(24, src));
      EXPECT_EQ(bytes(VmStrGet(24, 0)), "Hello");
      EXPECT_EQ(bytes(VmStrGet(24, 1)), "\x88\x9F and \xFA\x40\x8B\x01\x02");
      EXPECT_EQ(bytes(VmStrGet(24, 2)), "");
      EXPECT_EQ(bytes(VmStrGet(24, 3)), "");
      EXPECT_EQ(bytes(VmStrGet(24, 4)), "spaced  ");
      EXPECT_EQ(VmStrGet(24, 6), nullptr);  // StrNum
      EXPECT_EQ(VmStrGet(24, -1), nullptr);
      EXPECT_EQ(VmStrGet(3, 0), nullptr);   // empty slot
      EXPECT_EQ(VmStrGet(32, 0), nullptr);
      EXPECT_EQ(VmStrGet(-1, 0), nullptr);
      // Version 1 index entries carry no argument count.
      EXPECT_EQ(VmStrArgCount(24, 1), version == 2 ? 3 : 0);
      EXPECT_EQ(VmStrArgCount(24, 5), version == 2 ? 4 : 0);
      EXPECT_EQ(VmStrArgCount(24, 0), 0);
      EXPECT_EQ(VmStrArgCount(24, 6), -1);
      // The boot's date check.
      EXPECT_EQ(StringDateCheck(24, 0x1202ED44), 1);
      EXPECT_EQ(StringDateCheck(24, 0x1202ED45), 0);
      EXPECT_EQ(StringDateCheck(23, 0x1202ED44), 0);
      EXPECT_EQ(StringDateCheck(99, 0x1202ED44), 0);
    });
  }
}

TEST(StringPage, DateCheckComparesAllThirtyTwoBits) {
  runStrings([] {
    ASSERT_TRUE(loadSource(1, ".date 0x80000001\n0: x\n"));
    EXPECT_EQ(StringDateCheck(1, static_cast<int>(0x80000001u)), 1);
    EXPECT_EQ(StringDateCheck(1, 1), 0);
  });
}

std::vector<u8> le32(std::vector<u8> f, u32 at, u32 v) {
  if (f.size() < at + 4u) return f;  // (also keeps the compiler from seeing an empty vector)
  for (int i = 0; i < 4; ++i) f[at + i] = static_cast<u8>(v >> (8 * i));
  return f;
}

// Files whose header or index runs past their size are refused, and the page that was in
// the slot stays.
TEST(StringPage, MalformedFilesAreRefusedAndLoseNothing) {
  runStrings([] {
    std::vector<u8> good = build(".version 2\n0: kept\n");  // 56 + 12 + 5 bytes
    std::vector<u8> v1 = build(".version 1\n0: a\n1: b\n");  // 56 + 8 + 4
    struct Case {
      const char* name;
      std::vector<u8> file;
    };
    std::vector<u8> header(good.begin(), good.begin() + 56);
    std::vector<u8> bare = le32(header, 36, 0);
    const Case cases[] = {
        {"empty", {}},
        {"ten bytes", std::vector<u8>(good.begin(), good.begin() + 10)},
        {"header short by one", std::vector<u8>(good.begin(), good.begin() + 55)},
        {"index short by one", std::vector<u8>(good.begin(), good.begin() + 67)},
        {"count wraps the index size", le32(good, 36, 0xFFFFFFFFu)},
        {"count past the file", le32(good, 36, 7)},
        {"v1 count past the file", le32(v1, 36, 4)},
        {"count 1 with a bare header", le32(header, 36, 1)},
    };
    ASSERT_TRUE(loadSource(5, ".version 2\n0: before\n"));
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      printed().clear();
      EXPECT_EQ(StringPageLoadImage(5, c.file.data(), static_cast<u32>(c.file.size())), 0);
      EXPECT_NE(printed().find("string page 5"), std::string::npos) << printed();
      EXPECT_EQ(bytes(VmStrGet(5, 0)), "before");
    }
    // A bare header with no texts is a valid, empty page.
    EXPECT_EQ(StringPageLoadImage(6, bare.data(), 56), 1);
    EXPECT_EQ(VmStrGet(6, 0), nullptr);
  });
}

// Index entries are checked where they are used: offsets outside the body give no text,
// and a body that lacks its final NUL still ends inside the image.
TEST(StringPage, IndexOffsetsAreBoundedByTheBody) {
  runStrings([] {
    std::vector<u8> v1 = build(".version 1\n0: a\n1: bc\n2: def\n");
    const u32 i1 = 56, body1 = 56 + 3 * 4;
    v1[i1 + 0] = 0xFE;  // text 0 at offset -2 (signed 16-bit)
    v1[i1 + 1] = 0xFF;
    v1[i1 + 4] = 9;  // text 1 at offset 9: the body is 2 + 3 + 4 = 9 bytes
    v1[i1 + 8] = 8;  // text 2 at the body's last byte (its NUL)
    ASSERT_EQ(v1.size(), body1 + 9u);
    ASSERT_EQ(StringPageLoadImage(1, v1.data(), static_cast<u32>(v1.size())), 1);
    EXPECT_EQ(VmStrGet(1, 0), nullptr);
    EXPECT_EQ(VmStrGet(1, 1), nullptr);
    EXPECT_EQ(bytes(VmStrGet(1, 2)), "");

    std::vector<u8> v2 = build(".version 2\n0: abc\n1: xyz\n");
    std::vector<u8> past = le32(v2, 56, 8);           // one past the body
    past = le32(past, 56 + 12, 0x80000000u);           // far past, as a signed value negative
    ASSERT_EQ(StringPageLoadImage(2, past.data(), static_cast<u32>(past.size())), 1);
    EXPECT_EQ(VmStrGet(2, 0), nullptr);
    EXPECT_EQ(VmStrGet(2, 1), nullptr);

    std::vector<u8> open = v2;
    open.pop_back();  // the last text loses its NUL
    ASSERT_EQ(StringPageLoadImage(3, open.data(), static_cast<u32>(open.size())), 1);
    EXPECT_EQ(bytes(VmStrGet(3, 1)), "xyz");
  });
}

// Pages by number come through the file manager, over number-mode tables and files laid out
// on the host as an installation holds them.
class StringPageFiles : public fmtest::Fixture {
 protected:
  void TearDown() override {
    // The manager lived in the console's heaps, gone with them also when a check ended the
    // body early.
    g_vmFileManager = nullptr;
    QeSetMessageHook(nullptr);
    Fixture::TearDown();
  }
};

TEST_F(StringPageFiles, LoadByFileNumberReadsThroughTheFileManager) {
  using datapack::numberTableEntry;
  const std::string data = root_ + "/host0/data";
  // 0 Japanese, 1 English, 2 not a string file, 3 a directory where the file should be (its
  // size reads as 0 and reading it fails); 4 is past the table.
  const std::vector<std::uint16_t> entries = {numberTableEntry(0, 4), numberTableEntry(0, 5),
                                              numberTableEntry(0, 6), numberTableEntry(0, 7)};
  putBytes(data + "/FTABLE.DAT", datapack::fileTable(entries));
  putBytes(data + datapack::numberPath(entries[0], 1), build(".date 0x1202ED44\n0: japanese\n"));
  putBytes(data + datapack::numberPath(entries[1], 1), build(".date 0x1202ED44\n0: english\n"));
  putBytes(data + datapack::numberPath(entries[2], 1), {1, 2, 3});
  std::filesystem::create_directories(data + datapack::numberPath(entries[3], 1));

  printed().clear();
  QeSetMessageHook(capturePrint);
  run([&](eetest::Scenario&) {
    StringPageInit();
    EXPECT_EQ(StringPageLoad(24, 0), 0);
    EXPECT_NE(printed().find("no file manager"), std::string::npos);

    g_vmFileManager = fmtest::startManager(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HOST, "/data");
    ASSERT_NE(g_vmFileManager, nullptr);
    int blocks = QeCheckHeap(QeElemMcb::head);
    EXPECT_EQ(StringPageLoad(24, 1), 1);
    EXPECT_EQ(bytes(VmStrGet(24, 0)), "english");
    EXPECT_EQ(StringDateCheck(24, 0x1202ED44), 1);
    EXPECT_EQ(StringPageLoad(24, 0), 1);  // replaces (and frees) the page
    EXPECT_EQ(bytes(VmStrGet(24, 0)), "japanese");

    printed().clear();
    EXPECT_EQ(StringPageLoad(24, 4), 0);   // no such file
    EXPECT_EQ(StringPageLoad(24, 2), 0);   // not a string file
    EXPECT_EQ(StringPageLoad(24, 3), 0);   // the read fails
    EXPECT_NE(printed().find("reading file 3 failed"), std::string::npos) << printed();
    EXPECT_EQ(StringPageLoad(32, 0), 0);   // no such slot
    EXPECT_EQ(StringPageLoad(-1, 0), 0);
    EXPECT_EQ(bytes(VmStrGet(24, 0)), "japanese");  // the failures lost nothing

    EXPECT_EQ(StringPageDestroyAll(), 1);
    EXPECT_EQ(QeCheckHeap(QeElemMcb::head), blocks) << "work heap blocks leaked";
    delete g_vmFileManager;
    g_vmFileManager = nullptr;
  });
  // The file layer raises its disposition for the missing file and the failed read.
  EXPECT_EQ(fmtest::disposed(), (std::vector<int>{2003, 2003}));
}

TEST(StringPage, DestroyFreesAndEmpties) {
  runStrings([] {
    ASSERT_TRUE(loadSource(0, "0: a\n"));
    ASSERT_TRUE(loadSource(31, "0: b\n"));
    EXPECT_EQ(StringPageDestroy(0), 1);
    EXPECT_EQ(StringPageDestroy(0), 1);  // an empty slot too
    EXPECT_EQ(StringPageDestroy(32), 0);
    EXPECT_EQ(VmStrGet(0, 0), nullptr);
    EXPECT_EQ(bytes(VmStrGet(31, 0)), "b");
    // runStrings destroys the rest and checks that the heap is back as it was.
  });
}

// ---------------------------------------------------------------------------------------
// Expansion

struct ExpandCase {
  const char* name;
  const char* text;  // compiler notation (\xHH for raw bytes)
  std::vector<const char*> strs;
  std::vector<int> ints;
  std::string want;
};

void runExpandCases(const std::vector<ExpandCase>& cases, const char* page0 = nullptr) {
  runStrings([&] {
    if (page0) {
      ASSERT_TRUE(loadSource(0, page0));
    }
    std::string src = ".version 2\n";
    for (std::size_t i = 0; i < cases.size(); ++i)
      src += std::to_string(i) + ": " + cases[i].text + "\n";
    ASSERT_TRUE(loadSource(9, src));
    for (std::size_t i = 0; i < cases.size(); ++i) {
      const ExpandCase& c = cases[i];
      SCOPED_TRACE(c.name);
      int ret = -1;
      EXPECT_EQ(format(9, static_cast<int>(i), c.strs, c.ints, 256, &ret), c.want);
      EXPECT_EQ(ret, static_cast<int>(c.want.size()));
    }
  });
}

// The worked examples, each written as raw bytes so the interpreter is checked against the
// byte form itself, not only against what the compiler makes.
TEST(StringExpand, WorkedExamples) {
  runExpandCases({
      {"number immediate", R"(A\xFA\x40\x8B\x02\x05B)", {}, {}, "A5B"},
      {"equal set: not-equal skip does nothing",
       R"(\xFA\x40\x83\x02\x03\x02\x03\xFA\x40\x86\x02XY)", {}, {}, "XY"},
      {"equal clear: not-equal skip skips",
       R"(\xFA\x40\x83\x02\x03\x02\x04\xFA\x40\x86\x02XYZ)", {}, {}, "Z"},
      // Choice V = 1, C = 2, L = 19, offsets 10 and 14 from P: "a" 8D "bc" 8D.
      {"choice takes the second alternative",
       R"(\xFA\x40\x82\x02\x01\x02\x80\x13\x80\x0A\x80\x0E\x80a\xFA\x40\x8Dbc\xFA\x40\x8D!)",
       {}, {}, "bc!"},
      {"0xFA 0xFF is not a pair", R"(a\xFA\xFFb)", {}, {}, "a\xFA\xFF" "b"},
      {"double-byte pairs are copied whole", R"(\x88\x9F\x82\xA0)", {}, {}, "\x88\x9F\x82\xA0"},
      {"pair hiding a code byte", R"(\x81\x8B5)", {}, {}, "\x81\x8B" "5"},
  });
}

TEST(StringExpand, EscapesInCompilerNotation) {
  const char* page0 =
      ".version 2\n"
      "0: <{num $1}>\n"
      "1: [{num $2}/{num $1}]\n"
      "2: x{sub 0 $1}\n"
      "3 args=0: {str 0}\n";
  runExpandCases(
      {
          {"numbers by argument", "{num $1}+{num $3}", {}, {7, 8, -42}, "7+-42"},
          {"large immediate", "{num 16383}.{num 128}.{num 0}", {}, {}, "16383.128.0"},
          {"string arguments", "{str 1}-{str 0}-{str 2}", {"a", "bb"}, {}, "bb-a-"},
          {"null string argument", "[{str 0}]", {nullptr}, {}, "[]"},
          {"string by argument", "{str $1}", {"a", "b"}, {1}, "b"},
          {"if eq true", "{cmp $1 3}{if eq}three{end}.", {}, {3}, "three."},
          {"if eq false", "{cmp $1 3}{if eq}three{end}.", {}, {4}, "."},
          {"if else", "{cmp $1 1}{if gt}many{else}one{end}", {}, {1}, "one"},
          {"if else other side", "{cmp $1 1}{if gt}many{else}one{end}", {}, {5}, "many"},
          {"relations 2 vs 3", "{cmp 2 3}{if lt}L{end}{if le}l{end}"
           "{if gt}G{end}{if ge}g{end}{if ne}N{end}", {}, {},
           "LlN"},
          {"relations 3 vs 3", "{cmp 3 3}{if lt}L{end}{if le}l{end}"
           "{if gt}G{end}{if ge}g{end}{if eq}E{end}", {}, {},
           "lgE"},
          {"choice by argument", "{choose $1}zero{or}one{or}two{end}!", {}, {2}, "two!"},
          {"choice out of range", "{choose $1}zero{or}one{end}!", {}, {5}, "!"},
          {"choice negative", "{choose $1}zero{or}one{end}!", {}, {-1}, "!"},
          {"choice with escapes inside", "{choose 0}<{num $1}>{or}no{end}", {}, {9}, "<9>"},
          {"sub-text with arguments", "a{sub 0 $2}b", {}, {1, 2}, "a<2>b"},
          {"sub-text argument order", "{sub 1 5 $1}", {}, {6}, "[6/5]"},
          {"sub-text in sub-text", "{sub 2 4}", {}, {}, "x<4>"},
          {"sub-text gets no strings", "({sub 3})", {"s"}, {}, "()"},
          {"sub-text missing (no count: nothing read)", "a{sub 77}b", {}, {}, "ab"},
          {"missing arguments read 0", "{num $5}{str 3}", {}, {1}, "0"},
      },
      page0);
}

// Hostile bytes: every index, offset and count is bounded by the text and the arguments,
// nothing loops, and the walk never leaves the text.
TEST(StringExpand, HostileEscapesAreBounded) {
  runExpandCases({
      {"argument number 0 (index -1)", R"(\xFA\x40\x8B\x01\x80.)", {}, {5}, "0."},
      {"argument past the count", R"(\xFA\x40\x8B\x01\x09.)", {}, {5}, "0."},
      {"string index past the count", R"(\xFA\x40\x8C\x02\x05.)", {"a"}, {}, "."},
      {"string index negative", R"(\xFA\x40\x8C\x01\x01.)", {"a"}, {-3}, "."},
      {"unknown descriptor type reads 0, consumes nothing", R"(\xFA\x40\x8B\x07Z)", {}, {},
       "0\x07Z"},
      {"negative skip does not go back", R"(AB\xFA\x40\x84\xFECD)", {}, {}, "ABCD"},
      {"skip past the end", R"(A\xFA\x40\x84\x7FBC)", {}, {}, "A"},
      {"conditional negative skip", R"(\xFA\x40\x83\x02\x01\x02\x01\xFA\x40\x85\x80X)", {}, {},
       "X"},
      {"choice offset past the text", R"(X\xFA\x40\x82\x02\x80\x01\x80\x7F\x7F\x7F\x7FY)", {},
       {}, "X"},
      {"choice offset back into its operands",
       R"(X\xFA\x40\x82\x02\x80\x01\x80\x09\x80\x01\x80Y\xFA\x40\x8DZ)", {}, {}, "XZ"},
      {"choice block end before its operands",
       R"(\xFA\x40\x82\x02\x80\x01\x80\x01\x80\x08\x80Y\xFA\x40\x8DZ)", {}, {}, "Y"},
      {"choice with a huge count runs out of text", R"(\xFA\x40\x82\x02\x80\x7F\x7F\x01\x80)",
       {}, {}, ""},
      {"alternative end without a choice", R"(A\xFA\x40\x8DB)", {}, {}, "AB"},
      {"unknown code dropped", R"(A\xFA\x40\x90B)", {}, {}, "AB"},
      {"lead at the end", R"(A\xFA\x40)", {}, {}, "A"},
      {"code without operands", R"(A\xFA\x40\x8B)", {}, {}, "A"},
      {"descriptor cut short", R"(A\xFA\x40\x8B\x03\x05)", {}, {}, "A"},
      {"compare cut short", R"(A\xFA\x40\x83\x02\x01)", {}, {}, "A"},
      {"sub-text cut short", R"(A\xFA\x40\x81\x80)", {}, {}, "A"},
      {"lone lead byte at the end", R"(A\x88)", {}, {}, "A\x88"},
  });
}

TEST(StringExpand, SubTextRecursionIsCapped) {
  // Text 0 inserts itself; text 1 asks for 32767 arguments given by unknown descriptors;
  // text 2 inserts text 3 many times, which inserts text 2 many times (exponential work).
  std::string fan2, fan3;
  for (int i = 0; i < 30; ++i) {
    fan2 += "{sub 3}";
    fan3 += "{sub 2}";
  }
  std::string page0 = ".version 2\n0: x{sub 0}\n1 args=32767: ({num $1})\n2: " + fan2 +
                      "\n3: " + fan3 + "\n";
  auto start = std::chrono::steady_clock::now();
  runExpandCases(
      {
          {"self insertion stops at the depth cap", "{sub 0}", {}, {},
           std::string(kStrMaxSubTextDepth, 'x')},
          {"count from page 0 with unknown descriptors", R"(\xFA\x40\x81\x01\x80\x09Q)", {}, {},
           "(0)\x09Q"},
          {"exponential fan-out is cut off", "a{sub 2}b", {}, {}, "a"},
      },
      page0.c_str());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

TEST(StringExpand, OutputNeverPassesSize) {
  runStrings([] {
    ASSERT_TRUE(loadSource(9,
                           "0: A{num 5}B\n"
                           "1: A\\x88\\x9FB\n"
                           "2: <{str 0}>\n"
                           "3: {num 12345}Z\n"));
    const struct {
      int index;
      int size;
      std::string want;
    } cases[] = {
        {0, 4, "A5B"}, {0, 3, "A5"}, {0, 2, "A"}, {0, 1, ""},
        {1, 4, "A\x88\x9F"}, {1, 3, "AB"},  // the pair does not fit: dropped whole
        {2, 5, "<str"}, {2, 3, "<s"},
        {3, 6, "12345"}, {3, 5, "Z"},  // digits only when they all fit
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << "text " << c.index << " size " << c.size);
      EXPECT_EQ(format(9, c.index, {"string"}, {}, c.size), c.want);
    }
    EXPECT_EQ(format(9, 0, {}, {}, 0), "<untouched>");
    EXPECT_EQ(format(9, 0, {}, {}, -5), "<untouched>");
    EXPECT_EQ(VmStrArgSnprintf(nullptr, 10, 9, 0, {}, {}), 0);
  });
}

TEST(StringExpand, MissingTextLeavesOutputUntouched) {
  runStrings([] {
    ASSERT_TRUE(loadSource(9, "0: x\n"));
    for (auto [page, index] : {std::pair{9, 1}, {9, -1}, {8, 0}, {32, 0}, {-1, 0}}) {
      SCOPED_TRACE(testing::Message() << page << "/" << index);
      EXPECT_EQ(format(page, index), "<untouched>");
    }
  });
}

TEST(StringExpand, TypedFormatters) {
  runStrings([] {
    ASSERT_TRUE(loadSource(10,
                           "46: {num $1}:{num $2}:{num $3}\n"
                           "54: {str 0} ({choose $1}he{or}she{or}it{end})\n"));
    char out[64];
    EXPECT_EQ(VmStrSnprintf(out, sizeof out, 10, 46, 1, static_cast<short>(2), 3u), 5);
    EXPECT_STREQ(out, "1:2:3");
    // Fewer numbers than the text names: the rest read 0.
    EXPECT_EQ(VmStrSnprintf(out, sizeof out, 10, 46, 9), 5);
    EXPECT_STREQ(out, "9:0:0");
    char name[16] = "Alice";
    const unsigned char* uname = reinterpret_cast<const unsigned char*>("Bob");
    EXPECT_GT(VmStrSnprintfStr(out, sizeof out, 10, 54, 1, name, 1), 0);
    EXPECT_STREQ(out, "Alice (she)");
    EXPECT_GT(VmStrSnprintfStr(out, sizeof out, 10, 54, 1, uname, 2), 0);
    EXPECT_STREQ(out, "Bob (it)");
    EXPECT_GT(VmStrSnprintfStr(out, sizeof out, 10, 54, 1, nullptr, 0), 0);
    EXPECT_STREQ(out, " (he)");
    // A count that disagrees with the arguments formats nothing.
    std::strcpy(out, "kept");
    EXPECT_EQ(VmStrSnprintfStr(out, sizeof out, 10, 54, 2, name, 1), 0);
    EXPECT_STREQ(out, "kept");
    EXPECT_NE(printed().find("2 string arguments announced, 1 passed"), std::string::npos);
  });
}

// ---------------------------------------------------------------------------------------
// VmString

TEST(VmString, OwnsItsText) {
  VmString empty(nullptr);
  EXPECT_STREQ(empty.c_str(), "");
  EXPECT_EQ(empty.length(), 0);
  VmString a("hello");
  EXPECT_STREQ(a.c_str(), "hello");
  EXPECT_EQ(a.length(), 5);
  const char src[] = {'a', 'b', 'c', '\0', 'x'};
  EXPECT_STREQ(VmString(src, 2).c_str(), "ab");
  EXPECT_STREQ(VmString(src, 5).c_str(), "abc");  // stops at the NUL
  EXPECT_STREQ(VmString(src, -1).c_str(), "");
  EXPECT_STREQ(VmString(nullptr, 3).c_str(), "");

  a = a.c_str() + 2;  // from inside its own text
  EXPECT_STREQ(a.c_str(), "llo");
  a = nullptr;
  EXPECT_STREQ(a.c_str(), "");
  a = "again";
  VmString b = a;
  a = "changed";
  EXPECT_STREQ(b.c_str(), "again");
  VmString c = std::move(b);
  EXPECT_STREQ(c.c_str(), "again");
  EXPECT_STREQ(b.c_str(), "");  // NOLINT(bugprone-use-after-move): stays a valid text
  c = c;
  EXPECT_STREQ(c.c_str(), "again");
  b = std::move(c);
  EXPECT_STREQ(b.c_str(), "again");
}

}  // namespace
