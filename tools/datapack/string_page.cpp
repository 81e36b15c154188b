// The string-page compiler: text source to string file.
#include "tools/datapack/string_page.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "console/bytes/bytes.h"

namespace datapack {

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kHeaderSize = 56;
constexpr std::uint8_t kLead[2] = {0xFA, 0x40};  // escape lead: 0xFA and a legal trail byte

enum : std::uint8_t {
  kSubText = 0x81,
  kChoice = 0x82,
  kCompare = 0x83,
  kSkip = 0x84,
  kSkipEq = 0x85,
  kSkipNe = 0x86,
  kSkipGt = 0x87,
  kSkipLt = 0x88,
  kSkipGe = 0x89,
  kSkipLe = 0x8A,
  kNumber = 0x8B,
  kString = 0x8C,
  kAltEnd = 0x8D,
};

// Writes exactly width bytes, the name and then zeros. A longer name would be cut here without an
// error, so writeStringPage checks the lengths first.
void putName(Bytes& b, const std::string& s, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i)
    b.push_back(i < s.size() ? static_cast<std::uint8_t>(s[i]) : 0);
}

// Operand bytes carry 7 bits; a zero is written with bit 7 set so no operand ends the text.
std::uint8_t low7(std::uint32_t v) {
  std::uint8_t b = static_cast<std::uint8_t>(v & 0x7F);
  return b ? b : 0x80;
}
// Low 7 bits first, then the next 7, so v must be at most 16383; higher bits are lost. 300 becomes
// 0x2C 0x02, and 128 becomes 0x80 0x01 because its low part is zero.
void putNumber14(Bytes& b, std::uint32_t v) {
  b.push_back(low7(v));
  b.push_back(low7(v >> 7));
}
void putEscape(Bytes& b, std::uint8_t code) {
  b.insert(b.end(), kLead, kLead + 2);
  b.push_back(code);
}

// Reads decimal, or hex after 0x, and wants the whole string used: an empty string, a sign,
// trailing characters or a value past 64 bits give false. Use *v only after true; range limits are
// left to the callers.
bool parseUnsigned(std::string_view s, std::uint64_t* v) {
  int base = 10;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    s.remove_prefix(2);
    base = 16;
  }
  if (s.empty()) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *v, base);
  return ec == std::errc() && end == s.data() + s.size();
}

// Splits at runs of spaces and tabs, so no word is empty and a blank string gives no words. The
// words are views into s and must not outlive its buffer.
std::vector<std::string_view> words(std::string_view s) {
  std::vector<std::string_view> w;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    std::size_t j = i;
    while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
    if (j > i) w.push_back(s.substr(i, j - i));
    i = j;
  }
  return w;
}

// The skip code that hides a conditional text unless the relation holds.
bool skipUnless(std::string_view rel, std::uint8_t* code) {
  // Each relation maps to its opposite, because the code says when to jump over the text: {if lt}
  // emits kSkipGe.
  static const struct {
    const char* name;
    std::uint8_t code;
  } table[] = {{"eq", kSkipNe}, {"ne", kSkipEq}, {"lt", kSkipGe},
               {"gt", kSkipLe}, {"le", kSkipGt}, {"ge", kSkipLt}};
  for (const auto& r : table) {
    if (rel == r.name) {
      *code = r.code;
      return true;
    }
  }
  return false;
}

// Tests the Shift-JIS lead and trail ranges. Bytes 0xA1 to 0xDF are single-byte katakana there, so
// they are not leads, and 0x7F is no trail byte.
bool isPair(char c0, char c1) {
  auto b0 = static_cast<std::uint8_t>(c0), b1 = static_cast<std::uint8_t>(c1);
  bool lead = (b0 >= 0x81 && b0 <= 0x9F) || (b0 >= 0xE0 && b0 <= 0xFC);
  bool trail = (b1 >= 0x40 && b1 <= 0x7E) || (b1 >= 0x80 && b1 <= 0xFC);
  return lead && trail;
}

// Recursive-descent compiler for one text. run calls sequence, which copies plain characters and
// hands brace groups to escape; conditional and choice call sequence again for their bodies. All
// levels share the cursor pos_, but a body goes into its own buffer so that its length is known
// before it is emitted. A false return ends the whole compile, so buffers and flags need no repair
// after an error. Use an instance for one run only, since nothing resets the cursor.
class TextCompiler {
 public:
  explicit TextCompiler(std::string_view s) : s_(s) {}

  bool run(StringPageText* out, std::string* error) {
    Bytes bytes;
    std::string stop;
    // With no stop words the sequence must reach the end of the text, so a stray {end} or {else}
    // falls through to escape and is reported as unknown.
    if (!sequence(bytes, {}, &stop)) {
      if (error) *error = error_;
      return false;
    }
    out->bytes = std::move(bytes);
    out->argCount = maxArg_;
    return true;
  }

 private:
  bool fail(std::string msg) {
    // Columns count bytes from 1 at the cursor, within the text as passed in. Code that has
    // already moved past a brace group sets pos_ back first when the error should point at its
    // start.
    error_ = "at column " + std::to_string(pos_ + 1) + ": " + std::move(msg);
    return false;
  }

  // Descriptor: $N (argument N, 1 to 127) or a number 0 to 16383.
  bool operand(std::string_view w, Bytes& b) {
    // A descriptor is a type byte and its value: $3 gives 01 03, 5 gives 02 05, 0 gives 02 80 and
    // 300 gives 03 2C 02.
    std::uint64_t v = 0;
    if (!w.empty() && w[0] == '$') {
      if (!parseUnsigned(w.substr(1), &v) || v < 1 || v > 127)
        return fail("argument number must be $1 to $127: " + std::string(w));
      b.push_back(1);
      b.push_back(static_cast<std::uint8_t>(v));
      // The highest argument named anywhere in the text counts, even in a branch that may not be
      // shown.
      maxArg_ = std::max(maxArg_, static_cast<int>(v));
      return true;
    }
    if (!parseUnsigned(w, &v) || v > 16383) return fail("bad operand: " + std::string(w));
    if (v <= 127) {
      b.push_back(2);
      b.push_back(low7(static_cast<std::uint32_t>(v)));
    } else {
      b.push_back(3);
      putNumber14(b, static_cast<std::uint32_t>(v));
    }
    return true;
  }

  bool operands(const std::vector<std::string_view>& w, std::size_t from, std::size_t count,
                Bytes& b) {
    if (w.size() != from + count)
      return fail("{" + std::string(w[0]) + "} takes " + std::to_string(count) + " operand(s)");
    for (std::size_t i = from; i < w.size(); ++i) {
      if (!operand(w[i], b)) return false;
    }
    return true;
  }

  bool backslash(Bytes& b) {
    if (pos_ + 1 >= s_.size()) return fail("lone backslash at the end");
    char c = s_[pos_ + 1];
    pos_ += 2;
    switch (c) {
      case '\\': case '{': case '}': b.push_back(static_cast<std::uint8_t>(c)); return true;
      case 'n': b.push_back('\n'); return true;
      case 't': b.push_back('\t'); return true;
      case ' ': b.push_back(' '); return true;
      case 'x': {
        std::uint64_t v = 0;
        if (pos_ + 2 > s_.size() || !parseUnsigned("0x" + std::string(s_.substr(pos_, 2)), &v))
          return fail("\\x needs two hex digits");
        if (v == 0) return fail("\\x00 would end the text");
        pos_ += 2;
        b.push_back(static_cast<std::uint8_t>(v));
        return true;
      }
      default:
        return fail(std::string("unknown escape \\") + c);
    }
  }

  // Text up to one of the stop keywords (or the end when stops is empty); *stop names it.
  bool sequence(Bytes& b, std::initializer_list<const char*> stops, std::string* stop) {
    while (pos_ < s_.size()) {
      char c = s_[pos_];
      // A Shift-JIS double-byte character is taken whole: its trail byte may be '\\', '{'
      // or '}' and is not notation.
      if (pos_ + 1 < s_.size() && isPair(s_[pos_], s_[pos_ + 1])) {
        b.push_back(static_cast<std::uint8_t>(s_[pos_]));
        b.push_back(static_cast<std::uint8_t>(s_[pos_ + 1]));
        pos_ += 2;
        continue;
      }
      if (c == '\\') {
        if (!backslash(b)) return false;
        continue;
      }
      if (c == '}') return fail("'}' without '{'");
      if (c == '\0') return fail("NUL byte in text");
      if (c != '{') {
        b.push_back(static_cast<std::uint8_t>(c));
        ++pos_;
        continue;
      }
      std::size_t close = s_.find('}', pos_);
      if (close == std::string_view::npos) return fail("'{' without '}'");
      std::vector<std::string_view> w = words(s_.substr(pos_ + 1, close - pos_ - 1));
      if (w.empty()) return fail("empty {}");
      std::size_t at = pos_;
      pos_ = close + 1;
      // Stop words are tested before escapes, and only those of the innermost open block are
      // passed in: {or} inside an {if} within a {choose} is therefore an unknown escape.
      for (const char* k : stops) {
        if (w[0] == k) {
          if (w.size() != 1) return fail("{" + std::string(k) + "} takes no operands");
          *stop = k;
          return true;
        }
      }
      if (!escape(w, b, at)) return false;
    }
    if (stops.size() != 0) return fail("missing {end}");
    stop->clear();
    return true;
  }

  bool escape(const std::vector<std::string_view>& w, Bytes& b, std::size_t at) {
    std::string_view k = w[0];
    if (k == "num" || k == "str") {
      putEscape(b, k == "num" ? kNumber : kString);
      return operands(w, 1, 1, b);
    }
    if (k == "cmp") {
      putEscape(b, kCompare);
      return operands(w, 1, 2, b);
    }
    if (k == "sub") {
      // w[1] is the text number and the words from w[2] on are arguments. {sub 5 $1 7} gives the
      // lead, 81, 05, the count 82, then 01 01 and 02 07.
      std::uint64_t t = 0;
      if (w.size() < 2 || !parseUnsigned(w[1], &t) || t > 127)
        return fail("{sub} needs a page-0 text number 0 to 127");
      if (w.size() - 2 > 127) return fail("{sub} takes at most 127 arguments");
      putEscape(b, kSubText);
      b.push_back(low7(static_cast<std::uint32_t>(t)));
      b.push_back(static_cast<std::uint8_t>(0x80 | (w.size() - 2)));  // count byte, not read
      return operands(w, 2, w.size() - 2, b);
    }
    if (k == "if") return conditional(w, b);
    if (k == "choose") return choice(w, b, at);
    pos_ = at;
    return fail("unknown {" + std::string(k) + "}");
  }

  // {if REL}A{end} or {if REL}A{else}B{end}: shown by the last {cmp}.
  bool conditional(const std::vector<std::string_view>& w, Bytes& b) {
    std::uint8_t code = 0;
    if (w.size() != 2 || !skipUnless(w[1], &code))
      return fail("{if} needs one of eq ne lt gt le ge");
    // The bodies get separate buffers because the skip lengths stand in front of them. For {if
    // eq}AB{else}C{end}, yes becomes A B and the 4-byte escape FA 40 84 01, so the output is FA 40
    // 86 06, those 6 bytes, then C.
    Bytes yes, no;
    std::string stop;
    if (!sequence(yes, {"else", "end"}, &stop)) return false;
    if (stop == "else" && !sequence(no, {"end"}, &stop)) return false;
    if (no.size() > 127) return fail("{else} text longer than 127 bytes");
    // The first text ends with an unconditional skip over the second. That escape counts towards
    // the 127-byte limit, which leaves 123 bytes for the first text when the second is not empty.
    if (!no.empty()) {
      putEscape(yes, kSkip);
      yes.push_back(static_cast<std::uint8_t>(no.size()));
    }
    if (yes.size() > 127) return fail("{if} text longer than 127 bytes");
    // Nothing to show either way, so the whole construct vanishes. This also avoids a zero length
    // byte, which would end the text.
    if (yes.empty()) return true;
    putEscape(b, code);
    b.push_back(static_cast<std::uint8_t>(yes.size()));
    b.insert(b.end(), yes.begin(), yes.end());
    b.insert(b.end(), no.begin(), no.end());
    return true;
  }

  // {choose V}A{or}B...{end}: alternative V (from 0); none when V is out of range.
  bool choice(const std::vector<std::string_view>& w, Bytes& b, std::size_t at) {
    // The flag lives in the object, so a {choose} buried in an {if} inside an alternative is
    // caught as well.
    if (inChoice_) {
      pos_ = at;
      return fail("{choose} does not nest inside {choose}");
    }
    Bytes v;
    if (!operands(w, 1, 1, v)) return false;
    inChoice_ = true;
    std::vector<Bytes> alts;
    std::string stop;
    do {
      alts.emplace_back();
      if (!sequence(alts.back(), {"or", "end"}, &stop)) return false;
      // The last alternative gets the end mark too, so even an empty one takes 3 bytes.
      putEscape(alts.back(), kAltEnd);
    } while (stop == "or");
    inChoice_ = false;
    if (alts.size() > 16383) return fail("too many alternatives");
    // Offsets and the length count from P, the byte after the code.
    std::size_t head = v.size() + 4 + 2 * alts.size();
    // For {choose $1}A{or}B{end} the operand takes 2 bytes, the count and length 4 and the two
    // offsets 4, so head is 10. Each alternative is 1 byte and a 3-byte end mark: the offsets are
    // 10 and 14, the length 18.
    std::vector<std::size_t> offsets;
    std::size_t at2 = head;
    for (const Bytes& a : alts) {
      offsets.push_back(at2);
      at2 += a.size();
    }
    // Every offset is below at2, so this one check also keeps the offsets within the 14 bits of
    // putNumber14.
    if (at2 > 16383) return fail("{choose} block longer than 16383 bytes");
    putEscape(b, kChoice);
    b.insert(b.end(), v.begin(), v.end());
    putNumber14(b, static_cast<std::uint32_t>(alts.size()));
    putNumber14(b, static_cast<std::uint32_t>(at2));
    for (std::size_t o : offsets) putNumber14(b, static_cast<std::uint32_t>(o));
    for (const Bytes& a : alts) b.insert(b.end(), a.begin(), a.end());
    return true;
  }

  std::string_view s_;
  std::size_t pos_ = 0;
  int maxArg_ = 0;
  bool inChoice_ = false;
  std::string error_;
};

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// A text's surrounding blanks are dropped, but not a blank written as "\ ".
std::string_view trimText(std::string_view s) {
  std::string_view t = trim(s);
  // An odd run of trailing backslashes means the last one escapes the blank that trim cut off, so
  // that blank is put back. An even run is only escaped backslashes, and the blank stays dropped.
  std::size_t slashes = 0;
  while (slashes < t.size() && t[t.size() - 1 - slashes] == '\\') ++slashes;
  if (slashes % 2 == 1 && t.size() < s.size() && t.data() + t.size() < s.data() + s.size())
    t = std::string_view(t.data(), t.size() + 1);
  return t;
}

}  // namespace

bool writeStringPage(const StringPageFile& page, std::vector<std::uint8_t>* file,
                     std::string* error) {
  auto fail = [&](std::string msg) {
    if (error) *error = std::move(msg);
    return false;
  };
  if (page.version != 1 && page.version != 2) return fail("version must be 1 or 2");
  if (page.formatId.size() > 10) return fail("format id longer than 10 bytes");
  if (page.characterCode.size() > 16) return fail("character code longer than 16 bytes");
  const std::uint32_t entrySize = page.version == 1 ? 4 : 12;
  Bytes body, index;
  for (std::size_t i = 0; i < page.texts.size(); ++i) {
    const StringPageText& t = page.texts[i];
    if (std::find(t.bytes.begin(), t.bytes.end(), 0) != t.bytes.end())
      return fail("text " + std::to_string(i) + " holds a NUL byte");
    if (t.argCount < 0 || t.argCount > 32767)
      return fail("text " + std::to_string(i) + ": argument count out of range");
    // Offsets count from the start of the body, not of the file. After texts of 3 and 5 bytes the
    // third starts at 10, since each text is followed by a NUL.
    std::size_t offset = body.size();
    if (page.version == 1) {
      // Only the start offset is bounded, so the last text of a version 1 page may run past 32767.
      // argCount is not stored in this version.
      if (offset > 32767)
        return fail("text " + std::to_string(i) + " lies past the 32767-byte reach of version 1");
      le::append16(index, static_cast<std::uint16_t>(offset));
      le::append16(index, 0);
    } else {
      le::append32(index, static_cast<std::uint32_t>(offset));
      le::append16(index, 0);
      le::append16(index, static_cast<std::uint16_t>(t.argCount));
      le::append32(index, 0);
    }
    body.insert(body.end(), t.bytes.begin(), t.bytes.end());
    body.push_back(0);
  }
  const std::size_t total = kHeaderSize + index.size() + body.size();
  if (total > 0x7FFFFFFF) return fail("page too large");
  Bytes out;
  putName(out, page.formatId, 10);
  le::append16(out, static_cast<std::uint16_t>(page.version));
  le::append16(out, 0);  // VerMinor
  putName(out, page.characterCode, 16);
  le::append16(out, 0);  // pad
  le::append32(out, static_cast<std::uint32_t>(total));
  le::append32(out, static_cast<std::uint32_t>(page.texts.size()));
  le::append32(out, static_cast<std::uint32_t>(index.size()));
  le::append32(out, static_cast<std::uint32_t>(body.size()));
  le::append32(out, page.time);
  le::append32(out, page.date);
  static_assert(kHeaderSize == 56);
  // Guards the field list above: 10 + 2 + 2 + 16 + 2 bytes and six 32-bit values make 56, the size
  // already counted in total.
  if (out.size() != kHeaderSize || index.size() != page.texts.size() * entrySize)
    return fail("internal layout error");
  out.insert(out.end(), index.begin(), index.end());
  out.insert(out.end(), body.begin(), body.end());
  *file = std::move(out);
  return true;
}

bool compileStringText(std::string_view text, StringPageText* out, std::string* error) {
  return TextCompiler(text).run(out, error);
}

bool compileStringSource(std::string_view source, StringPageFile* out, std::string* error) {
  StringPageFile page;
  int lineNo = 0;
  auto fail = [&](const std::string& msg) {
    if (error) *error = "line " + std::to_string(lineNo) + ": " + msg;
    return false;
  };
  std::size_t start = 0;
  // The <= lets an empty source or a source ending in a newline yield one last empty line, which
  // is skipped. At the last line start becomes size + 1 and the loop ends.
  while (start <= source.size()) {
    std::size_t nl = source.find('\n', start);
    if (nl == std::string_view::npos) nl = source.size();
    std::string_view line = source.substr(start, nl - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string_view bare = trim(line);
    start = nl + 1;
    ++lineNo;
    if (bare.empty() || bare[0] == '#') continue;
    if (bare[0] == '.') {
      std::vector<std::string_view> w = words(bare);
      if (w.size() != 2) return fail("a directive takes one value");
      std::uint64_t v = 0;
      if (w[0] == ".version") {
        if (!parseUnsigned(w[1], &v) || (v != 1 && v != 2)) return fail(".version is 1 or 2");
        page.version = static_cast<int>(v);
      } else if (w[0] == ".date" || w[0] == ".time") {
        if (!parseUnsigned(w[1], &v) || v > 0xFFFFFFFFu) return fail("bad 32-bit value");
        (w[0] == ".date" ? page.date : page.time) = static_cast<std::uint32_t>(v);
      } else if (w[0] == ".format") {
        if (w[1].size() > 10) return fail(".format is at most 10 bytes");
        page.formatId = std::string(w[1]);
      } else if (w[0] == ".charset") {
        if (w[1].size() > 16) return fail(".charset is at most 16 bytes");
        page.characterCode = std::string(w[1]);
      } else {
        return fail("unknown directive " + std::string(w[0]));
      }
      continue;
    }
    std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return fail("expected 'number: text'");
    std::vector<std::string_view> head = words(line.substr(0, colon));
    std::uint64_t index = 0;
    if (head.empty() || head.size() > 2 || !parseUnsigned(head[0], &index) || index > 0xFFFFF)
      return fail("expected a text number before ':'");
    int args = -1;
    if (head.size() == 2) {
      std::uint64_t a = 0;
      if (head[1].substr(0, 5) != "args=" || !parseUnsigned(head[1].substr(5), &a) || a > 32767)
        return fail("expected args=N");
      args = static_cast<int>(a);
    }
    // Text i sits at position i, so a repeated or lower number has no free place. After text 2,
    // number 5 adds empty texts 3 and 4.
    if (index < page.texts.size()) return fail("text numbers must ascend");
    page.texts.resize(index);  // a gap holds empty texts
    StringPageText t;
    std::string why;
    if (!compileStringText(trimText(line.substr(colon + 1)), &t, &why)) return fail(why);
    // An explicit args=N replaces the counted value, even when it is lower; -1 means none was
    // given.
    if (args >= 0) t.argCount = args;
    page.texts.push_back(std::move(t));
  }
  *out = std::move(page);
  return true;
}

bool buildStringPage(std::string_view source, std::vector<std::uint8_t>* file,
                     std::string* error) {
  StringPageFile page;
  // Stops at the first failure, so error holds that step's message and *file is left alone.
  return compileStringSource(source, &page, error) && writeStringPage(page, file, error);
}

}  // namespace datapack
