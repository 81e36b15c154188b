// The MIME parser (main/platform/mail/mime) on arbitrary messages, over the MIME memory pool.
// Input: a byte choosing how the message is handed over (0: a line a call; else the seed of
// pieces of random sizes), a byte choosing the language's table, then the message (its NUL
// bytes, which no C text carries, become 0x01). The tree is the same whatever the pieces; the
// tree is written out again without end; and disposing gives every block back.
#include <string>

#include "console/ee/ee.h"
#include "main/platform/mail/mime/mime.h"
#include "tests/fuzz/fuzz.h"
#include "tests/main/platform/mail/mime/mime_support.h"

namespace {

constexpr u32 kRegion = 0x00800000u;
constexpr int kRegionSize = 4 << 20;

R3MA_MIME_Context* parse(const std::string& message, unsigned seed) {
  R3MA_MIME_Context* c = nullptr;
  if (R3MA_MIME_AllocContext(&c) != 0) fuzz::fail("no context from a fresh pool");
  mimesupport::feed(c, message, seed, 97);
  return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const unsigned seed = data[0];
  const int language = data[1] & 1 ? 2 : 0;
  std::string message(reinterpret_cast<const char*>(data + 2), size - 2);
  for (char& c : message)
    if (c == 0) c = 1;
  fuzz::runOnEe(
      [&] {
        if (!mimesupport::poolUp(kRegion, kRegionSize, language)) fuzz::fail("no pool");
        R3MA_MIME_Context* lines = parse(message, 0);
        R3MA_MIME_Context* pieces = parse(message, seed | 0x100);
        if (mimesupport::dump(lines) != mimesupport::dump(pieces)) fuzz::fail("the pieces gave another tree");
        for (R3MA_MIME_Part* p : mimesupport::preorder(lines))
          if (p->bodyLength < 0 || (p->firstChild && p->firstChild->parent != p)) fuzz::fail("a broken part");
        R3MA_MIME_PrepareOutput(pieces, "example.com", "a@example.com");
        std::size_t out = 0;
        for (int i = 0;; ++i) {
          if (i > 1000000) fuzz::fail("the output does not end");
          char* piece = nullptr;
          if (R3MA_MIME_EncodeOutput(pieces, &piece) == 1) break;
          out += static_cast<std::size_t>(R3MA_MIME_FString_GetLength(piece));
          R3MA_MIME_String_DisposeEx(&piece);
        }
        if (out > 64 * message.size() + 4096) fuzz::fail("%zu bytes of output for %zu of input", out, message.size());
        R3MA_MIME_DisposeContext(lines);
        R3MA_MIME_DisposeContext(pieces);
        const char* why = "";
        if (!kvMimeMemoryCheck(false, &why)) fuzz::fail("the pool after the parse: %s", why);
        const mimememorycontext& ctx = kvMimeMemoryContext();
        for (u32 a = ctx.start; a; a = ee::ptr<u32>(a, 24)[4])
          if (ee::ptr<u32>(a, 24)[0]) fuzz::fail("a block still taken after the dispose");
        kvMimeReset();
      },
      false);
  return 0;
}
