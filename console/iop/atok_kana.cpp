// The engine's character tables. Kana are written here by their Unicode positions, which follow
// the Shift-JIS order of hiragana (0x829F on) and katakana (0x8340 on, skipping 0x837F).
#include "console/iop/atok_kana.h"

#include <map>
#include <string>

namespace console::iop::kana {

namespace {

// Maps by offset from the start of each block, so あ (U+3042) gives 0x829F + 1 = 0x82A0. Anything
// outside the two kana ranges and the long vowel gives 0.
u16 fromUnicode(char16_t u) {
  if (u >= 0x3041 && u <= 0x3093) return static_cast<u16>(0x829F + (u - 0x3041));
  if (u >= 0x30A1 && u <= 0x30F6) {
    const u16 k = static_cast<u16>(0x8340 + (u - 0x30A1));
    // Shift-JIS leaves 0x837F unused, so everything from ム on moves up by one: U+30E0 is offset
    // 0x3F, which lands on 0x837F and becomes 0x8380.
    return k >= 0x837F ? static_cast<u16>(k + 1) : k;
  }
  if (u == 0x30FC) return kLongVowel;
  return 0;
}

// Reads up to the terminating zero. A character that fromUnicode() can't map still takes a place
// in the result, as 0.
Chars of(const char16_t* s) {
  Chars out;
  for (; *s; ++s) out.push_back(fromUnicode(*s));
  return out;
}

struct Syllable {
  const char* letters;
  const char16_t* kana;
};
// The order matters where several spellings share a kana: romajiOf() writes the first one listed,
// so し comes out as "si" and not "shi". Lookup from letters to kana doesn't depend on the order.
constexpr Syllable kSyllables[] = {
    {"a", u"あ"}, {"i", u"い"}, {"u", u"う"}, {"e", u"え"}, {"o", u"お"},
    {"ka", u"か"}, {"ki", u"き"}, {"ku", u"く"}, {"ke", u"け"}, {"ko", u"こ"},
    {"ga", u"が"}, {"gi", u"ぎ"}, {"gu", u"ぐ"}, {"ge", u"げ"}, {"go", u"ご"},
    {"sa", u"さ"}, {"si", u"し"}, {"shi", u"し"}, {"su", u"す"}, {"se", u"せ"}, {"so", u"そ"},
    {"za", u"ざ"}, {"zi", u"じ"}, {"ji", u"じ"}, {"zu", u"ず"}, {"ze", u"ぜ"}, {"zo", u"ぞ"},
    {"ta", u"た"}, {"ti", u"ち"}, {"chi", u"ち"}, {"tu", u"つ"}, {"tsu", u"つ"}, {"te", u"て"}, {"to", u"と"},
    {"da", u"だ"}, {"di", u"ぢ"}, {"du", u"づ"}, {"de", u"で"}, {"do", u"ど"},
    {"na", u"な"}, {"ni", u"に"}, {"nu", u"ぬ"}, {"ne", u"ね"}, {"no", u"の"}, {"nn", u"ん"}, {"n'", u"ん"},
    {"ha", u"は"}, {"hi", u"ひ"}, {"hu", u"ふ"}, {"fu", u"ふ"}, {"he", u"へ"}, {"ho", u"ほ"},
    {"ba", u"ば"}, {"bi", u"び"}, {"bu", u"ぶ"}, {"be", u"べ"}, {"bo", u"ぼ"},
    {"pa", u"ぱ"}, {"pi", u"ぴ"}, {"pu", u"ぷ"}, {"pe", u"ぺ"}, {"po", u"ぽ"},
    {"ma", u"ま"}, {"mi", u"み"}, {"mu", u"む"}, {"me", u"め"}, {"mo", u"も"},
    {"ya", u"や"}, {"yu", u"ゆ"}, {"yo", u"よ"},
    {"ra", u"ら"}, {"ri", u"り"}, {"ru", u"る"}, {"re", u"れ"}, {"ro", u"ろ"},
    {"wa", u"わ"}, {"wo", u"を"},
    {"kya", u"きゃ"}, {"kyu", u"きゅ"}, {"kyo", u"きょ"}, {"gya", u"ぎゃ"}, {"gyu", u"ぎゅ"}, {"gyo", u"ぎょ"},
    {"sya", u"しゃ"}, {"syu", u"しゅ"}, {"syo", u"しょ"}, {"sha", u"しゃ"}, {"shu", u"しゅ"}, {"sho", u"しょ"},
    {"she", u"しぇ"}, {"ja", u"じゃ"}, {"ju", u"じゅ"}, {"jo", u"じょ"}, {"je", u"じぇ"},
    {"zya", u"じゃ"}, {"zyu", u"じゅ"}, {"zyo", u"じょ"},
    {"tya", u"ちゃ"}, {"tyu", u"ちゅ"}, {"tyo", u"ちょ"}, {"cha", u"ちゃ"}, {"chu", u"ちゅ"}, {"cho", u"ちょ"},
    {"che", u"ちぇ"}, {"dya", u"ぢゃ"}, {"dyu", u"ぢゅ"}, {"dyo", u"ぢょ"},
    {"nya", u"にゃ"}, {"nyu", u"にゅ"}, {"nyo", u"にょ"}, {"hya", u"ひゃ"}, {"hyu", u"ひゅ"}, {"hyo", u"ひょ"},
    {"bya", u"びゃ"}, {"byu", u"びゅ"}, {"byo", u"びょ"}, {"pya", u"ぴゃ"}, {"pyu", u"ぴゅ"}, {"pyo", u"ぴょ"},
    {"mya", u"みゃ"}, {"myu", u"みゅ"}, {"myo", u"みょ"}, {"rya", u"りゃ"}, {"ryu", u"りゅ"}, {"ryo", u"りょ"},
    {"fa", u"ふぁ"}, {"fi", u"ふぃ"}, {"fe", u"ふぇ"}, {"fo", u"ふぉ"},
    {"xa", u"ぁ"}, {"xi", u"ぃ"}, {"xu", u"ぅ"}, {"xe", u"ぇ"}, {"xo", u"ぉ"},
    {"la", u"ぁ"}, {"li", u"ぃ"}, {"lu", u"ぅ"}, {"le", u"ぇ"}, {"lo", u"ぉ"},
    {"xya", u"ゃ"}, {"xyu", u"ゅ"}, {"xyo", u"ょ"}, {"lya", u"ゃ"}, {"lyu", u"ゅ"}, {"lyo", u"ょ"},
    {"xtu", u"っ"}, {"ltu", u"っ"}, {"xtsu", u"っ"}, {"xwa", u"ゎ"}, {"lwa", u"ゎ"},
};

// Built on first use and never freed, so pointers into it stay valid until the program ends.
// std::less<> allows lookup by string_view without building a string, and the sorted keys are what
// romajiPrefix() relies on.
const std::map<std::string, Chars, std::less<>>& table() {
  static const auto* t = [] {
    auto* m = new std::map<std::string, Chars, std::less<>>;
    for (const Syllable& s : kSyllables) (*m)[s.letters] = of(s.kana);
    return m;
  }();
  return *t;
}

// Half-width katakana 0xA6-0xDD in order, as hiragana (0xB0 the long vowel).
constexpr char16_t kHalfKana[] = u"をぁぃぅぇぉゃゅょっーあいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわん";

// Full-width signs for ASCII 0x20-0x2F, 0x3A-0x40, 0x5B-0x60, 0x7B-0x7E.
constexpr u16 kSigns[][2] = {
    {' ', 0x8140},  {'!', 0x8149}, {'"', 0x8168}, {'#', 0x8194}, {'$', 0x8190}, {'%', 0x8193},
    {'&', 0x8195},  {'\'', 0x8166}, {'(', 0x8169}, {')', 0x816A}, {'*', 0x8196}, {'+', 0x817B},
    {',', 0x8143},  {'-', 0x817C}, {'.', 0x8144}, {'/', 0x815E}, {':', 0x8146}, {';', 0x8147},
    {'<', 0x8183},  {'=', 0x8181}, {'>', 0x8184}, {'?', 0x8148}, {'@', 0x8197}, {'[', 0x816D},
    {'\\', 0x818F}, {']', 0x816E}, {'^', 0x814F}, {'_', 0x8151}, {'`', 0x814D}, {'{', 0x816F},
    {'|', 0x8162},  {'}', 0x8170}, {'~', 0x8160},
};

// Half-width bytes of the signs that have them.
constexpr u16 kHalfSigns[][2] = {{0x8142, 0xA1}, {0x8175, 0xA2}, {0x8176, 0xA3}, {0x8141, 0xA4},
                                 {0x8145, 0xA5}, {0x815B, 0xB0}, {0x814A, 0xDE}, {0x814B, 0xDF}};

}  // namespace

const Chars* romaji(std::string_view letters) {
  auto it = table().find(letters);
  return it == table().end() ? nullptr : &it->second;
}

// lower_bound gives the first key not less than the letters, and if some key starts with them,
// that one does. "ky" lands on "kya" and is accepted; a complete syllable counts as its own
// prefix, and empty input is accepted too.
bool romajiPrefix(std::string_view letters) {
  auto it = table().lower_bound(letters);
  return it != table().end() && it->first.compare(0, letters.size(), letters) == 0;
}

bool isHiragana(u16 c) { return c >= 0x829F && c <= 0x82F1; }
// The range runs three past the last katakana with a hiragana partner (0x8393), so 0x8394 to
// 0x8396 pass here but can't be folded by toHiragana().
bool isKatakana(u16 c) { return c >= 0x8340 && c <= 0x8396 && c != 0x837F; }

u16 toKatakana(u16 c) {
  if (!isHiragana(c)) return c;
  const u16 k = static_cast<u16>(0x8340 + (c - 0x829F));
  return k >= 0x837F ? static_cast<u16>(k + 1) : k;
}

// 0x8394 to 0x8396 come back unchanged, like any non-katakana. Callers that need hiragana
// therefore test the result with isHiragana(), as voiced() and halfKatakana() do.
u16 toHiragana(u16 c) {
  if (!isKatakana(c) || c > 0x8393) return c;
  // Undoes the skipped code: 0x8380 is offset 0x40, less 1 gives 0x3F, so む at 0x82DE.
  return static_cast<u16>(0x829F + (c - 0x8340) - (c > 0x837F ? 1 : 0));
}

u16 fullWidth(u8 c) {
  if (c >= '0' && c <= '9') return static_cast<u16>(0x824F + (c - '0'));
  if (c >= 'A' && c <= 'Z') return static_cast<u16>(0x8260 + (c - 'A'));
  if (c >= 'a' && c <= 'z') return static_cast<u16>(0x8281 + (c - 'a'));
  for (const auto& s : kSigns)
    if (s[0] == c) return s[1];
  // Control codes and bytes above 0x7E have no entry and pass through unchanged, still as single
  // bytes.
  return c;
}

// The inverse of fullWidth() for the characters that one converts. The 0 for everything else lets
// romajiOf() use the result directly as a test.
u8 halfWidth(u16 c) {
  if (c >= 0x824F && c <= 0x8258) return static_cast<u8>('0' + (c - 0x824F));
  if (c >= 0x8260 && c <= 0x8279) return static_cast<u8>('A' + (c - 0x8260));
  if (c >= 0x8281 && c <= 0x829A) return static_cast<u8>('a' + (c - 0x8281));
  for (const auto& s : kSigns)
    if (s[1] == c) return static_cast<u8>(s[0]);
  return 0;
}

u16 fromHalfKatakana(u8 c) {
  // The table index is the distance from 0xA6: 0xB1 gives 11, which is あ. The long vowel 0xB0 is
  // inside this range, so its entry in kHalfSigns only serves the way back in halfKatakana().
  if (c >= 0xA6 && c <= 0xDD) return fromUnicode(kHalfKana[c - 0xA6]);
  for (const auto& s : kHalfSigns)
    if (s[1] == c) return s[0];
  return 0;
}

// Works on the hiragana form and turns the answer back into katakana if the input was katakana.
// Kana that are already voiced have no further form and give 0.
u16 voiced(u16 c, bool semi) {
  const u16 h = toHiragana(c);
  if (!isHiragana(h)) return 0;
  const int i = h - 0x829F;  // index in the hiragana order
  u16 v = 0;
  // From か (0x0A) to ぢ (0x21) the plain kana sit on even indexes with the voiced one right after.
  // Small っ at 0x22 breaks the pairing, so つ, て and と are on odd indexes (0x23, 0x25, 0x27).
  if (!semi && ((i >= 0x0A && i <= 0x21 && i % 2 == 0) || (i >= 0x23 && i <= 0x28 && i % 2 == 1))) v = static_cast<u16>(h + 1);
  // ha hi fu he ho: in steps of 3 (plain, voiced, semi-voiced)
  if (i >= 0x2E && i <= 0x3A && (i - 0x2E) % 3 == 0) v = static_cast<u16>(h + (semi ? 2 : 1));
  if (!v) {
    if (!semi && h == 0x82A4 && isKatakana(c)) return 0x8394;  // u to vu, katakana only
    return 0;
  }
  return isKatakana(c) ? toKatakana(v) : v;
}

std::string halfKatakana(u16 c) {
  for (const auto& s : kHalfSigns)
    if (s[0] == c) return std::string(1, static_cast<char>(s[1]));
  // This character has no hiragana to fold to, so it must be answered before the isHiragana() test
  // below, which would return empty.
  if (c == 0x8394) return "\xB3\xDE";
  const u16 h = toHiragana(c);
  if (!isHiragana(h)) return {};
  // Searches the half-width bytes for one that gives this kana alone or with a mark. For が, byte
  // 0xB6 (か) matches through voiced(), giving 0xB6 0xDE. Kana without a half-width byte, such as
  // ゎ, fall through to empty.
  for (u8 b = 0xA6; b <= 0xDD; ++b) {
    const u16 base = fromHalfKatakana(b);
    if (base == h) return std::string(1, static_cast<char>(b));
    if (voiced(base, false) == h) return std::string{static_cast<char>(b), '\xDE'};
    if (voiced(base, true) == h) return std::string{static_cast<char>(b), '\xDF'};
  }
  return {};
}

std::string romajiOf(const Chars& text) {
  // The first spelling of each kana (one or two characters) in table order.
  static const auto* spell = [] {
    auto* m = new std::map<Chars, std::string>;
    // emplace leaves an existing entry alone, which is how the first spelling wins. ん is then
    // overwritten, since its first spelling in the table is "nn".
    for (const Syllable& s : kSyllables) m->emplace(of(s.kana), s.letters);
    (*m)[of(u"ん")] = "n";
    return m;
  }();
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    // Pairs are tried before single kana, otherwise きゃ would become "kixya" instead of "kya". Both
    // lookups fold katakana to hiragana, so either script gives the same letters.
    const Chars two = i + 1 < text.size() ? Chars{toHiragana(text[i]), toHiragana(text[i + 1])} : Chars{};
    const Chars one{toHiragana(text[i])};
    if (!two.empty() && spell->count(two)) {
      out += spell->at(two);
      i += 2;
    } else if (one[0] == kSmallTsu && i + 1 < text.size() && spell->count(Chars{toHiragana(text[i + 1])})) {
      // Only the small っ is consumed here. For っか this writes "k", and the next round writes "ka",
      // giving "kka". A っ with no known kana after it takes the next branch and becomes "xtu".
      out += spell->at(Chars{toHiragana(text[i + 1])})[0];
      ++i;
    } else if (spell->count(one)) {
      out += spell->at(one);
      ++i;
    } else if (text[i] == kLongVowel) {
      out += '-';
      ++i;
    } else if (text[i] < 0x100) {
      out += static_cast<char>(text[i]);
      ++i;
    } else if (u8 a = halfWidth(text[i])) {
      out += static_cast<char>(a);
      ++i;
    } else {
      // What has no romaji or ASCII form is kept as its two Shift-JIS bytes, lead byte first.
      out += static_cast<char>(text[i] >> 8);
      out += static_cast<char>(text[i] & 0xFF);
      ++i;
    }
  }
  return out;
}

// The reverse of chars(): 0x82A0 becomes the bytes 0x82 0xA0, and a value below 0x100 becomes one
// byte.
std::string bytes(const Chars& text) {
  std::string out;
  for (u16 c : text) {
    if (c >= 0x100) out += static_cast<char>(c >> 8);
    out += static_cast<char>(c & 0xFF);
  }
  return out;
}

Chars chars(std::string_view s) {
  Chars out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const u8 b = static_cast<u8>(s[i]);
    // Only these two ranges open a two-byte character. The bytes between them, 0xA0 to 0xDF, hold
    // the half-width katakana and stay single.
    if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) {
      if (i + 1 >= s.size()) break;
      out.push_back(static_cast<u16>(b << 8 | static_cast<u8>(s[++i])));
    } else {
      out.push_back(b);
    }
  }
  return out;
}

}  // namespace console::iop::kana
