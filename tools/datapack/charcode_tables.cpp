// The character-code table blocks, from the host's CP932 mapping (glibc iconv; the tools
// only, the program never converts through the host).
#include <iconv.h>

#include <cstring>
#include <map>
#include <stdexcept>

#include "console/bytes/bytes.h"
#include "tools/datapack/platform_data.h"

namespace datapack {

namespace {

// Stored in the single-byte tables for a byte without a usable conversion; the two-byte ranges
// store 0 instead.
constexpr std::uint32_t kDummy = 5;

// Converts `in` with one iconv descriptor; empty when it does not convert whole.
class Converter {
 public:
  // A failed iconv_open throws here, so the call operator and the destructor only meet an open
  // descriptor.
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error(std::string("iconv: no ") + from + " to " + to);
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  std::string operator()(const std::string& in) {
    // Puts the descriptor back into its initial state, so a failed conversion cannot affect the
    // next one.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string src = in;
    // Room enough for the single characters converted here; longer output makes iconv fail and
    // gives an empty string.
    char out[16];
    char* ip = src.data();
    char* op = out;
    std::size_t il = src.size(), ol = sizeof out;
    if (iconv(cd_, &ip, &il, &op, &ol) == static_cast<std::size_t>(-1) || il != 0) return {};
    return std::string(out, static_cast<std::size_t>(op - out));
  }

 private:
  iconv_t cd_;
};

// Handles code points up to 0xFFFF, in three bytes at most: 0x3042 becomes E3 81 82.
std::string utf8Of(std::uint32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

// Packs the bytes first-highest, E3 81 82 into 0xE38182. The cast keeps bytes from 0x80 up from
// being sign-extended over the others.
std::uint32_t bigEndian(const std::string& s) {
  std::uint32_t v = 0;
  for (char c : s) v = (v << 8) | static_cast<std::uint8_t>(c);
  return v;
}

}  // namespace

// The leading word is the last index, not the count: 128 words store 127, and an empty table
// stores 0xFFFFFFFF.
std::vector<std::uint8_t> codeTable(const std::vector<std::uint32_t>& words) {
  std::vector<std::uint8_t> o;
  le::append32(o, static_cast<std::uint32_t>(static_cast<std::int32_t>(words.size()) - 1));
  for (std::uint32_t w : words) le::append32(o, w);
  return o;
}

// Writes eleven tables back to back: the 128 single bytes, then the ten by lead byte. Each word
// holds the UTF-8 key in its low half and the Shift-JIS code in its high half.
std::vector<std::uint8_t> utf8ToSjisTables() {
  Converter toSjis("CP932", "UTF-8");
  std::vector<std::uint32_t> single;
  for (std::uint32_t b = 0; b < 128; ++b) {
    const std::string s = b ? toSjis(std::string(1, static_cast<char>(b))) : std::string(1, '\0');
    single.push_back(b | (s.size() == 1 ? static_cast<std::uint8_t>(s[0]) : kDummy) << 16);
  }
  // The rest by table: 0 the general one (two-byte characters), 1-8 leads 0xE2-0xE9, 9 0xEF.
  std::map<std::uint32_t, std::uint32_t> tables[10];
  for (std::uint32_t cp = 0x80; cp <= 0xFFFF; ++cp) {
    // Surrogates are not characters of their own, and private-use code points are kept out of the
    // tables.
    if ((cp >= 0xD800 && cp <= 0xDFFF) || (cp >= 0xE000 && cp <= 0xF8FF)) continue;
    const std::string u = utf8Of(cp);
    const std::string s = toSjis(u);
    if (s.empty() || s.size() > 2) continue;
    const std::uint8_t lead = static_cast<std::uint8_t>(u[0]);
    int t = -1;
    if (u.size() == 2) t = 0;
    else if (lead >= 0xE2 && lead <= 0xE9) t = 1 + (lead - 0xE2);
    else if (lead == 0xEF) t = 9;
    // Three-byte characters with other leads, such as 0xEA, have no table and are skipped.
    if (t < 0) continue;
    // Dropping the lead loses nothing, as each three-byte table has a single lead. U+3042 (E3 81
    // 82) goes to table 2 with key 0x8182 and code 0x82A0, giving the word 0x82A08182.
    tables[t].emplace(bigEndian(u) & 0xFFFF, bigEndian(s));
  }
  std::vector<std::uint8_t> block = codeTable(single);
  for (auto& t : tables) {
    std::vector<std::uint32_t> words;
    // The map yields its keys in ascending order, so each table is sorted by its low halves.
    for (auto [key, code] : t) words.push_back(key | code << 16);
    const std::vector<std::uint8_t> bytes = codeTable(words);
    block.insert(block.end(), bytes.begin(), bytes.end());
  }
  return block;
}

// These tables hold no keys: a word's position is the code minus the first code of its range, so
// 0x82A0 is word 0x1A0 of the first range.
std::vector<std::uint8_t> sjisToUtf8Tables() {
  Converter toUtf8("UTF-8", "CP932");
  // Bytes from 0x80 up keep kDummy, since the loop below stops at 0x7F.
  std::vector<std::uint32_t> single(256, kDummy);
  single[0] = 0;
  for (std::uint32_t b = 1; b < 0x80; ++b) {
    const std::string u = toUtf8(std::string(1, static_cast<char>(b)));
    single[b] = u.empty() || u.size() > 2 ? kDummy : bigEndian(u);
  }
  auto range = [&](std::uint32_t first, std::uint32_t last) {
    std::vector<std::uint32_t> words;
    for (std::uint32_t code = first; code <= last; ++code) {
      // The braces make a string of these two bytes; parentheses would mean a count and a fill
      // character.
      const std::string u = toUtf8(std::string{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)});
      // Invalid codes still take a word, 0, or all later positions would shift.
      words.push_back(u.empty() || u.size() > 3 ? 0 : bigEndian(u));
    }
    return codeTable(words);
  };
  std::vector<std::uint8_t> block = codeTable(single);
  for (const auto& t : {range(0x8100, 0x9FFF), range(0xE000, 0xEAFF)}) block.insert(block.end(), t.begin(), t.end());
  return block;
}

}  // namespace datapack
