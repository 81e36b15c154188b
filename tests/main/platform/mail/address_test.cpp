// The mail address check against the addr-spec grammar: the library's own rules for dots and
// lengths, and a table in the manner of RFC 3696 (quoted local parts, domain literals, bytes
// with the top bit set).
#include <gtest/gtest.h>

#include <string>

#include "main/platform/mail/mail.h"

namespace addresstest {

TEST(MailAddress, TheGrammarsCases) {
  const struct {
    std::string text;
    int length;  // 0: up to the NUL
    bool valid;
    const char* why;
  } cases[] = {
      {"user@example.com", 0, true, "atoms on both sides"},
      {"first.last@mail.example.co.jp", 0, true, "a dotted local part and a dotted domain"},
      {"userexample.com", 0, false, "no at sign"},
      {"@example.com", 0, false, "an empty local part"},
      {"user@", 0, false, "an empty domain"},
      {"\"John \\\"J\\\" Doe\"@example.com", 0, true, "a quoted local part with spaces and an escaped quote"},
      {"\"unclosed@example.com", 0, false, "a quoted string that does not close"},
      {"\"\"@example.com", 0, true, "an empty quoted string is a word"},
      {"\"\b\"@example.com", 0, false, "a quoted string opening with a backspace"},
      {"a..b@example.com", 0, true, "two dots in a row in the local part"},
      {"ab.@example.com", 0, true, "a dot right before the at sign"},
      {"a@example..com", 0, false, "two dots in a row in the domain"},
      {"a@example.com.", 0, false, "a dot at the end of the domain"},
      {"a@.example.com", 0, false, "a domain that starts with a dot"},
      {"a@[192.168.0.1]", 0, true, "a domain literal"},
      {"a@[192.168.0.1", 0, false, "an unclosed domain literal"},
      {"a@[1\\]2]", 0, true, "a quoted pair inside a domain literal"},
      {"a@sub.[10.0.0.1]", 0, true, "a literal as a later sub-domain"},
      {"us\xe9r@example.com", 0, false, "a top-bit byte in an atom"},
      {"user@ex\xe4mple.com", 0, false, "a top-bit byte in the domain"},
      {"\"us\xe9r\"@example.com", 0, false, "a top-bit byte in a quoted string"},
      {"\"a\\\xe9\"@example.com", 0, false, "a quoted pair must quote a 7-bit character"},
      {"a b@example.com", 0, false, "a space in an atom"},
      {"a@b@example.com", 0, false, "a second at sign"},
      {"a(b)@example.com", 0, false, "a special in an atom"},
      {"user@example.com and more", 16, true, "a length shorter than the text checks only that much"},
      {"user@example.com", 10, true, "only the first ten characters count: user@examp"},
      {"user@example.com", 5, false, "cut right after the at sign"},
  };
  for (const auto& c : cases) {
    const int expected = c.valid ? 1 : 0;
    EXPECT_EQ(__kvOrbilaneIsValidMailAddress(c.text.c_str(), c.length), expected) << c.why << ": " << c.text;
    EXPECT_EQ(kvOrbilaneValidateMailAddress(c.text.c_str(), c.length), c.valid ? 0 : -1) << c.why;
  }
}

TEST(MailAddress, LengthZeroReadsToTheNulAndNoTextIsNoAddress) {
  const char text[] = "a@b\0c@d";
  EXPECT_EQ(__kvOrbilaneIsValidMailAddress(text, 0), 1);
  EXPECT_EQ(__kvOrbilaneIsValidMailAddress(text, 3), 1);
  EXPECT_EQ(__kvOrbilaneIsValidMailAddress(text, 5), 0) << "the NUL is a control character inside the length";
  EXPECT_EQ(__kvOrbilaneIsValidMailAddress(nullptr, 0), 0);
  EXPECT_EQ(kvOrbilaneValidateMailAddress("", 0), -1);
}

}  // namespace addresstest
