// MIME output: the top-level headers, boundaries, the Content-* headers of every part, the
// generator's pieces in order, the body encoders, the content type by file name; and messages
// written and read back by our parser and by Python's email package.
#include <sstream>

#include "main/platform/sys/kv_platform.h"
#include "tests/main/platform/mail/mime/mime_fixture.h"
#include "tests/temp_dir.h"

namespace outputtest {

using mimetest::MimeTest;

// Builds part trees by hand, has the library write them out and compares the text that results. A
// typical test allocates a context, fills in the root and adds parts with leaf, calls
// R3MA_MIME_PrepareOutput, then draws the output through pieces and joins it. The date and number
// hooks are replaced by constants, so headers and boundaries can be compared literally. The last
// test also parses what was written, with the library's own parser and, where python3 runs, with
// Python.
int fixedDate(R3MA_Date* d) {
  *d = R3MA_Date{2002, 4, 16, 9, 5, 7, 4, -300};
  return 0;
}
// A nonzero result means there is no date; the headers are then expected to start at X-Mailer,
// without Date or Message-Id.
int noDate(R3MA_Date*) { return -1; }
u32 fixedUid() { return 42; }

// The whole output, and its pieces.
std::vector<std::string> pieces(R3MA_MIME_Context* c) {
  std::vector<std::string> out;
  // The bound ends the loop after 100000 calls, so a generator that does not report its end cannot
  // hang the test.
  for (int guard = 0; guard < 100000; ++guard) {
    char* p = nullptr;
    const int r = R3MA_MIME_EncodeOutput(c, &p);
    // A result of 1 is the end and 0 comes with a piece, which belongs to the caller and is given
    // back by take. Another result is recorded as a failure and the loop goes on.
    if (r == 1) {
      EXPECT_EQ(p, nullptr) << "the end hands out no piece";
      break;
    }
    EXPECT_EQ(r, 0);
    out.push_back(mimetest::take(p));
  }
  return out;
}

std::string joined(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& p : v) s += p;
  return s;
}

R3MA_MIME_Part* leaf(R3MA_MIME_Context* c, R3MA_MIME_Part* parent, s32 kind, const std::string& body, s32 encoding = 0,
                     const char* charset = nullptr, const char* fileName = nullptr) {
  R3MA_MIME_Part* p = nullptr;
  EXPECT_EQ(R3MA_MIME_CreatePart(c, parent, &p), 0);
  p->kind = kind;
  // Made from a pointer and a length, since a body may hold zero bytes: the first byte of the
  // round trip's attachment is 0. The charset and file name are plain terminated strings, left as
  // R3MA_MIME_CreatePart set them when null is passed.
  p->body = R3MA_MIME_String_Create1(body.data(), static_cast<int>(body.size()));
  p->bodyLength = static_cast<s32>(body.size());
  p->transferEncoding = encoding;
  if (charset) p->charsetOrBoundary = R3MA_MIME_String_Create2(charset);
  if (fileName) p->fileName = R3MA_MIME_String_Create2(fileName);
  return p;
}

// Puts the constant hooks in place inside the run, once the library is set up and before the
// test's own steps. They have to be set again in each run, because run ends with kvMimeReset.
struct OutputTest : MimeTest {
  static void runFixed(const std::function<void()>& body, int language = 0) {
    run(
        [&] {
          gMailerConfig.date = fixedDate;
          gMailerConfig.uniqueNumber = fixedUid;
          body();
        },
        language);
  }
};

TEST_F(OutputTest, TopLevelHeadersAndBoundaries) {
  runFixed([] {
    R3MA_MIME_Context* c = nullptr;
    ASSERT_EQ(R3MA_MIME_AllocContext(&c), 0);
    // The fixed date's fields map to the text as follows: month 4 counts from 0 and is May,
    // weekday 4 counts from Sunday and is Thu, and the offset of -300 minutes is written -0500.
    char* h = R3MA_MIME_CreateTopLevelHeaders(c, "example.com", "tim@example.com");
    EXPECT_EQ(mimetest::take(h),
              "Date: Thu, 16 May 2002 09:05:07 -0500\r\n"
              "Message-Id: <00000042.20020516090507.tim@example.com>\r\n"
              "X-Mailer: Korvat Drul Orbilane Mailer version 1.0000.000.3." +
                  std::string(kvOblGetVersion()) + "\r\n");
    EXPECT_EQ(c->uniqueNumber, 42u);
    h = R3MA_MIME_CreateTopLevelHeaders(c, "example.com", "tim");
    EXPECT_NE(mimetest::text(h).find("Message-Id: <00000042.20020516090507.tim@example.com>\r\n"), std::string::npos)
        << "no at sign: the domain follows";
    R3MA_MIME_String_DisposeEx(&h);
    // A Message-Id the 128-byte line cuts still ends its line.
    const std::string longAddress(200, 'a');
    h = R3MA_MIME_CreateTopLevelHeaders(c, "example.com", (longAddress + "@x").c_str());
    const std::string t = mimetest::take(h);
    const std::size_t id = t.find("Message-Id: ");
    // 125 characters, CR LF and a terminator make up the 128 bytes, so the cut line keeps its end
    // and the next header starts at offset 127.
    EXPECT_EQ(t.find("\r\n", id), id + 125);
    EXPECT_EQ(t.compare(id + 127, 10, "X-Mailer: "), 0);
    gMailerConfig.date = noDate;
    h = R3MA_MIME_CreateTopLevelHeaders(c, "example.com", "tim@example.com");
    // rfind with position 0 can match only at the very start, which makes this a test of how the
    // text begins.
    EXPECT_EQ(mimetest::take(h).rfind("X-Mailer: ", 0), 0u) << "no date: only X-Mailer";

    // Boundaries by place: a root, the only child, one of several children.
    R3MA_MIME_Part *a = nullptr, *b = nullptr, *x = nullptr;
    R3MA_MIME_CreatePart(c, c->root, &a);
    R3MA_MIME_CreatePart(c, a, &x);
    char* s = R3MA_MIME_CreateBoundary(c, c->root);
    EXPECT_EQ(mimetest::take(s), "--=_NextPart_042_084");
    // Asked while a is still the root's only child; b is created after this, because a second
    // child would change a's place.
    s = R3MA_MIME_CreateBoundary(c, a);
    EXPECT_EQ(mimetest::take(s), "--=_NextPart_042_086");
    s = R3MA_MIME_CreateBoundary(c, x);
    EXPECT_EQ(mimetest::take(s), "--=_NextPart_042_087");
    // With b added the root has two children. The first number for b is 043 instead of 042, while
    // the second is 086, as it was for a. The nested multipart further down is a root's second
    // child too and expects the same pair.
    R3MA_MIME_CreatePart(c, c->root, &b);
    s = R3MA_MIME_CreateBoundary(c, b);
    EXPECT_EQ(mimetest::take(s), "--=_NextPart_043_086");
    R3MA_MIME_DisposeContext(c);
  });
}

TEST_F(OutputTest, ContentTypeByFileName) {
  run([] {
    // The upper-case JPG shows that the extension's case does not matter. README, with no
    // extension, and x.tar.gz both give row 8, application/octet-stream.
    const struct {
      const char* name;
      const char* type;
      int row;
    } cases[] = {{"photo.JPG", "image/jpeg", 3}, {"notes.txt", "text/", 1},         {"page.html", "text/html", 0},
                 {"README", "application/octet-stream", 8}, {"x.tar.gz", "application/octet-stream", 8},
                 {"pic.tiff", "image/tiff", 4}};
    for (const auto& k : cases) {
      // Starts at a value no case expects, so a lookup that leaves the row unset fails the
      // comparison.
      int row = -1;
      EXPECT_STREQ(R3MA_Config_Lookup_ContentType(k.name, &row), k.type) << k.name;
      EXPECT_EQ(row, k.row) << k.name;
    }
  });
}

TEST_F(OutputTest, ASinglePartMessageEndsAfterItsBody) {
  runFixed([] {
    R3MA_MIME_Context* c = nullptr;
    ASSERT_EQ(R3MA_MIME_AllocContext(&c), 0);
    c->root->kind = kMimeKindText;
    // bodyLength is not set here, and both lines of the text are still expected in the output.
    c->root->body = R3MA_MIME_String_Create2("one\r\ntwo, no line end");
    c->root->charsetOrBoundary = R3MA_MIME_String_Create2("us-ascii");
    // Headers the root may already have are given back first, so that the Subject line can be
    // compared as the first piece.
    R3MA_MIME_String_DisposeEx(&c->root->headers);
    R3MA_MIME_FString_Add(&c->root->headers, "Subject: test\n");
    ASSERT_EQ(R3MA_MIME_PrepareOutput(c, "example.com", "a@example.com"), 0);
    const auto p = pieces(c);
    // Stops the test before the indexes counted back from the end, which would wrap around with
    // fewer than three pieces.
    ASSERT_GE(p.size(), 3u);
    EXPECT_EQ(p[0], "Subject: test\r\n") << "a bare LF becomes CR LF";
    EXPECT_EQ(p[p.size() - 3], "\r\n") << "the blank line";
    EXPECT_EQ(p[p.size() - 2], "one\r\n");
    EXPECT_EQ(p.back(), "two, no line end\r\n") << "the last line still ends in CR LF, and nothing follows";
    EXPECT_NE(joined(p).find("Content-Type: text/plain; charset=us-ascii\r\nContent-Transfer-Encoding: 7bit\r\n"),
              std::string::npos);
    R3MA_MIME_DisposeContext(c);
  });
}

TEST_F(OutputTest, AMultipartRootWithTwoLeavesInOrder) {
  runFixed([] {
    R3MA_MIME_Context* c = nullptr;
    ASSERT_EQ(R3MA_MIME_AllocContext(&c), 0);
    c->root->kind = kMimeKindMixed;
    leaf(c, c->root, kMimeKindText, "first\r\n", kMime7bit, "us-ascii");
    leaf(c, c->root, kMimeKindBytes, std::string(100, '\x5a'), kMimeBase64, nullptr, "a.dat");
    ASSERT_EQ(R3MA_MIME_PrepareOutput(c, "example.com", "a@example.com"), 0);
    const auto p = pieces(c);
    // The boundary itself begins with two dashes, so a delimiter line, which puts two more in
    // front, begins with four.
    const std::string b = "--=_NextPart_042_084";
    std::string line60;
    // Three bytes of Z give the four letters Wlpa, so 45 bytes fill a line of 60. The 100-byte
    // body splits into 45, 45 and 10, and the last 10 bytes give 16 letters with their padding.
    for (int i = 0; i < 15; ++i) line60 += "Wlpa";  // 45 bytes of 'Z'
    // The 18 pieces from the preamble to the closing delimiter; the root's own headers come before
    // them, and its Content-Type is looked for separately below.
    std::vector<std::string> tail(p.end() - 18, p.end());
    EXPECT_EQ(tail, (std::vector<std::string>{
                        "This is a multi-part message in MIME format.\r\n", "\r\n", "\r\n--" + b + "\r\n",
                        "Content-Type: text/plain; charset=us-ascii\r\n", "Content-Transfer-Encoding: 7bit\r\n",
                        "\r\n", "first\r\n", "\r\n--" + b + "\r\n", "Content-Type: application/octet-stream\r\n",
                        "Content-Disposition: attachment;\r\n", "\tfilename=a.dat\r\n",
                        "Content-Transfer-Encoding: base64\r\n", "\r\n", line60 + "\r\n", line60 + "\r\n",
                        "WlpaWlpaWlpaWg==\r\n", "\r\n", "--" + b + "--\r\n"}))
        << "base64 lines of 60, 60 and 16 letters; the CR LF; the closing delimiter";
    const std::string all = joined(p);
    EXPECT_NE(all.find("Content-Type: multipart/mixed;\r\n boundary=\"" + b + "\"\r\n"), std::string::npos);
    R3MA_MIME_DisposeContext(c);
  });
}

TEST_F(OutputTest, ANestedLastMultipartIsFollowedByItsParentsClosingDelimiter) {
  runFixed([] {
    R3MA_MIME_Context* c = nullptr;
    ASSERT_EQ(R3MA_MIME_AllocContext(&c), 0);
    c->root->kind = kMimeKindMixed;
    leaf(c, c->root, kMimeKindText, "a\r\n", kMime7bit, "us-ascii");
    R3MA_MIME_Part* alt = nullptr;
    R3MA_MIME_CreatePart(c, c->root, &alt);
    alt->kind = kMimeKindAlternative;
    leaf(c, alt, kMimeKindText, "b\r\n", kMime7bit, "us-ascii");
    ASSERT_EQ(R3MA_MIME_PrepareOutput(c, "example.com", "a@example.com"), 0);
    const std::string all = joined(pieces(c));
    const std::string outer = "--=_NextPart_042_084", inner = "--=_NextPart_043_086";
    EXPECT_NE(all.find("b\r\n\r\n--" + inner + "--\r\n\r\n--" + outer + "--\r\n"), std::string::npos) << all;
    // find gives the first match, and past it there is room for just the two dashes and CR LF. The
    // outer closing delimiter therefore occurs once and ends the output.
    EXPECT_EQ(all.find(outer + "--"), all.size() - outer.size() - 4);
    R3MA_MIME_DisposeContext(c);
  });
}

TEST_F(OutputTest, TextBodiesAreConvertedThenEncodedLineByLine) {
  runFixed([] {
    R3MA_MIME_Context* c = nullptr;
    ASSERT_EQ(R3MA_MIME_AllocContext(&c), 0);
    c->root->kind = kMimeKindMixed;
    // Bodies are held in the local two-byte set: 82 C5 82 B7 becomes $G$9 between the escapes that
    // enter and leave the Japanese set. In the next leaf 85 C8 becomes the single byte E9, written
    // =E9, and the digit 1 is expected as =31.
    leaf(c, c->root, kMimeKindText, "\x82\xc5\x82\xb7\r\n", kMime7bit, "ISO-2022-JP");
    leaf(c, c->root, kMimeKindText, "caf\x85\xc8 1\r\n", kMimeQuotedPrintable, "ISO-8859-1");
    // Base64 is applied to a line with its CR LF: the four bytes of the first line give YWINCg==,
    // so padding also occurs in the middle of the body.
    leaf(c, c->root, kMimeKindText, "ab\r\ncd\r\n", kMimeBase64, "us-ascii");
    ASSERT_EQ(R3MA_MIME_PrepareOutput(c, "example.com", "a@example.com"), 0);
    const std::string all = joined(pieces(c));
    EXPECT_NE(all.find("\r\n\x1b$B$G$9\x1b(B\r\n"), std::string::npos) << "into ISO-2022-JP";
    EXPECT_NE(all.find("\r\ncaf=E9 =31\r\n"), std::string::npos) << "into ISO-8859-1, quoted-printable";
    EXPECT_NE(all.find("\r\nYWINCg==\r\nY2QNCg==\r\n"), std::string::npos) << "each line by itself, on a line of its own";
    R3MA_MIME_DisposeContext(c);
  });
}

TEST_F(OutputTest, AWrittenMessageReadsBackByUsAndByPython) {
  const bool python = mimetest::shell("python3 -c \"import email; print('ok')\"").find("ok") != std::string::npos;
  runFixed([python] {
    R3MA_MIME_Context* c = nullptr;
    ASSERT_EQ(R3MA_MIME_AllocContext(&c), 0);
    R3MA_MIME_FString_Add(&c->root->headers, "Subject: round trip\r\nTo: b@example.com\r\n");
    c->root->kind = kMimeKindMixed;
    leaf(c, c->root, kMimeKindText, "Hello\r\nthere\r\n", kMimeQuotedPrintable, "us-ascii");
    std::string bytes;
    // Seven is odd, so the first 256 steps pass through all byte values once, zero, CR and LF
    // among them; at 37 the product 259 wraps to 3.
    for (int i = 0; i < 300; ++i) bytes += static_cast<char>(i * 7);
    leaf(c, c->root, kMimeKindBytes, bytes, kMimeBase64, nullptr, "data.dat");
    ASSERT_EQ(R3MA_MIME_PrepareOutput(c, "example.com", "a@example.com"), 0);
    const std::string message = joined(pieces(c));
    R3MA_MIME_DisposeContext(c);

    R3MA_MIME_Context* back = nullptr;
    ASSERT_EQ(R3MA_MIME_AllocContext(&back), 0);
    std::istringstream in(message);
    for (std::string line; std::getline(in, line);) {
      // getline removes the LF but leaves the CR, so adding the LF restores the line as it was
      // written.
      line += "\n";
      ASSERT_EQ(R3MA_MIME_DecodeInputAndParse(back, line.c_str()), 0);
    }
    EXPECT_EQ(back->root->kind, kMimeKindMixed);
    R3MA_MIME_Part* t = back->root->firstChild;
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->next, nullptr);
    // The parser counts the CR LF in front of the next delimiter as part of a text body, hence the
    // extra line end. Python takes it as part of the delimiter, and its expected hex below ends in
    // a single 0d0a. The base64 body gains nothing from it.
    EXPECT_EQ(std::string(t->body, static_cast<std::size_t>(t->bodyLength)), "Hello\r\nthere\r\n\r\n");
    EXPECT_EQ(std::string(t->next->body, static_cast<std::size_t>(t->next->bodyLength)), bytes);
    EXPECT_EQ(mimetest::text(t->next->fileName), "data.dat");
    R3MA_MIME_DisposeContext(back);

    // Leaves the lambda alone; the pool check and the reset in run still follow.
    if (!python) return;
    const std::string file = testtemp::path("mime_output.eml").string();
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
      std::fwrite(message.data(), 1, message.size(), f);
      std::fclose(f);
    }
    // The script is one double-quoted shell argument, so the Python inside uses single quotes, and
    // the line breaks in it are real ones, which the for statement needs.
    const std::string out = mimetest::shell(
        "python3 -c \"import email,sys\nm=email.message_from_bytes(open(sys.argv[1],'rb').read())\n"
        "print(m['Subject'], m.get_content_type(), len(m.get_payload()))\n"
        "for p in m.get_payload(): print(p.get_content_type(), p.get_filename(), (p.get_payload(decode=True) or b'').hex())\" " +
        file);
    std::string hex;
    for (char ch : bytes) {
      static const char* d = "0123456789abcdef";
      // Cast to u8 before the shift, as a char may be negative and would index before the table.
      // Lower-case digits match what Python's hex prints: byte E9 gives e9.
      hex += d[static_cast<u8>(ch) >> 4];
      hex += d[static_cast<u8>(ch) & 15];
    }
    EXPECT_EQ(out, "round trip multipart/mixed 2\ntext/plain None 48656c6c6f0d0a74686572650d0a\n"
                   "application/octet-stream data.dat " + hex + "\n");
  });
}

}  // namespace outputtest
