// GNString: sharing and copy on write, growth and its limit, comparison and search, sub-strings,
// the argument splitter, the escape coding, and what every operation does when the pool refuses.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/main/faq/libgn/gn_fixture.h"

namespace stringtest {

using namespace gntest;

std::string text(const GNString& s) { return s.GetText() ? std::string(s.c_str()) : std::string("<none>"); }
std::string plain(const GNString& s) { return s.GetText() ? std::string(s.c_str()) : std::string(); }
const unsigned char* u(const char* s) { return reinterpret_cast<const unsigned char*>(s); }

TEST(GNString, CopiesShareUntilOneChanges) {
  runWorld([] {
    GNString a("hello");
    GNString b(a);
    ASSERT_EQ(a.Rec(), b.Rec());
    EXPECT_EQ(a.Rec()->refCount, 2);
    b.Append(" world");
    EXPECT_NE(a.Rec(), b.Rec());
    EXPECT_EQ(text(a), "hello");
    EXPECT_EQ(text(b), "hello world");
    EXPECT_EQ(a.Rec()->refCount, 1);
    EXPECT_EQ(b.Rec()->refCount, 1);
    EXPECT_EQ(b.Rec()->size, 12) << "grown to exactly the text and its terminator";

    const GNString::StringRec* rec = a.Rec();
    a = a;
    EXPECT_EQ(a.Rec(), rec);
    EXPECT_EQ(rec->refCount, 1);
    EXPECT_EQ(text(a), "hello");

    // Empty(false): a private string keeps its buffer; a shared one only detaches.
    GNString c(a);
    c.Empty(false);
    EXPECT_EQ(c.Rec(), nullptr);
    EXPECT_EQ(text(a), "hello");
    a.Empty(false);
    EXPECT_EQ(a.Rec(), rec);
    EXPECT_EQ(text(a), "");
    EXPECT_EQ(rec->size, 6);
    a.Empty(true);
    EXPECT_EQ(a.Rec(), nullptr);

    // Assigning bytes makes a private copy; a null pointer leaves no storage.
    GNString d(b);
    d = "x";
    EXPECT_EQ(text(d), "x");
    EXPECT_EQ(text(b), "hello world");
    d = static_cast<const char*>(nullptr);
    EXPECT_EQ(d.Rec(), nullptr);
    EXPECT_EQ(d.Length(), 0);
    // The own text's tail assigned to the string itself.
    GNString e("abcdef");
    e = e.GetText() + 2;
    EXPECT_EQ(text(e), "cdef");
    // The own text appended to itself.
    e.Append(e.GetText(), 3);
    EXPECT_EQ(text(e), "cdefcde");
  });
}

TEST(GNString, ReadingWithoutStorage) {
  runWorld([] {
    GNString none;
    GNString empty("");
    GNString abc("abc");
    EXPECT_EQ(none.Length(), 0);
    EXPECT_EQ(none.GetAt(0), 0);
    EXPECT_EQ(abc.GetAt(2), 'c');
    EXPECT_EQ(abc.GetAt(3), 0);
    EXPECT_EQ(abc.GetAt(100), 0);
    EXPECT_EQ(none.Find('a'), -1);
    EXPECT_TRUE(empty.HasStorage());
    EXPECT_FALSE(none.HasStorage());
  });
}

TEST(GNString, CompareIsThreeWayAndNoStorageSortsLast) {
  runWorld([] {
    struct Case {
      const char* a;  // null: no storage
      const char* b;  // null: a null pointer
      int result;
    };
    const Case cases[] = {
        {"abc", "abc", 0},  {"abc", "abd", -1}, {"abd", "abc", 1},   {"ab", "abc", -1},
        {"abc", "ab", 1},   {"", "a", -1},      {"a", "", 1},        {"", "", 0},
        {nullptr, "", 1},   {nullptr, "z", 1},  {nullptr, nullptr, 0}, {"", nullptr, -1},
        {"\x81\x40", "\x7f", 1},  // bytes compare unsigned
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (c.a ? c.a : "<none>") << " vs " << (c.b ? c.b : "<null>"));
      const GNString a = c.a ? GNString(c.a) : GNString();
      EXPECT_EQ(a.Compare(u(c.b)), c.result);
      const GNString b = c.b ? GNString(c.b) : GNString();
      EXPECT_EQ(a.Compare(b), c.result) << "the string form";
    }
    GNString none;
    EXPECT_EQ(none.Compare(none), 0);
  });
}

TEST(GNString, FindKeepsTwoByteCharactersTogether) {
  runWorld([] {
    struct Case {
      const char* text;
      unsigned char ch;
      short at;
    };
    const Case cases[] = {
        {"abc", 'c', 2},
        {"abc", 'x', -1},
        {"a\"b", '"', 1},
        {"\x81\x22x\"", '"', 3},   // the quote inside the two-byte character is not seen
        {"\x81\x22", '"', -1},
        {"\x81", 0x81, 0},
        {"a\x81", 'a', 0},
        {"\x81\x81\x81", 0x81, 0},
        {"\x81\x40\x81", 0x40, -1},
        {"", 'a', -1},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.text);
      EXPECT_EQ(GNString(c.text).Find(c.ch), c.at);
    }
  });
}

TEST(GNString, SubString) {
  runWorld([] {
    struct Case {
      const char* text;
      unsigned short pos;
      short leng;
      const char* result;  // "<none>": no storage
    };
    const Case cases[] = {
        {"abc", 2, -1, "c"},   {"abc", 5, 3, "<none>"}, {"abc", 0, 0, "<none>"}, {"abc", 1, 0, "<none>"},
        {"abc", 0, 2, "ab"},   {"abc", 1, 5, "bc"},     {"abc", 3, -1, ""},      {"abc", 9, -4, ""},
        {"abc", 3, 1, "<none>"}, {"\x81\x40z", 1, 1, "\x40"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.text << " " << c.pos << " " << c.leng);
      EXPECT_EQ(text(GNString(c.text).SubString(c.pos, c.leng)), c.result);
    }
    EXPECT_EQ(text(GNString().SubString(0, -1)), "<none>");
  });
}

TEST(GNString, TheLongestText) {
  runWorld([] {
    const std::string t4063(4063, 'x');
    GNString a(t4063.c_str());
    EXPECT_EQ(a.Length(), 4063);
    GNString b((t4063 + "y").c_str());
    EXPECT_EQ(plain(b), "") << "too long to assign: empty";
    // Appending past the limit changes nothing.
    a.Append("y");
    EXPECT_EQ(a.Length(), 4063);
    EXPECT_EQ(text(a), t4063);
    GNString c(std::string(4000, 'a').c_str());
    c.Append(std::string(63, 'b').c_str());
    EXPECT_EQ(c.Length(), 4063);
    c.Append(u("zz"), 1);
    EXPECT_EQ(c.Length(), 4063);
    GNString d("ab");
    d.Append(u("xyz"), 2);
    d.Append(u(""), 0);
    d.Append(static_cast<const unsigned char*>(nullptr), 5);
    EXPECT_EQ(text(d), "abxy");
  });
}

// ---- GetArgs --------------------------------------------------------------------------------

struct ArgsCase {
  const char* line;
  unsigned short maxArgs;
  std::vector<std::string> args;
  bool nullAfter;  // the entry after the last argument is null
};

TEST(GNString, GetArgsSplitsInPlace) {
  runWorld([] {
    std::string forty;
    std::vector<std::string> first32;
    for (int i = 0; i < 40; ++i) {
      forty += "w" + std::to_string(i) + " ";
      if (i < 32) first32.push_back("w" + std::to_string(i));
    }
    const ArgsCase cases[] = {
        {"  a \"b c\" d#x", 32, {"a", "b c", "d"}, true},
        {"a\"b\"", 32, {"a", "b"}, true},
        {"one two", 1, {"one"}, false},
        {"#comment", 32, {}, true},
        {"", 32, {}, true},
        {" \t\r\n\v\f", 32, {}, true},
        {"\"say \\\"hi\\\"\" x", 32, {"say \\\"hi\\\"", "x"}, true},  // the backslash stays
        {"a \"\" b", 32, {"a", "", "b"}, true},
        {"\"#not a comment\" # a comment", 32, {"#not a comment"}, true},
        {"ab#cd ef", 32, {"ab"}, true},
        {"\"open", 32, {"open"}, true},
        {"a\\ b c", 32, {"a\\ b", "c"}, true},
        {"x\x81\x22y z", 32, {"x\x81\x22y", "z"}, true},  // the quote is a character's second byte
        {"\"q\x81\x22\" r", 32, {"q\x81\x22", "r"}, true},
        {"a\"b\"c", 2, {"a", "b"}, false},
        {"a \"b", 1, {"a"}, false},
        {forty.c_str(), 32, first32, false},
    };
    for (const ArgsCase& c : cases) {
      SCOPED_TRACE(c.line);
      GNString s(c.line);
      const unsigned char* av[41];
      for (auto& p : av) p = u("untouched");
      const unsigned short n = s.GetArgs(av, c.maxArgs, '#');
      ASSERT_EQ(n, c.args.size());
      for (unsigned short i = 0; i < n; ++i) EXPECT_EQ(reinterpret_cast<const char*>(av[i]), c.args[i]) << i;
      if (c.nullAfter) {
        EXPECT_EQ(av[n], nullptr);
      } else {
        EXPECT_STREQ(reinterpret_cast<const char*>(av[n]), "untouched");
      }
    }
  });
}

TEST(GNString, GetArgsWritesOnlyIntoItsOwnCopy) {
  runWorld([] {
    GNString line("a b");
    GNString shared(line);
    const unsigned char* av[4];
    EXPECT_EQ(shared.GetArgs(av, 4, '#'), 2);
    EXPECT_EQ(text(line), "a b");
    EXPECT_EQ(text(shared), "a") << "the text is what precedes the first NUL written";
    GNString none;
    av[0] = u("x");
    EXPECT_EQ(none.GetArgs(av, 4, '#'), 0);
    EXPECT_EQ(av[0], nullptr);
    // Without a comment character '#' is an ordinary byte.
    GNString hash("a#b c");
    EXPECT_EQ(hash.GetArgs(av, 4, 0), 2);
    EXPECT_STREQ(reinterpret_cast<const char*>(av[0]), "a#b");
  });
}

// ---- The escape coding ---------------------------------------------------------------------

std::string encoded(const std::string& s) {
  GNString in(s.c_str()), out;
  in.Encode(out);
  return text(out);
}
std::string decoded(const std::string& s) {
  GNString in(s.c_str());
  in.Decode();
  return text(in);
}

TEST(GNString, EncodeAndDecodeTables) {
  runWorld([] {
    const std::pair<std::string, std::string> enc[] = {
        {"say \"hi\"", "say \\\"hi\\\""},
        {"a\nb", "a\\nb"},
        {"\t", "\\011"},
        {"\x7f", "\\177"},
        {"\x01\x1f", "\\001\\037"},
        {"back\\slash", "back\\slash"},
        {"\x82\xa0\x81\x22", "\x82\xa0\x81\x22"},  // two-byte characters pass whole
        {"\x81\n", "\x81\n"},                       // the second byte is not examined
        {"\x81", "\x81"},
        {"plain", "plain"},
        {"", ""},
    };
    for (const auto& [in, out] : enc) {
      SCOPED_TRACE(in);
      EXPECT_EQ(encoded(in), out);
    }
    const std::pair<std::string, std::string> dec[] = {
        {"\\\"", "\""},
        {"\\n", "\n"},
        {"\\011", "\t"},
        {"\\177", "\x7f"},
        {"\\999", "\x91"},  // three decimal digits read as base 8: 9*64 + 9*8 + 9 = 657, mod 256
        {"\\400x", ""},     // a decoded 0 ends the text
        {"a\\000b", "a"},
        {"\\q", "\\q"},
        {"\\12", "\\12"},
        {"\\", "\\"},
        {"\\\\\"", "\\\""},
        {"\x81\\n", "\x81\\n"},  // the backslash is a character's second byte
        {"x\\ny\\\"z", "x\ny\"z"},
    };
    for (const auto& [in, out] : dec) {
      SCOPED_TRACE(in);
      EXPECT_EQ(decoded(in), out);
    }
    GNString none;
    none.Decode();
    EXPECT_FALSE(none.HasStorage());
    GNString out("old");
    none.Encode(out);
    EXPECT_EQ(text(out), "<none>");
    // Encorder empties its result first.
    GNString result("stale");
    GNString::Encorder(u("a\tb"), result);
    EXPECT_EQ(text(result), "a\\011b");
    // A string encoded into itself.
    GNString self("q\"");
    self.Encode(self);
    EXPECT_EQ(text(self), "q\\\"");
    // An encoding longer than a string can hold comes out empty.
    GNString tabs(std::string(1100, '\t').c_str());
    GNString longOut("x");
    tabs.Encode(longOut);
    EXPECT_EQ(text(longOut), "");
  });
}

// Whether decoding reads an escape the encoder did not write: a backslash (not the second byte
// of a character) followed by the letter n or three decimal digits. Such texts do not come back.
bool holdsRawEscape(const std::string& s) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == '\\' && i + 1 < s.size()) {
      if (s[i + 1] == 'n') return true;
      if (i + 3 < s.size() && digit(s[i + 1]) && digit(s[i + 2]) && digit(s[i + 3])) return true;
      if (s[i + 1] == '"') ++i;
    } else if ((c & 0x80) && i + 1 < s.size()) {
      ++i;
    }
  }
  return false;
}

// Decoding undoes encoding: every text of one or two bytes, every three-byte text over bytes of
// every kind the coding treats apart, and random texts. (All 16.6 million three-byte texts would
// repeat the same few kinds at a cost the sanitizer build cannot carry.)
TEST(GNString, DecodeUndoesEncode) {
  runWorld([] {
    GNString in, out;
    int failures = 0;  // the first few are reported
    auto check = [&](const std::string& s) {
      if (failures > 5) return;
      in = s.c_str();
      in.Encode(out);
      out.Decode();
      const std::string back = text(out);
      const bool ok = holdsRawEscape(s) ? back != s : back == s;
      EXPECT_TRUE(ok) << testing::PrintToString(s) << " came back as " << testing::PrintToString(back);
      failures += ok ? 0 : 1;
    };
    for (int a = 1; a < 256; ++a) {
      check(std::string(1, static_cast<char>(a)));
      for (int b = 1; b < 256; ++b) check({static_cast<char>(a), static_cast<char>(b)});
    }
    const unsigned char kinds[] = {0x01, '\t', '\n', 0x1f, ' ', '"', '0', '7', '9', 'n', 'q', '\\',
                                   '#', 0x7e, 0x7f, 0x80, 0x81, 0x9f, 0xa0, 0xe0, 0xff};
    for (unsigned char a : kinds) {
      for (unsigned char b : kinds) {
        for (unsigned char c : kinds) check({static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)});
      }
    }
    std::mt19937 rng(7);
    for (int i = 0; i < 2000; ++i) {
      std::string s(1 + rng() % 200, 'x');
      for (char& ch : s) ch = static_cast<char>(1 + rng() % 255);
      check(s);
    }
  });
}

// ---- The pool refuses --------------------------------------------------------------------

// Each operation in turn meets a page source that refuses from the n-th page on (small pages,
// so that most allocations need a page): every result is either what the operation gives or
// what its refusal leaves, nothing is lost from a string that had it, and no page stays behind.
TEST(GNString, EveryOperationIsQuietWhenThePoolRefuses) {
  for (int failAt = 1; failAt < 40; ++failAt) {
    SCOPED_TRACE(failAt);
    runWorld(
        [&] {
          failFromPage(failAt);
          GNString a("hello");
          ASSERT_TRUE(text(a) == "hello" || text(a) == "<none>" || text(a) == "");
          GNString b(a);
          b.Append(" world");
          EXPECT_TRUE(plain(b) == plain(a) + " world" || plain(b) == plain(a));
          if (text(a) == "hello" && text(b) == "hello") {
            EXPECT_EQ(a.Rec(), b.Rec()) << "still shared";
          }
          GNString c = b.SubString(1, 3);
          EXPECT_TRUE(text(c) == (plain(b).size() > 1 ? plain(b).substr(1, 3) : "") || text(c) == "<none>");
          GNString d(a);
          const unsigned char* av[4];
          const unsigned short n = d.GetArgs(av, 4, '#');
          EXPECT_TRUE(n == (text(a) == "hello" ? 1 : 0) || (n == 0 && av[0] == nullptr));
          GNString e("q\"\t");
          GNString f;
          e.Encode(f);
          EXPECT_TRUE(text(f) == "q\\\"\\011" || text(f) == "" || text(f) == "<none>");
          GNString g("\\n");
          GNString h(g);
          h.Decode();
          EXPECT_TRUE(text(h) == "\n" || text(h) == text(g));
          EXPECT_EQ(text(g), text(g) == "<none>" ? "<none>" : "\\n");
          EXPECT_EQ(GnPoolCheck(0), nullptr);
        },
        WorldOptions{.counted = true, .pageSize = 96});
  }
}

// ---- The reference count ------------------------------------------------------------------

void damagedCount() {
  ttyToStderr();
  runWorld([] {
    auto* s = new GNString("x");
    const_cast<GNString::StringRec*>(s->Rec())->refCount = 0;
    delete s;
  });
}

TEST(GNStringDeathTest, ADamagedReferenceCountStops) {
  ThreadsafeDeathStyle style;
  EXPECT_DEATH(damagedCount(), "assertion \"_rec->refCount > 0\" failed");
}

}  // namespace stringtest
