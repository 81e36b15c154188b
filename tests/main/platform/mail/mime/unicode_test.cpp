// The UTF-8 and UTF-7 slots of the character-set tables over the platform's conversions and
// the sample's CP932 tables: bodies and header words into local text, a multibyte character cut
// by a line and a UTF-7 run cut by a soft break carried to the next line, and local text out.
#include "main/platform/sys/kv_charcode.h"
#include "tests/main/platform/mail/mime/mime_fixture.h"
#include "tools/datapack/platform_data.h"

namespace unicodetest {

using mimetest::MimeTest;

// "Nihongo" in Shift-JIS, UTF-8 and UTF-7.
const std::string kSjis = "\x93\xFA\x96\x7B\x8C\xEA";
const std::string kUtf8 = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";
const std::string kUtf7 = "+ZeVnLIqe-";

struct UnicodeTest : MimeTest {
  void SetUp() override {
    MimeTest::SetUp();
    tzvmtest::resetAll({"main/platform/sys"});
    static const std::vector<std::uint8_t> utf8 = datapack::utf8ToSjisTables(), sjis = datapack::sjisToUtf8Tables();
    ASSERT_EQ(kvCharCodeUTF8toSJIStoSetData(utf8.data(), static_cast<int>(utf8.size())), 1);
    ASSERT_EQ(kvCharCodeSJIStoUTF8SetData(sjis.data(), static_cast<int>(sjis.size())), 1);
  }
  void TearDown() override {
    tzvmtest::resetAll({"main/platform/sys"});
    MimeTest::TearDown();
  }
};

std::string parsedBody(const std::string& message) {
  R3MA_MIME_Context* c = nullptr;
  EXPECT_EQ(R3MA_MIME_AllocContext(&c), 0);
  EXPECT_TRUE(mimesupport::feed(c, message, 0));
  std::string body = mimesupport::body(c->root);
  R3MA_MIME_DisposeContext(c);
  return body;
}

TEST_F(UnicodeTest, BodiesAndWordsIntoLocalText) {
  run([] {
    kvorbilaneinnersetunicode(1);
    // UTF-8 in base64 lines that cut the second character after its first byte.
    const std::string bytes = kUtf8 + "\r\n";
    char* first = nullptr;
    char* second = nullptr;
    R3MA_MIME_b64_encode(&first, 4, reinterpret_cast<const u8*>(bytes.data()));
    R3MA_MIME_b64_encode(&second, static_cast<int>(bytes.size()) - 4, reinterpret_cast<const u8*>(bytes.data()) + 4);
    const std::string message = "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
                                mimetest::take(first) + "\r\n" + mimetest::take(second) + "\r\n";
    EXPECT_EQ(parsedBody(message), kSjis + "\r\n") << "the cut character waits for its other bytes";
    // A UTF-7 run cut by a soft break goes on on the next line.
    EXPECT_EQ(parsedBody("Content-Type: text/plain; charset=utf-7\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n"
                         "Hi +ZeVn=\r\nLIqe-!\r\n"),
              "Hi " + kSjis + "!\r\n");
    char* word = nullptr;
    EXPECT_EQ(R3MA_MIME_header_decode(&word, "Subject: =?utf-8?B?5pel5pys6Kqe?=\r\n"), 127);
    EXPECT_EQ(mimetest::take(word), "Subject: " + kSjis + "\r\n");
  });
}

TEST_F(UnicodeTest, LocalTextOutAndWithoutTheSlots) {
  run([] {
    kvorbilaneinnersetunicode(1);
    const R3MA_Charset* utf8 = nullptr;
    const R3MA_Charset* utf7 = nullptr;
    R3MA_Config_Lookup_Charset("UTF-8", &utf8);
    R3MA_Config_Lookup_Charset("utf-7", &utf7);
    char* out = nullptr;
    utf8->toMime(&out, kSjis.c_str());
    EXPECT_EQ(mimetest::take(out), kUtf8);
    utf7->toMime(&out, ("a+b " + kSjis).c_str());
    EXPECT_EQ(mimetest::take(out), "a+-b " + kUtf7);
    kvmimelibsetdefaultcharsethandler("utf-8");
    R3MA_MIME_header_encode(&out, ("Subject: " + kSjis + "\r\n").c_str());
    EXPECT_EQ(mimetest::take(out), "Subject: =?utf-8?B?5pel5pys6Kqe?=\r\n");
    // Switched off, "utf-8" names no set: the text passes unconverted.
    kvorbilaneinnersetunicode(0);
    R3MA_MIME_header_decode(&out, "Subject: =?utf-8?B?5pel5pys6Kqe?=\r\n");
    EXPECT_EQ(mimetest::take(out), "Subject: " + kUtf8 + "\r\n");
  });
}

}  // namespace unicodetest
