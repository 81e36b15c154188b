// The MIME parser on messages of an independent writer (RFC 2045 and 2046 forms): part trees,
// kinds, parameters, decoded bodies, nested and signed messages; the same tree whether the
// message comes a line a call or in random pieces; and the leaves' bodies checked against
// Python's email package.
#include <random>
#include <sstream>

#include "main/platform/inet/inet.h"
#include "tests/main/platform/mail/mime/mime_support.h"
#include "tests/main/platform/mail/mime/mime_fixture.h"
#include "tests/main/platform/mail/mime/mime_writer.h"
#include "tests/temp_dir.h"

namespace parsetest {

using mimetest::MimeTest;
using mimewriter::Part;

// Feeds a message a line a call, or in pieces of random sizes (a seed other than 0).
R3MA_MIME_Context* parse(const std::string& message, unsigned seed = 0) {
  // The caller owns the returned context and gives it back with R3MA_MIME_DisposeContext. The
  // checks are EXPECTs because an ASSERT returns without a value, which a function with a result
  // does not allow.
  R3MA_MIME_Context* c = nullptr;
  EXPECT_EQ(R3MA_MIME_AllocContext(&c), 0);
  EXPECT_TRUE(mimesupport::feed(c, message, seed));
  return c;
}

using mimesupport::body;
using mimesupport::dump;
using mimesupport::preorder;

// The leaves' bodies in order, each without the CR LF that belongs to the next delimiter.
std::vector<std::string> leaves(R3MA_MIME_Context* c) {
  std::vector<std::string> out;
  for (R3MA_MIME_Part* p : preorder(c)) {
    // A message/rfc822 part is left out even when it has no child, as in the Python script below,
    // so that both lists hold the same parts in the same order.
    if (p->firstChild || p->kind == kMimeKindRfc822) continue;
    std::string b = body(p);
    // One CR LF goes and no more: a text ending in two of them keeps its own line end. The size is
    // tested first because size() - 2 wraps round for a shorter body, and compare would then
    // throw.
    if (b.size() >= 2 && b.compare(b.size() - 2, 2, "\r\n") == 0) b.resize(b.size() - 2);
    out.push_back(b);
  }
  return out;
}

// What Python's email package finds: the leaves' decoded payloads, as hex, one a line.
std::vector<std::string> pythonLeaves(const std::string& message, const std::string& name) {
  const std::string file = testtemp::path(name).string();
  // Binary mode here and in the script's open keeps the line ends byte for byte; a text mode could
  // change CR LF on the way.
  if (FILE* f = std::fopen(file.c_str(), "wb")) {
    std::fwrite(message.data(), 1, message.size(), f);
    std::fclose(f);
  }
  // The script stands inside double quotes on the shell's command line, so its own strings use
  // single quotes. get_payload can give None, which becomes empty bytes. Printing hex keeps line
  // breaks inside a payload apart from those between the leaves.
  const std::string script =
      "import email,sys\n"
      "m=email.message_from_bytes(open(sys.argv[1],'rb').read())\n"
      "for p in m.walk():\n"
      "  if p.is_multipart() or p.get_content_type()=='message/rfc822': continue\n"
      "  print((p.get_payload(decode=True) or b'').hex())\n";
  const std::string out = mimetest::shell("python3 -c \"" + script + "\" " + file + " 2>&1");
  std::vector<std::string> lines;
  std::istringstream in(out);
  // An empty payload prints an empty line and so still makes an entry, which keeps the number of
  // leaves right. Two digits make one byte: 0d0a gives CR LF.
  for (std::string l; std::getline(in, l);) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < l.size(); i += 2) bytes += static_cast<char>(std::stoi(l.substr(i, 2), nullptr, 16));
    lines.push_back(bytes);
  }
  return lines;
}

// The standard fixes the sequence of mt19937, so the same size and seed give the same bytes again.
// The tests rely on this: they call binary(1000, 7) a second time for the expected body instead of
// keeping the first result.
std::string binary(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

Part textPart(const std::string& text, const std::string& charset = "us-ascii") {
  return Part{{"Content-Type: text/plain; charset=" + charset}, text, "", "", "", "", {}};
}

// multipart/mixed: a text, a base64 attachment, preamble and epilogue.
Part mixed(bool quoted) {
  Part m;
  m.boundary = "outer=_b1";
  // RFC 2045 asks for quotes around a value with an equals sign in it. The unquoted form checks
  // that the parser takes the whole rest, outer=_b1, and does not stop at the second equals sign.
  m.headers = {"From: a@example.com", "MIME-Version: 1.0",
               std::string("Content-Type: multipart/mixed; boundary=") + (quoted ? "\"outer=_b1\"" : "outer=_b1")};
  m.preamble = "This is the preamble.\r\n";
  m.epilogue = "The epilogue.\r\n";
  m.children.push_back(textPart("Hello,\r\nsecond line\r\n"));
  Part a{{"Content-Type: application/octet-stream; name=\"data.bin\"", "Content-Transfer-Encoding: base64"},
         binary(1000, 7), "base64", "", "", "", {}};
  m.children.push_back(a);
  return m;
}

// message/rfc822 (in base64, or as it is) holding a multipart/alternative of a text and an
// HTML part.
Part nested(bool base64 = true) {
  Part inner;
  inner.boundary = "alt";
  inner.headers = {"Subject: inner", "Content-Type: multipart/alternative; boundary=alt"};
  inner.children.push_back(textPart("plain text\r\n"));
  inner.children.push_back(Part{{"Content-Type: text/html"}, "<p>html</p>\r\n", "", "", "", "", {}});
  // The embedded message is the one child of this part, which has no boundary of its own: the
  // delimiters inside belong to the inner multipart.
  Part message{{"Content-Type: message/rfc822"}, "", "", "", "", "", {inner}};
  if (base64) {
    // The header tells the parser of the encoding, and the field below makes the writer apply it.
    // The two are set separately and must agree, or the parser would decode text that was never
    // encoded.
    message.headers.push_back("Content-Transfer-Encoding: base64");
    message.encoding = "base64";
  }
  Part outer;
  outer.boundary = "top";
  outer.headers = {"Content-Type: multipart/mixed; boundary=top"};
  outer.children.push_back(textPart("before\r\n"));
  outer.children.push_back(message);
  outer.children.push_back(textPart("after\r\n"));
  return outer;
}

TEST_F(MimeTest, MultipartMixedWithQuotedAndUnquotedBoundaries) {
  run([] {
    for (bool quoted : {true, false}) {
      const Part m = mixed(quoted);
      R3MA_MIME_Context* c = parse(m.write());
      R3MA_MIME_Part* root = c->root;
      EXPECT_EQ(root->kind, kMimeKindMixed);
      EXPECT_EQ(mimetest::text(root->charsetOrBoundary), "outer=_b1") << "quoted " << quoted;
      R3MA_MIME_Part* first = nullptr;
      R3MA_MIME_Part* second = nullptr;
      ASSERT_EQ(R3MA_MIME_GetFirstChild(c, root, &first), 0);
      ASSERT_EQ(R3MA_MIME_GetNextSibling(c, first, &second), 0);
      // A result of 1 means that there is no such part, and 0 that one was found.
      EXPECT_EQ(R3MA_MIME_GetNextSibling(c, second, &first), 1) << "two parts";
      // The call above was given first as its output, so first is fetched again before its fields
      // are read.
      ASSERT_EQ(R3MA_MIME_GetFirstChild(c, root, &first), 0);
      EXPECT_EQ(first->kind, kMimeKindText);
      EXPECT_TRUE(R3MA_MIME_IsTextPart(first));
      // The first CR LF at the end is the text's own. The second stands before the delimiter, and
      // the parser leaves it in the body; leaves() cuts it off for the comparison with Python.
      EXPECT_EQ(body(first), "Hello,\r\nsecond line\r\n\r\n");
      EXPECT_EQ(second->kind, kMimeKindNone) << "octet-stream outside an encrypted part";
      EXPECT_EQ(second->transferEncoding, kMimeBase64);
      EXPECT_EQ(mimetest::text(second->fileName), "data.bin");
      // Line breaks are not base64 data, so the CR LF before the delimiter leaves no trace in this
      // body, unlike in the text above.
      EXPECT_EQ(body(second), binary(1000, 7));
      EXPECT_EQ(body(root), "This is the preamble.\r\nThe epilogue.\r\n") << "preamble and epilogue: the root's";
      EXPECT_EQ(R3MA_MIME_DisposeContext(c), 0);
    }
  });
}

TEST_F(MimeTest, ANestedMessageInBase64IsDecodedBeforeItsHeadersAreRead) {
  run([] {
    R3MA_MIME_Context* c = parse(nested().write());
    const auto parts = preorder(c);
    // In preorder: 0 the outer multipart, 1 the text before, 2 the message/rfc822 part, 3 the
    // inner multipart, 4 its plain text, 5 its HTML, 6 the text after.
    ASSERT_EQ(parts.size(), 7u) << dump(c);
    EXPECT_EQ(parts[2]->kind, kMimeKindRfc822);
    R3MA_MIME_Part* inner = parts[3];
    EXPECT_EQ(inner->parent, parts[2]);
    EXPECT_EQ(inner->kind, kMimeKindAlternative);
    // The inner message's headers are kept with its own top part, not with the message/rfc822 part
    // that wraps it.
    EXPECT_NE(mimetest::text(inner->headers).find("Subject: inner\r\n"), std::string::npos);
    EXPECT_EQ(parts[4]->kind, kMimeKindText);
    EXPECT_EQ(body(parts[4]), "plain text\r\n\r\n");
    EXPECT_EQ(parts[5]->kind, kMimeKindHtml);
    EXPECT_EQ(body(parts[5]), "<p>html</p>\r\n\r\n");
    EXPECT_EQ(parts[6]->parent, c->root) << "the part after the message belongs to the outer multipart";
    EXPECT_EQ(body(parts[6]), "after\r\n\r\n");
    R3MA_MIME_DisposeContext(c);
  });
}

TEST_F(MimeTest, SignedPartsKeepTheirKindAndHashTheirContent) {
  run([] {
    // The first two protocols differ in their quotes alone and must give the same kind. With the
    // third, the part counts as mixed although its subtype is signed.
    for (const char* protocol : {"\"application/pgp-signature\"", "application/pgp-signature", "\"application/other\""}) {
      Part s;
      s.boundary = "sig";
      s.headers = {std::string("Content-Type: multipart/signed; micalg=pgp-sha1; protocol=") + protocol +
                   "; boundary=\"sig\""};
      s.children.push_back(textPart("signed text\r\n"));
      s.children.push_back(Part{{"Content-Type: application/pgp-signature"}, "-----BEGIN PGP SIGNATURE-----\r\n", "",
                                "", "", "", {}});
      R3MA_MIME_Context* c = parse(s.write());
      R3MA_MIME_Part* root = c->root;
      const bool pgp = std::string(protocol).find("pgp") != std::string::npos;
      EXPECT_EQ(root->kind, pgp ? kMimeKindSigned : kMimeKindMixed) << protocol;
      // The digest is expected in all three cases, the mixed one too: micalg is the same in each,
      // while the protocol decides the kind alone.
      EXPECT_EQ(root->digestKind, 2);
      ASSERT_NE(root->digestContext, nullptr);
      EXPECT_EQ(root->lastChild->kind, kMimeKindSignature);
      if (pgp) {
        // The mask leaves out other flags; both of these must be set, since the signature part
        // follows the signed one and ends it.
        EXPECT_EQ(root->signedFlags & (kMimeSignedClosed | kMimeSignatureReached), kMimeSignedClosed | kMimeSignatureReached);
        // From the first part's first header line to the line before the next delimiter, CR LF
        // between the lines and none at the end.
        const std::string content = "Content-Type: text/plain; charset=us-ascii\r\n\r\nsigned text\r\n";
        kvSHA1Context expected;
        kvSHA1Init(&expected);
        // The writer puts a CR LF of its own before the delimiter, so the last line there is an
        // empty one. Joining the lines with CR LF therefore leaves the text's own line end as the
        // last two bytes hashed.
        kvSHA1Update(&expected, content.data(), static_cast<int>(content.size()));
        u8 want[20], got[20];
        kvSHA1Final(want, &expected);
        kvSHA1Context copy;
        // The digest is finished on a copy, so that the context held by the part keeps its running
        // state until the part is disposed of.
        std::memcpy(&copy, root->digestContext, sizeof copy);
        kvSHA1Final(got, &copy);
        EXPECT_EQ(std::memcmp(want, got, 20), 0);
      }
      R3MA_MIME_DisposeContext(c);
    }
  });
}

TEST_F(MimeTest, ParametersAndHeaderContinuations) {
  run(
      [] {
        Part m;
        m.boundary = "b";
        m.headers = {"Subject: first", " second", "Content-Type: multipart/mixed;", "\tboundary=b"};
        m.children.push_back(Part{{"Content-Type: application/octet-stream",
                                   "Content-Disposition: attachment; filename*=iso-8859-1''caf%E9%2Etxt"},
                                  "x",
                                  "",
                                  "",
                                  "",
                                  "",
                                  {}});
        // Two numbered sections make one name: section 0 is in the extended form with a charset,
        // and section 1 is a plain quoted string on a continuation line. Joined, long and name.txt
        // give longname.txt.
        m.children.push_back(Part{{"Content-Type: application/octet-stream; name*0*=us-ascii''long;",
                                   " name*1=\"name.txt\""},
                                  "y",
                                  "",
                                  "",
                                  "",
                                  "",
                                  {}});
        // The letter after the escape must not be a hex digit: C++ would read a b there as part of
        // \x01.
        m.children.push_back(Part{{"Content-Type: text/plain; name=\"a\x01z.txt\""}, "z", "", "", "", "", {}});
        m.children.push_back(Part{{"Content-Type: text/plain; charset=\"ISO-8859-1\"",
                                   "Content-Transfer-Encoding: quoted-printable"},
                                  "caf\xe9\r\n",
                                  "quoted-printable",
                                  "",
                                  "",
                                  "",
                                  {}});
        R3MA_MIME_Context* c = parse(m.write());
        // The 22 bytes are 9 for the header's name, colon and blank, 11 for firstsecond and 2 for
        // CR LF.
        EXPECT_EQ(mimetest::text(c->root->headers).substr(0, 22), "Subject: firstsecond\r\n")
            << "a continuation joins without the line break and its blank";
        EXPECT_EQ(mimetest::text(c->root->charsetOrBoundary), "b");
        const auto parts = preorder(c);
        ASSERT_EQ(parts.size(), 5u) << dump(c);
        // %E9 is one byte in ISO-8859-1 and comes out as the two bytes 85 C8, as it does in the
        // quoted-printable body checked below; %2E is the dot.
        EXPECT_EQ(mimetest::text(parts[1]->fileName), "caf\x85\xc8.txt") << "RFC 2231 in ISO-8859-1";
        EXPECT_EQ(mimetest::text(parts[2]->fileName), "longname.txt") << "RFC 2231 continued";
        EXPECT_EQ(mimetest::text(parts[3]->fileName), "a\x05z.txt") << "control characters become 5";
        EXPECT_EQ(mimetest::text(parts[4]->charsetOrBoundary), "ISO-8859-1");
        EXPECT_EQ(parts[4]->charsetClass, 1);
        EXPECT_EQ(body(parts[4]), "caf\x85\xc8\r\n\r\n");
        R3MA_MIME_DisposeContext(c);
      },
      2);
}

TEST_F(MimeTest, Iso2022JpContinuesAcrossASoftBreakInsideACharacter) {
  run([] {
    // "=1B$B$" then a soft break: the line ends after the first byte of "de".
    const std::string message =
        "Content-Type: text/plain; charset=iso-2022-jp\r\n"
        "Content-Transfer-Encoding: quoted-printable\r\n\r\n"
        "=1B$B$=\r\n"
        "G$9=1B(B!\r\n";
    // parse feeds a line a call, so the first half of the character arrives in one call and the
    // second in the next. Both the shift state and the pending byte must be kept between them.
    R3MA_MIME_Context* c = parse(message);
    EXPECT_EQ(c->root->kind, kMimeKindText);
    EXPECT_EQ(c->root->charsetClass, 0);
    // Between the escapes stand the bytes 24 47 24 39, two JIS X 0208 characters, which are 82 C5
    // and 82 B7 in Shift JIS. ESC ( B then returns to ASCII for the exclamation mark.
    EXPECT_EQ(body(c->root), "\x82\xc5\x82\xb7!\r\n");
    R3MA_MIME_DisposeContext(c);
  });
}

TEST_F(MimeTest, KeptAsTheyAre) {
  run([] {
    // A closing delimiter with trailing blanks is no closing one: it opens a part.
    std::string message =
        "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n\r\none\r\n--b--  \r\nlater\r\n--b--\r\n";
    R3MA_MIME_Context* c = parse(message);
    // The three are the root, the part with the text one, and the part opened by the delimiter
    // with the blanks. The last line closes the multipart.
    EXPECT_EQ(preorder(c).size(), 3u) << dump(c);
    R3MA_MIME_DisposeContext(c);
    // Without a boundary parameter the whole value is the boundary.
    c = parse("Content-Type: multipart/mixed\r\n\r\n--multipart/mixed\r\n\r\nx\r\n--multipart/mixed--\r\n");
    // The delimiter lines are then this value after two hyphens, and they split off one part below
    // the root.
    EXPECT_EQ(mimetest::text(c->root->charsetOrBoundary), "multipart/mixed");
    EXPECT_EQ(preorder(c).size(), 2u) << dump(c);
    R3MA_MIME_DisposeContext(c);
    // No Content-Type: the set-up's default, ISO-2022-JP in the Japanese table.
    c = parse("Subject: x\r\n\r\nbody\r\n");
    EXPECT_EQ(c->root->kind, kMimeKindText);
    EXPECT_EQ(mimetest::text(c->root->charsetOrBoundary), "ISO-2022-JP");
    R3MA_MIME_DisposeContext(c);
  });
}

TEST_F(MimeTest, KindsByContentType) {
  run([] {
    // Names outside the known ones fall back by their main type: a multipart to mixed, a text to
    // plain text, a message or image to none. TEXT/HTML checks that case does not matter.
    const struct {
      const char* type;
      s32 kind;
    } cases[] = {
        {"multipart/alternative; boundary=x", kMimeKindAlternative}, {"multipart/parallel; boundary=x", kMimeKindParallel},
        {"multipart/digest; boundary=x", kMimeKindDigest},           {"multipart/related; boundary=x", kMimeKindRelated},
        {"multipart/encrypted; boundary=x; protocol=\"application/pgp-encrypted\"", kMimeKindEncrypted},
        {"multipart/x-unknown; boundary=x", kMimeKindMixed},         {"message/partial; id=1", kMimeKindPartial},
        {"message/external-body", kMimeKindExternal},                {"message/news", kMimeKindNone},
        {"application/x-orbileanemailer", kMimeKindMailer},           {"application/pgp-signature", kMimeKindSignature},
        {"TEXT/HTML", kMimeKindHtml},                                {"text/enriched", kMimeKindText},
        {"image/png", kMimeKindNone},
    };
    for (const auto& k : cases) {
      // Headers and the empty line after them are enough, as the kind is settled without any body.
      R3MA_MIME_Context* c = parse(std::string("Content-Type: ") + k.type + "\r\n\r\n");
      EXPECT_EQ(c->root->kind, k.kind) << k.type;
      R3MA_MIME_DisposeContext(c);
    }
    // application/octet-stream is its own kind only directly inside an encrypted part.
    R3MA_MIME_Context* c = parse(
        "Content-Type: multipart/encrypted; boundary=e; protocol=\"application/pgp-encrypted\"\r\n\r\n"
        "--e\r\nContent-Type: application/pgp-encrypted\r\n\r\nVersion: 1\r\n"
        "--e\r\nContent-Type: application/octet-stream\r\n\r\n-----BEGIN PGP MESSAGE-----\r\n--e--\r\n");
    EXPECT_EQ(c->root->kind, kMimeKindEncrypted);
    EXPECT_EQ(c->root->lastChild->kind, kMimeKindEncryptedData);
    R3MA_MIME_DisposeContext(c);
  });
}

TEST_F(MimeTest, TheSameTreeWhateverThePieces) {
  run([] {
    for (const Part& m : {mixed(true), nested(true), nested(false)}) {
      const std::string message = m.write();
      R3MA_MIME_Context* lines = parse(message);
      // The dump is a string of its own, so it outlives the context and serves every seed below.
      const std::string want = dump(lines);
      R3MA_MIME_DisposeContext(lines);
      // Pieces of random sizes can end between CR and LF, within a delimiter or within a base64
      // group, so the parser has to carry unfinished input over to the next call.
      for (unsigned seed : {1u, 2u, 3u, 4u}) {
        R3MA_MIME_Context* c = parse(message, seed);
        EXPECT_EQ(dump(c), want) << "seed " << seed;
        R3MA_MIME_DisposeContext(c);
      }
    }
  });
}

TEST_F(MimeTest, TheLeavesAgreeWithPython) {
  // The check stands outside run because GTEST_SKIP returns from the function around it; inside
  // the lambda it would leave just the lambda.
  if (mimetest::shell("python3 -c \"import email; print('ok')\"").find("ok") == std::string::npos)
    GTEST_SKIP() << "no Python email package";
  run([] {
    // Python reads a message/rfc822 part only when it is not encoded, as RFC 2046 asks.
    const Part messages[] = {mixed(true), mixed(false), nested(false)};
    // The number gives each message a file of its own.
    int i = 0;
    for (const Part& m : messages) {
      const std::string message = m.write();
      R3MA_MIME_Context* c = parse(message);
      EXPECT_EQ(leaves(c), pythonLeaves(message, "mime_python_" + std::to_string(i++) + ".eml"));
      R3MA_MIME_DisposeContext(c);
    }
  });
}

TEST_F(MimeTest, TheTreeItselfAndItsErrors) {
  run([] {
    R3MA_MIME_Context* c = nullptr;
    ASSERT_EQ(R3MA_MIME_AllocContext(&c), 0);
    R3MA_MIME_Part *a = nullptr, *b = nullptr, *deep = nullptr, *loose = nullptr;
    // The tree is now the root with the children a and b, in the order of their creation, and deep
    // below a.
    ASSERT_EQ(R3MA_MIME_CreatePart(c, c->root, &a), 0);
    ASSERT_EQ(R3MA_MIME_CreatePart(c, c->root, &b), 0);
    ASSERT_EQ(R3MA_MIME_CreatePart(c, a, &deep), 0);
    EXPECT_EQ(a->charsetClass, 1);
    EXPECT_EQ(c->root->firstChild, a);
    EXPECT_EQ(c->root->lastChild, b);
    // A refused removal must change nothing: a is still the root's first child for the next call.
    EXPECT_EQ(R3MA_MIME_RemovePart(c, b, a), -1) << "not a child of that parent";
    EXPECT_EQ(R3MA_MIME_RemovePart(c, c->root, a), 0) << "and its child with it";
    EXPECT_EQ(c->root->firstChild, b);
    R3MA_MIME_Part* none = nullptr;
    EXPECT_EQ(R3MA_MIME_GetFirstChild(c, b, &none), 1);
    // A part made without a parent hangs in no tree, so it is removed by hand below, again with a
    // null parent, before the check that the pool is empty.
    ASSERT_EQ(R3MA_MIME_CreatePart(c, nullptr, &loose), 0);
    EXPECT_EQ(loose->parent, nullptr);
    EXPECT_EQ(R3MA_MIME_RemovePart(c, nullptr, loose), 0);
    // The root has no parent either, so this call looks like the one above and has to be told
    // apart from it. The context must stay usable, as the next lines parse with it.
    EXPECT_EQ(R3MA_MIME_RemovePart(c, nullptr, c->root), -1) << "the root goes with its context";
    // A part in a state of the parser's own is refused, not taken from the input.
    ASSERT_EQ(R3MA_MIME_DecodeInputAndParse(c, "Subject: x\r\n"), 0);
    c->current->state = 4097;
    EXPECT_EQ(R3MA_MIME_DecodeInputAndParse(c, "more\r\n"), -1);
    EXPECT_EQ(R3MA_MIME_DisposeContext(c), 0);
    // This walks the pool's blocks in address order. Each begins with a header of six words, 24
    // bytes: word 0 is set while the block is in use, and word 4 is the address of the next block,
    // 0 after the last.
    for (u32 at = kvMimeMemoryContext().start; at; at = ee::ptr<u32>(at, 24)[4])
      ASSERT_EQ(ee::ptr<u32>(at, 24)[0], 0u) << "everything given back";
  });
  // Out of memory: -1 and nothing half-built remains.
  run(
      [] {
        // The request is for 3924 bytes. With the header and rounding, as 100 bytes make a block
        // of 128, it takes 3952 of the region's 4096 and leaves 144, too few for a context.
        void* big = kvMimeMalloc(4096 - 24 - 28 - 120);
        ASSERT_NE(big, nullptr);
        R3MA_MIME_Context* c = nullptr;
        EXPECT_EQ(R3MA_MIME_AllocContext(&c), -1);
        // With the filler released first, a block still in use in the walk below can only be one
        // that the failed call left behind.
        kvMimeFree(big);
        for (u32 at = kvMimeMemoryContext().start; at; at = ee::ptr<u32>(at, 24)[4])
          ASSERT_EQ(ee::ptr<u32>(at, 24)[0], 0u);
      },
      0, 4096);
}

}  // namespace parsetest
