// The MIME library's encodings and character sets, and the mail library's Base64, on arbitrary
// text. Input: a byte choosing the codec, then the text (NUL bytes become 0x01). Decoders never
// read or write past their text and buffers; encodings and the single-byte sets round-trip;
// local text made valid Shift-JIS round-trips through ISO-2022-JP.
#include <cstring>
#include <string>
#include <vector>

#include "console/ee/ee.h"
#include "main/platform/mail/mail.h"
#include "main/platform/mail/mime/mime.h"
#include "main/platform/sys/kv_charcode.h"
#include "tests/fuzz/fuzz.h"
#include "tests/main/platform/mail/mime/mime_support.h"

namespace {

constexpr u32 kRegion = 0x00800000u;
constexpr int kRegionSize = 4 << 20;

std::string take(char*& s, int n = -1) {
  std::string t = s ? (n >= 0 ? std::string(s, static_cast<std::size_t>(n)) : std::string(s)) : std::string();
  R3MA_MIME_String_DisposeEx(&s);
  return t;
}

std::string toLocal(const R3MA_Charset& cs, const std::string& in) {
  R3MA_MIME_DecodeState st{};
  int used = 0;
  std::string out = mimesupport::toLocal(cs, in, st, &used);
  if (used < 0 || used > static_cast<int>(in.size())) fuzz::fail("a converter used %d of %zu bytes", used, in.size());
  return out;
}

std::string toMime(const R3MA_Charset& cs, const std::string& in) {
  char* out = nullptr;
  cs.toMime(&out, in.c_str());
  return take(out);
}

// Valid Shift-JIS made of the text: printable ASCII, half-width katakana and the double-byte
// characters of JIS X 0208's rows that the console's font holds (the others become the dummy
// byte on the way in).
std::string validSjis(const std::string& t) {
  std::string s;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const u8 c = static_cast<u8>(t[i]);
    if (c < 0x60) {
      s += static_cast<char>(0x20 + c % 0x5F);
    } else if (c < 0x80) {
      s += static_cast<char>(0xA1 + c % 0x3F);
    } else if (i + 1 < t.size()) {
      const u16 j = static_cast<u16>((0x21 + c % 0x5E) << 8 | (0x21 + static_cast<u8>(t[++i]) % 0x5E));
      const u16 sj = jis2sjis(j);
      const char c2[3] = {static_cast<char>(sj >> 8), static_cast<char>(sj & 0xFF), 0};
      if (kvOrbilaneCheckFontAvailable2(c2) == 2) s += c2;  // what the font shows survives its check
    }
  }
  return s;
}

void codecs(u8 which, const std::string& t) {
  const u8* bytes = reinterpret_cast<const u8*>(t.data());
  const int n = static_cast<int>(t.size());
  char* s = nullptr;
  switch (which % 8) {
    case 0: {
      R3MA_MIME_b64_decode(&s, t.c_str());
      take(s);
      R3MA_MIME_b64_encode(&s, n, bytes);
      const std::string encoded = take(s);
      const int m = R3MA_MIME_b64_decode(&s, encoded.c_str());
      if (take(s, m) != t) fuzz::fail("base64 does not round-trip");
      break;
    }
    case 1: {
      int soft = 0;
      R3MA_MIME_qp_decode(&s, t.c_str(), &soft);
      take(s);
      R3MA_MIME_qp_encode(&s, n, bytes);
      const std::string encoded = take(s);
      const int m = R3MA_MIME_qp_decode(&s, encoded.c_str(), &soft);
      if (take(s, m) != t) fuzz::fail("quoted-printable does not round-trip");
      break;
    }
    case 2: {
      const int m = R3MA_MIME_uuencode_decode(&s, t.c_str());
      take(s);
      if (m < 0 || m > 63) fuzz::fail("a uuencode line gave %d bytes", m);
      break;
    }
    case 3: {
      kvmimelibsetdefaultcharsethandler(t.size() % 2 ? "ISO-2022-JP" : "ISO-8859-1");
      R3MA_MIME_header_decode(&s, t.c_str());
      const std::string local = take(s);
      R3MA_MIME_header_encode(&s, local.c_str());
      take(s);
      R3MA_MIME_header_encode(&s, t.c_str());
      take(s);
      break;
    }
    case 4: {
      for (int i = 0; i < 6; ++i) toLocal(charsets[i], t);
      for (int i = 0; i < 6; ++i) toMime(charsets[i], t);
      kvorbilaneinnersetunicode(1);
      toLocal(charsets[1], t);
      toLocal(charsets[2], t);
      toMime(charsets[1], t);
      toMime(charsets[2], t);
      kvorbilaneinnersetunicode(0);
      break;
    }
    case 5: {
      const R3MA_Charset* l1 = nullptr;
      const R3MA_Charset* l15 = nullptr;
      R3MA_Config_Lookup_Charset("ISO-8859-1", &l1);
      R3MA_Config_Lookup_Charset("ISO-8859-15", &l15);
      if (toMime(*l1, toLocal(*l1, t)) != t) fuzz::fail("ISO-8859-1 does not round-trip");
      if (toMime(*l15, toLocal(*l15, t)) != t)
        fuzz::fail("ISO-8859-15 does not round-trip");
      break;
    }
    case 6: {
      const R3MA_Charset* jp = nullptr;
      R3MA_Config_Lookup_Charset("ISO-2022-JP", &jp);
      const std::string local = validSjis(t);
      if (toLocal(*jp, toMime(*jp, local)) != local) fuzz::fail("ISO-2022-JP does not round-trip");
      break;
    }
    case 7: {
      // The mail library's own codec: the decoder with the text's exact length, and the round trip.
      std::vector<u8> out(t.size() / 4 * 3 + 4, 0);
      kvCrmBase64Decode(t.data(), out.data(), n);
      std::vector<char> text(t.size() / 3 * 4 + 5, 0);
      kvCrmBase64Encode(t.data(), text.data(), n, 1);
      const int letters = static_cast<int>(std::strlen(text.data()));
      std::vector<u8> back(t.size() + 4, 0);
      kvCrmBase64Decode(text.data(), back.data(), letters);
      if (std::memcmp(back.data(), t.data(), t.size()) != 0) fuzz::fail("the mail library's base64 does not round-trip");
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::string t(reinterpret_cast<const char*>(data + 1), size - 1);
  for (char& c : t)
    if (c == 0) c = 1;
  fuzz::runOnEe(
      [&] {
        if (!mimesupport::poolUp(kRegion, kRegionSize, (data[0] >> 3) & 1 ? 2 : 0)) fuzz::fail("no pool");
        codecs(data[0], t);
        const char* why = "";
        if (!kvMimeMemoryCheck(false, &why)) fuzz::fail("the pool: %s", why);
        kvMimeReset();
      },
      false);
  return 0;
}
