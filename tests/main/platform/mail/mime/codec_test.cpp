// The MIME library's transfer encodings, encoded header words, character-set tables, their
// converters and splitters, and the code conversions of JIS X 0208, Shift-JIS and EUC-JP.
// Shift-JIS and ISO-2022-JP texts are written as byte escapes.
#include <string>
#include <vector>

#include "tests/main/platform/mail/mime/mime_fixture.h"

namespace codectest {

using mimetest::MimeTest;
using mimetest::take;

// "de su" in Shift-JIS, and the same in ISO-2022-JP.
const std::string kDesuSjis = "\x82\xc5\x82\xb7";
// The pair 0x2447, 0x2439 between two escapes of three bytes: 10 bytes in all, which is why the
// encoded words below hold 16 Base64 characters.
const std::string kDesuJis = "\x1b$B$G$9\x1b(B";

std::string b64(const std::string& in) {
  char* s = nullptr;
  // The count the encoder returns has to agree with the length the library keeps with the string.
  const int n = R3MA_MIME_b64_encode(&s, static_cast<int>(in.size()), reinterpret_cast<const u8*>(in.data()));
  EXPECT_EQ(n, R3MA_MIME_FString_GetLength(s));
  return take(s);
}

std::string unb64(const std::string& text, int* length = nullptr) {
  char* s = nullptr;
  const int n = R3MA_MIME_b64_decode(&s, text.c_str());
  if (length) *length = n;
  // The length comes from the decoder's count and not from a search for a NUL, so decoded zero
  // bytes survive. A null string or a count not above 0 gives an empty result.
  std::string out(s ? s : "", n > 0 ? static_cast<std::size_t>(n) : 0);
  R3MA_MIME_String_DisposeEx(&s);
  return out;
}

std::string qp(const std::string& in) {
  char* s = nullptr;
  R3MA_MIME_qp_encode(&s, static_cast<int>(in.size()), reinterpret_cast<const u8*>(in.data()));
  return take(s);
}

std::string unqp(const std::string& text, int* soft = nullptr) {
  char* s = nullptr;
  // Starts at a value the decoder does not give, so a flag it failed to set would show up as
  // neither 0 nor 1.
  int flag = -1;
  const int n = R3MA_MIME_qp_decode(&s, text.c_str(), &flag);
  if (soft) *soft = flag;
  std::string out(s ? s : "", n > 0 ? static_cast<std::size_t>(n) : 0);
  R3MA_MIME_String_DisposeEx(&s);
  return out;
}

std::string uu(const std::string& line) {
  char* s = nullptr;
  const int n = R3MA_MIME_uuencode_decode(&s, line.c_str());
  std::string out(s ? s : "", n > 0 ? static_cast<std::size_t>(n) : 0);
  R3MA_MIME_String_DisposeEx(&s);
  return out;
}

std::string decodeHeader(const std::string& line, int* cls = nullptr) {
  char* s = nullptr;
  const int c = R3MA_MIME_header_decode(&s, line.c_str());
  if (cls) *cls = c;
  return take(s);
}

std::string encodeHeader(const std::string& line) {
  char* s = nullptr;
  const int n = R3MA_MIME_header_encode(&s, line.c_str());
  EXPECT_EQ(n, R3MA_MIME_FString_GetLength(s));
  return take(s);
}

using mimesupport::toLocal;

std::string toMime(const R3MA_Charset& cs, const std::string& in) {
  char* out = nullptr;
  cs.toMime(&out, in.c_str());
  return take(out);
}

const R3MA_Charset* lookup(const char* name) {
  const R3MA_Charset* e = nullptr;
  // The look-up returns 0 even for a name it does not know. The caller can tell only by the entry,
  // which is then the table's last.
  EXPECT_EQ(R3MA_Config_Lookup_Charset(name, &e), 0);
  return e;
}

TEST_F(MimeTest, Base64BothWays) {
  run([] {
    // Lengths 0 to 6 cover each remainder modulo 3 twice, and with it two, one and no padding
    // characters.
    const char* cases[][2] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
                              {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (auto& c : cases) {
      EXPECT_EQ(b64(c[0]), c[1]);
      EXPECT_EQ(unb64(c[1]), c[0]) << c[1];
    }
    int n = 0;
    EXPECT_EQ(unb64("Zm8=", &n), "fo");
    EXPECT_EQ(n, 2) << "four characters ending in one padding character give two bytes";
    EXPECT_EQ(unb64("Zm9v\r\nZm9v", &n), "foo") << "a line ending in CR LF stops at the CR";
    EXPECT_EQ(unb64("Zm9v Zm9v"), "foo") << "a space ends the input too";
    // Z, m and v are 25, 38 and 47, and the colon counts as 0. The 24 bits 011001 100110 000000
    // 101111 read as bytes are 0x66, 0x60 and 0x2F.
    EXPECT_EQ(unb64("Zm:v", &n), "f`/") << "a character of the range outside the alphabet is 0";
    EXPECT_EQ(unb64("", &n), "");
    EXPECT_EQ(n, 0);
  });
}

TEST_F(MimeTest, QuotedPrintableKeepsOnlyBlanksLettersAndZero) {
  run([] {
    EXPECT_EQ(qp("a1"), "a=31") << "the digits 1 to 9 are encoded";
    EXPECT_EQ(qp("a0"), "a0");
    // Blank, tab and the CR LF pair pass through, while the full stop is encoded although the
    // standard would let it stand.
    EXPECT_EQ(qp("Tab\tand space \r\n=\xe9."), "Tab\tand space \r\n=3D=E9=2E");
    EXPECT_EQ(qp("\r"), "=0D") << "a CR without its LF";

    // In "=GA" the G counts 16, which is 0 modulo 16, and the A counts 10, so the byte is 0x0A.
    // The soft flag is 1 only where "=" stands before a line end, which tells the caller to join
    // the next line.
    const struct {
      const char* text;
      std::string plain;
      int soft;
    } cases[] = {
        {"a=31", "a1", 0},
        {"=E9=e9", "\xe9\xe9", 0},
        {"=GA", "\x0a", 0},          // letters as digits, modulo 16
        {"line=\r\nrest", "line", 1},  // a soft break ends the result
        {"=\tx", "=\tx", 0},          // "=" and no digit: copied
        {"=4:", "=4:", 0},            // "=", a digit and no second digit: copied
        {"=a:", "=A:", 0},            // the digit in upper case
        {"end=", "end", 0},           // a "=" at the very end is dropped
        {"end=4", "end", 0},          // and a "=" with one digit
        {"keep\r\n", "keep\r\n", 0},
    };
    for (const auto& c : cases) {
      int soft = -1;
      EXPECT_EQ(unqp(c.text, &soft), c.plain) << c.text;
      EXPECT_EQ(soft, c.soft) << c.text;
    }
  });
}

TEST_F(MimeTest, UuencodeLines) {
  run([] {
    // Each character stands for its code less 32. "#" gives the count 3, and 8, V, % and T give
    // 24, 54, 5 and 52, whose 24 bits are the bytes 0x63, 0x61 and 0x74.
    EXPECT_EQ(uu("#8V%T\r\n"), "cat");
    EXPECT_EQ(uu("begin\r\n"), "");
    EXPECT_EQ(uu("end\r\n"), "");
    EXPECT_EQ(uu("`\r\n"), "") << "a count of 64";
    EXPECT_EQ(uu("M8V%T\r\n"), "cat") << "a count of 45 with one group: the line bounds it";
    EXPECT_EQ(uu("\"8V%T\r\n"), "ca") << "the count bounds a full group";
    // Three characters carry 18 bits, enough for two whole bytes, and two carry 12, enough for
    // one; the bits left over are dropped.
    EXPECT_EQ(uu("#8V%\r\n"), "ca") << "three characters give two bytes";
    EXPECT_EQ(uu("#8V\r\n"), "c") << "two give one";
  });
}

TEST_F(MimeTest, EncodedWordsInHeaders) {
  run([] {
    // A value none of the cases expects, so a class that was not written would be noticed.
    int cls = -9;
    // Two conversions in a row: Base64 gives the ISO-2022-JP bytes, and the set's converter turns
    // those into Shift-JIS.
    EXPECT_EQ(decodeHeader("Subject: =?ISO-2022-JP?B?GyRCJEckORsoQg==?=\r\n", &cls), "Subject: " + kDesuSjis + "\r\n");
    EXPECT_EQ(cls, 0) << "the class of ISO-2022-JP";
    EXPECT_EQ(decodeHeader("Subject: =?iso-2022-jp?b?GyRCJEckORsoQg==?=\r\n", &cls),
              "Subject: =?iso-2022-jp?b?GyRCJEckORsoQg==?=\r\n")
        << "a lower-case b is copied undecoded";
    EXPECT_EQ(cls, 1) << "no charset met";
    // In the Q encoding an underscore is a blank and =4D is M, so the words are "Keith " and
    // "Moore". The blank between the names comes from the first word, not from the gap.
    EXPECT_EQ(decodeHeader("To: =?US-ASCII?Q?Keith_?= \t =?US-ASCII?Q?=4Doore?= <moore@x>\r\n"),
              "To: Keith Moore <moore@x>\r\n")
        << "blanks between two words are dropped, kept before other text";
    EXPECT_EQ(decodeHeader("X: =?US-ASCII?Q?open\r\n"), "X: =?US-ASCII?Q?open\r\n") << "an unclosed word";
    decodeHeader("X: =?KOI8-R?B?Zm9v?=\r\n", &cls);
    EXPECT_EQ(cls, -1) << "an unknown set: the last entry";
    decodeHeader("Content-Type: text/plain; charset=\"ISO-8859-1\"\r\n", &cls);
    EXPECT_EQ(cls, 1) << "a Content-Type line's charset";
    // No encoded word: the line goes through the first entry's converter.
    EXPECT_EQ(decodeHeader("Subject: " + kDesuJis + "\r\n"), "Subject: " + kDesuSjis + "\r\n");
  });
  run(
      [] {
        // With no encoded word, the raw byte goes through the converter of this table's first
        // entry, which maps 0xE9 to 0x85C8.
        EXPECT_EQ(decodeHeader("Subject: Caf\xe9\r\n"), "Subject: Caf\x85\xc8\r\n") << "the other table: ISO-8859-1";
      },
      2);
}

TEST_F(MimeTest, HeaderWordsAreEncodedSplitAndFolded) {
  run([] {
    EXPECT_EQ(encodeHeader("Subject: plain words, kept\r\n"), "Subject: plain words, kept\r\n");
    EXPECT_EQ(encodeHeader("Subject: " + kDesuSjis + "\r\n"), "Subject: " + kDesuSjis + "\r\n")
        << "no default set: US-ASCII, written as it is";
    // The default set is library-wide state, so from here on the same subject that was just copied
    // unchanged is encoded.
    kvmimelibsetdefaultcharsethandler("ISO-2022-JP");
    EXPECT_EQ(defaultcharset, &charsets_JPN[0]);
    EXPECT_EQ(encodeHeader("Subject: " + kDesuSjis + "\r\n"), "Subject: =?ISO-2022-JP?B?GyRCJEckORsoQg==?=\r\n");
    // The quotes and the address stay outside the encoded word; only the run that is not ASCII is
    // replaced.
    EXPECT_EQ(encodeHeader("From: \"" + kDesuSjis + "\" <a@b>\r\n"),
              "From: \"=?ISO-2022-JP?B?GyRCJEckORsoQg==?=\" <a@b>\r\n");

    // Half-width katakana are one byte each: 200 make one word, 300 are split.
    const std::string kana200(200, '\xb1'), kana300(300, '\xb1');
    // 200 bytes become 268 Base64 characters, so this line runs far past 76 columns: a word is
    // folded only once it is long enough to be split.
    const std::string whole = encodeHeader("Subject: " + kana200 + "\r\n");
    EXPECT_EQ(whole.find("\r\n\t"), std::string::npos) << "written whole";
    const std::string split = encodeHeader("Subject: " + kana300 + "\r\n");
    std::size_t words = 0;
    for (std::size_t at = 0; (at = split.find("=?ISO-2022-JP?B?", at)) != std::string::npos; ++at) ++words;
    // A loose floor: 300 bytes make 400 Base64 characters, more than five lines of 76 columns can
    // hold even without the words' frames.
    EXPECT_GE(words, 4u);
    std::size_t start = 0;
    for (std::size_t end; (end = split.find("\r\n", start)) != std::string::npos; start = end + 2)
      EXPECT_LE(end - start, 76u) << "every folded line keeps to 76 columns";
    std::string unfolded = split;
    // Removing the CR LF and the tab puts the words side by side, so that the whole header can be
    // decoded as one line.
    for (std::size_t at; (at = unfolded.find("\r\n\t")) != std::string::npos;) unfolded.erase(at, 3);
    EXPECT_EQ(decodeHeader(unfolded), "Subject: " + kana300 + "\r\n") << "the pieces join to the word";
  });
}

TEST_F(MimeTest, TheTablesByLanguageAndTheirLookUps) {
  run([] {
    EXPECT_EQ(charsets, charsets_JPN);
    EXPECT_EQ(lookup("iso-2022-jp"), &charsets_JPN[0]);
    // A name is matched against the start of what was asked for, and the character after the match
    // decides: a digit sends the search on to a later entry, a letter rules the entry out.
    EXPECT_EQ(lookup("ISO-8859-15"), &charsets_JPN[4]) << "8859-1 is followed by a digit there";
    EXPECT_EQ(lookup("\"x\""), &charsets_JPN[1]) << "a name that starts with no letter or digit: the empty slot";
    EXPECT_EQ(lookup("ISO-8859-1"), &charsets_JPN[3]);
    EXPECT_EQ(lookup("ISO-8859-1x"), &charsets_JPN[6]) << "followed by a letter: none";
    EXPECT_EQ(lookup("us-ascii"), &charsets_JPN[5]);
    EXPECT_EQ(lookup(""), &charsets_JPN[1]) << "the empty name matches the empty slot";
    EXPECT_EQ(lookup("utf-8"), &charsets_JPN[6]) << "no unicode slots yet";
    // Fills slots 1 and 2 of the table itself, so the change is seen by every later look-up until
    // the call with 0 empties them again.
    kvorbilaneinnersetunicode(1);
    EXPECT_EQ(lookup("UTF-8"), &charsets_JPN[2]);
    EXPECT_EQ(lookup("utf-7"), &charsets_JPN[1]);
    EXPECT_EQ(charsets_JPN[2].cls, 127);
    kvorbilaneinnersetunicode(0);
    EXPECT_EQ(charsets_JPN[1].cls, 1);
    EXPECT_STREQ(charsets_JPN[2].name, "");
    const R3MA_Charset* e = nullptr;
    // The entries are asked in table order. The first takes the text with a byte above 0x7F and
    // declines plain ASCII, which then falls to the empty slot after it.
    R3MA_Config_Guess_Charset("caf\xe9", &e);
    EXPECT_EQ(e, &charsets_JPN[0]);
    R3MA_Config_Guess_Charset("plain", &e);
    EXPECT_EQ(e, &charsets_JPN[1]) << "the empty slot guesses everything";
    EXPECT_EQ(guessusascii("plain"), 0);
    EXPECT_EQ(guessusascii("caf\xe9"), -1);
    // The length bounds the look: the first two bytes are ASCII, and the third, 0xE9, makes the
    // token fail.
    EXPECT_EQ(kv_checkheadertoken("ab\xe9", 2), 1);
    EXPECT_EQ(kv_checkheadertoken("ab\xe9", 3), 0);
    const char* blanks = "a \t b";
    // Looks at the characters from the first pointer up to the second, not including it: three
    // blanks give 0, and starting one earlier takes in the "a" and gives 1.
    EXPECT_EQ(_checknextstr(blanks + 1, blanks + 4), 0);
    EXPECT_EQ(_checknextstr(blanks, blanks + 4), 1);
  });
  run(
      [] {
        EXPECT_EQ(charsets, charsets_USA);
        EXPECT_EQ(lookup("ISO-8859-1"), &charsets_USA[0]);
        EXPECT_EQ(lookup("ISO-2022-JP"), &charsets_USA[4]);
        EXPECT_STREQ(gMailerConfig.defaultContentType, "text/plain; charset=\"ISO-8859-1\"");
      },
      1);
}

TEST_F(MimeTest, Iso2022JpCarriesItsShiftStateAcrossLines) {
  run([] {
    const R3MA_Charset& jp = charsets_JPN[0];
    // One state serves consecutive calls, as it would consecutive lines of a body; it is reset
    // below wherever a case has to start in one-byte mode.
    R3MA_MIME_DecodeState st{};
    int used = 0;
    EXPECT_EQ(toLocal(jp, "\x1b$B$G\r\n", st, &used), "\x82\xc5\r\n");
    EXPECT_EQ(st.mode, 4) << "the line ends in JIS X 0208";
    // Three bytes of escape, two of the character and two of line end: everything was used.
    EXPECT_EQ(used, 7);
    // "$9" is read as one kana only because the state still says JIS X 0208; from a fresh state it
    // would be two ASCII characters.
    EXPECT_EQ(toLocal(jp, "$9\x1b(Bok\r\n", st), "\x82\xb7ok\r\n") << "the next line goes on in it";
    EXPECT_EQ(st.mode, 0);
    // What cannot be finished waits: an odd last byte, an escape cut off.
    st = R3MA_MIME_DecodeState{};
    EXPECT_EQ(toLocal(jp, "\x1b$B$G$", st, &used), "\x82\xc5");
    // The escape and one character make 5; the lone "$" is not counted, so the caller can offer it
    // again in front of the bytes that follow.
    EXPECT_EQ(used, 5);
    st = R3MA_MIME_DecodeState{};
    EXPECT_EQ(toLocal(jp, "ab\x1b$", st, &used), "ab");
    EXPECT_EQ(used, 2);
    st = R3MA_MIME_DecodeState{};
    // ESC ( J is treated as one-byte text and ESC $ @ as the two-byte set, while ESC Z is not
    // known and is copied with what follows it.
    EXPECT_EQ(toLocal(jp, "\x1b(Jx\x1b$@$G\x1b(B\x1bZy", st), "x\x82\xc5\x1bZy") << "JIS-Roman, 1978 and an unknown escape";
    EXPECT_EQ(toMime(jp, kDesuSjis + "abc"), kDesuJis + "abc");
    EXPECT_EQ(toMime(jp, "x" + kDesuSjis), "x" + kDesuJis) << "the text ends in one-byte state";
    EXPECT_EQ(toMime(jp, "\xb1\xb2"), "\xb1\xb2") << "half-width katakana are copied";
  });
}

TEST_F(MimeTest, WesternSetsGoThroughThe0x85Row) {
  run([] {
    const R3MA_Charset& l1 = charsets_JPN[3];
    const R3MA_Charset& l15 = charsets_JPN[4];
    // Bytes 0x80 to 0xBE lose 0x40, and 0xBF loses one less, because 0x7F is no Shift-JIS second
    // byte. From 0xC0 on 0x21 is taken off: 0xE9 becomes 0xC8. Each pair is checked in both
    // directions.
    const struct {
      std::string latin, local;
    } cases[] = {
        {"\xe9", "\x85\xc8"}, {"\x80", "\x85\x40"}, {"\xbe", "\x85\x7e"},
        {"\xbf", "\x85\x80"}, {"\xc0", "\x85\x9f"}, {"\xff", "\x85\xde"},
        {"abc", "abc"},
    };
    for (const auto& c : cases) {
      R3MA_MIME_DecodeState st{};
      EXPECT_EQ(toLocal(l1, c.latin, st), c.local);
      EXPECT_EQ(toMime(l1, c.local), c.latin);
    }
    // ISO-8859-15's euro sign (0xA4) sits where the platform's row keeps 0x80's letter.
    R3MA_MIME_DecodeState st{};
    // The table first turns 0xA4 into 0x80, and the common rule then gives 0x8540; 0xE9 is not
    // exchanged and converts as in ISO-8859-1.
    EXPECT_EQ(toLocal(l15, "\xa4\xe9", st), "\x85\x40\x85\xc8");
    EXPECT_EQ(toMime(l15, "\x85\x40\x85\xc8"), "\xa4\xe9");
    EXPECT_EQ(getiso8859_15char(0xA4), 0x80);
    EXPECT_EQ(getiso8859_15char(0x05), 0x05);
    EXPECT_EQ(ISO8859_15table[0], 0x05);
    int exchanged = 0;
    for (int i = 0; i < 256; ++i) exchanged += ISO8859_15table[i] != i;
    // Entry 0 is among the 17, since it holds 0x05 and not 0.
    EXPECT_EQ(exchanged, 17);
  });
}

TEST_F(MimeTest, Utf7RunsCutAtWholeUnitsWaitForTheNextLine) {
  run([] {
    // Built by hand, since the table's unicode slots are empty unless switched on. Only the
    // decoder and the shift state are exercised here.
    const R3MA_Charset utf7{"utf-7", 'B', utf7tosjis, sjistoutf7, Guessutf7, SplitNop, 127};
    R3MA_MIME_DecodeState st{};
    int used = 0;
    toLocal(utf7, "Hi +AGEAYgBj", st, &used);
    EXPECT_EQ(st.mode, 1) << "the line ends inside a run";
    // "Hi " and the plus are 4 bytes. The eight letters carry 48 bits, exactly three 16-bit units
    // (0x0061, 0x0062, 0x0063), so nothing is left waiting.
    EXPECT_EQ(used, 4 + 8) << "up to eight letters after the plus";
    toLocal(utf7, "AGQ-done", st, &used);
    EXPECT_EQ(st.mode, 0) << "the run the next line went on with ended";
    // The three letters before the minus give one unit, 0x0064, and two spare bits. The minus
    // closes the run, and "done" is plain text.
    EXPECT_EQ(used, 8);
    st = R3MA_MIME_DecodeState{};
    toLocal(utf7, "a+-b", st, &used);
    EXPECT_EQ(st.mode, 0) << "+- is a plus sign, no run";
  });
}

TEST(MimeCodes, JisShiftJisAndEuc) {
  // The pairs sit at the edges of the formula. From 0x5E7E to 0x5F21 the first byte jumps from
  // 0x9F to 0xE0, passing over the range that holds the half-width katakana. EUC is the JIS code
  // with both high bits set: 0x2447 is 0xA4C7.
  const struct {
    u16 jis, sjis;
  } pairs[] = {{0x2121, 0x8140}, {0x2447, 0x82C5}, {0x3021, 0x889F}, {0x5E7E, 0x9FFC}, {0x5F21, 0xE040}, {0x7426, 0xEAA4}};
  for (const auto& p : pairs) {
    EXPECT_EQ(jis2sjis(p.jis), p.sjis) << std::hex << p.jis;
    EXPECT_EQ(sjis2jis(p.sjis), p.jis) << std::hex << p.sjis;
    EXPECT_EQ(jis2euc(p.jis), p.jis | 0x8080);
    EXPECT_EQ(euc2jis(static_cast<u16>(p.jis | 0x8080)), p.jis);
    EXPECT_EQ(sjis2euc(p.sjis), p.jis | 0x8080);
    EXPECT_EQ(euc2sjis(static_cast<u16>(p.jis | 0x8080)), p.sjis);
  }
  // All 94 by 94 codes go to Shift-JIS and back, so no two of them can share a value, and each
  // first byte must count as a lead byte.
  for (u16 j1 = 0x21; j1 <= 0x7E; ++j1)
    for (u16 j2 = 0x21; j2 <= 0x7E; ++j2) {
      const u16 j = static_cast<u16>(j1 << 8 | j2);
      const u16 s = jis2sjis(j);
      ASSERT_TRUE(issjislead(static_cast<u8>(s >> 8))) << std::hex << j;
      ASSERT_EQ(sjis2jis(s), j) << std::hex << j;
    }
  EXPECT_EQ(sjis2jis(0xF040), 0xF040) << "the user-defined rows stay as they are";
  // A half-width katakana is one byte in Shift-JIS but two in EUC, where 0x8E announces it; the
  // way back drops that prefix.
  EXPECT_EQ(sjis2euc(0xB1), 0x8EB1) << "half-width katakana through SS2";
  EXPECT_EQ(euc2sjis(0x8EB1), 0xB1);
  EXPECT_TRUE(iseuclead(0x8E) && iseuclead(0xA4) && !iseuclead(0x41));
  EXPECT_TRUE(issjislead(0x81) && issjislead(0xFC) && !issjislead(0xA0));
  EXPECT_TRUE(isx201kana(0xA1) && isx201kana(0xDF) && !isx201kana(0xE0));
}

}  // namespace codectest
