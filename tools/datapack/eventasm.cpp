// Event script assembler (docs/event-asm.md).
#include "eventasm.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstddef>
#include <map>
#include <optional>

namespace datapack {
namespace {

// Operand kinds of the opcode table:
//   W work operand (2 bytes)     B byte constant           A actor id (4 bytes)
//   T code offset (2 bytes)      C IF's compare operator   M 4-character id (4 bytes)
//   N 16-byte name               z one zero byte, written without a source operand
struct Piece {
  int sub = -1;  // the sub-state byte after the opcode; -1 when the piece has none
  const char* kinds = "";
};

// One source instruction: its name, its opcode byte and the pieces it is written as. Only the
// first `count` pieces are real; the rest are defaults that fill the array.
struct OpDef {
  const char* name;
  std::uint8_t code;
  std::array<Piece, 3> pieces{};
  int count = 1;
};

constexpr OpDef op(const char* name, std::uint8_t code, const char* kinds) { return {name, code, {Piece{-1, kinds}}, 1}; }
// An instruction written as consecutive sub-state instructions (state 0, 1, ...).
constexpr OpDef seq(const char* name, std::uint8_t code, Piece a, Piece b, Piece c = {}) {
  // The third piece counts if it has operand kinds or a sub-state. A left-out one has neither, so
  // MOVE gets 2 pieces and OPENPASSWIN, whose third piece is a bare sub-state 2, gets 3.
  return {name, code, {a, b, c}, c.kinds[0] || c.sub >= 0 ? 3 : 2};
}

// The kinds string drives both the operand count check and the encoding, so a change to it changes
// what a script must write. Entries are found by name, not by position. Names must be in upper
// case, because findOp raises the source word to upper case before comparing.
constexpr OpDef kOps[] = {
    op("END", 0, ""), op("JUMP", 1, "T"), op("IF", 2, "WWCT"), op("SET", 3, "WW"), op("NOP3", 4, "zz"),
    op("SETONE", 5, "W"), op("SETZERO", 6, "W"), op("ADD", 7, "WW"), op("SUB", 8, "WW"), op("BITON", 9, "WW"),
    op("BITOFF", 10, "WW"), op("INC", 11, "W"), op("DEC", 12, "W"), op("AND", 13, "WW"), op("OR", 14, "WW"),
    op("XOR", 15, "WW"), op("SHL", 16, "WW"), op("SHR", 17, "WW"), op("RAND", 18, "W"), op("RANDMAX", 19, "WW"),
    op("MUL", 20, "WW"), op("DIV", 21, "WW"), op("SIN", 22, "WWW"), op("COS", 23, "WWW"), op("ATAN2", 24, "WWW"),
    op("SWAP", 25, "WW"), op("GOSUB", 26, "T"), op("RETURN", 27, ""), op("WAIT", 28, "W"), op("MESSAGE", 29, "W"),
    op("TURNTO", 30, "A"), seq("MOVE", 31, {0, "WWW"}, {1, ""}), op("SETUCFLAG", 32, "B"), op("EVENTEND", 33, ""),
    op("HIDE", 34, "B"), op("MESWAIT", 35, ""), op("QUERY", 36, "WWW"), op("QUERYWAIT", 37, ""), op("HALT", 38, ""),
    op("REQ", 39, "BAB"), op("REQSW", 40, "BAB"), op("REQEW", 41, "BAB"), op("REQLEVELWAIT", 42, "BA"),
    op("MESSAGEBY", 43, "AW"), op("SCHEDULOR", 44, "AAM"), op("MAPSCHEDULOR", 45, "AAM"), op("CANCELON", 46, ""),
    op("SLEEPOTHER", 47, "BA"), op("UCOFFCLEAR", 48, ""), seq("SMOVE", 49, {0, "WWWW"}, {1, ""}),
    op("SETSPEED", 50, "W"), op("GROUNDFLAG", 51, "B"), op("MAPCHANGE", 52, "W"), op("MAPCHANGE2", 53, "W"),
    op("SETPOS", 54, "WWW"), op("SETPOSDIR", 55, "WWWW"), op("SETMODE", 56, "W"), op("SETDIR", 57, "W"),
    op("GETDIR", 58, "AW"), op("GETPOS", 59, "AWWW"), op("ARRAYBITON", 60, "WWW"), op("ARRAYBITOFF", 61, "WWW"),
    op("ARRAYBITIF", 62, "WWT"), op("MOD", 63, "WWW"), op("SETBITWORK", 64, "WWWW"), op("GETBITWORK", 65, "WWWW"),
    op("CANCELOFF", 66, ""), seq("PENDINGTAG", 67, {0, ""}, {1, ""}), op("IFACTOR", 68, "WT"),
    op("LOADSCHEDULER", 69, "WAAMW"), op("DEFCAMERA", 70, "B"), seq("PENDINGXZYTAG", 71, {0, "WWWW"}, {1, ""}),
    op("SYSMESSAGE", 72, "W"), op("MESSAGEOTHER", 73, "AW"), op("DTURA", 74, "AA"), op("SETDIROTHER", 75, "AW"),
    op("DOOROPEN", 76, ""), op("DOORCLOSE", 77, ""), op("HIDEOTHER", 78, "BA"), op("SETMODEL", 79, "W"),
    op("ENDSCHEDULOR", 80, "AAM"), op("ENDMAPSCHEDULOR", 81, "AAM"), op("ENDLOADSCHEDULER", 82, "WAAM"),
    op("WAITSCHEDULOR", 83, "AAM"), op("WAITMAPSCHEDULOR", 84, "AAM"), op("WAITLOADSCHEDULER", 85, "WAAM"),
    op("ACTORYIELD", 86, "A"), op("ADDFRAMES", 87, "W"), op("WAITFRAME", 88, ""), op("SETTURNSPEED", 89, "W"),
    seq("MOVE2", 90, {0, "WWW"}, {1, ""}), op("LOADEXTSCHEDULER", 91, "WAAM"), op("SETMUSIC", 92, "BW"),
    op("MUSICVOLUME", 93, "WW"), op("SETDEFMOTION", 94, "M"), op("SKIPSCH", 95, "B"), op("SKIPMAPSCH", 96, "B"),
    op("FOODSOUND", 97, "B"), op("LOADEVENTSCHEDULER", 98, "WAAMW"), op("EMOTION", 99, "W"),
    op("DISTANCE", 100, "WWWWW"), op("GETDISTANCEAA", 101, "WAA"), op("LOADEXTSCHEDULER2", 102, "WAAM"),
    op("EVENTMESMODE", 103, "WW"), op("EVENTMESMODEOFF", 104, ""), op("SOUNDMUTE", 105, "BW"),
    op("SOUNDFADE", 106, "WWW"), op("SETDEFMOTIONOTHER", 107, "MA"), op("TRANSPAR", 108, "AWW"),
    op("NOP7", 109, "zzzzzz"), op("EMOT", 110, "AW"), op("WAIT16", 111, ""), op("TURNWAIT", 112, ""),
    seq("OPENPASSWIN", 113, {0, ""}, {1, ""}, {2, ""}), seq("GETWEATER", 114, {0, ""}, {1, "WW"}),
    op("MAGICSCHEDULOR", 115, "WAA"), op("SKIPMAGICSCH", 116, "B"), seq("LOADROOM", 117, {0, "W"}, {1, ""}, {2, ""}),
    op("TURNWAITOTHER", 118, "A"), op("SETENVIRONMENT", 119, "WW"), op("RESETENVIRONMENT", 120, ""),
    op("LOOKAT", 121, "AA"), op("LOOKATPOINT", 122, "AAW"), op("LOOKATOFF", 123, "A"), op("MOUTHFLAG", 124, "BA"),
    op("MAINSCHEDULER", 125, "W"), op("PLOOVER", 126, "BA"), op("QUERYWAIT2", 127, ""), op("LOADWAIT", 128, "A"),
    op("BLINKEYE", 129, "BA"), op("IFRANGERECT", 130, "AT"), op("GETGAMETIME", 131, "W"), op("MOVEXZYON", 132, ""),
    op("OPENROOMMENU", 133, ""), op("EVENTTURNON", 134, "BA"), seq("FRIENDPASS0", 135, {0, ""}, {1, ""}),
    seq("FRIENDPASS1", 136, {0, ""}, {1, ""}), op("OPENMAP", 137, "W"), op("CLOSEMAP", 138, ""),
    op("SETEVENTMARK", 139, "WWWWN"), seq("RECIPE", 140, {0, "WWW"}, {1, ""}), op("OPENMAPAT", 141, "WW"),
    op("DOOROPEN2", 142, ""), op("DOORCLOSE2", 143, ""), op("HIDEKILL", 144, ""), op("SETSPEEDBASE", 145, "W"),
    op("HIDENAME", 146, "BA"), op("ITEMINFO", 147, "W"), op("NOCLIP", 148, "BA"), op("NPCSTAT", 149, "W"),
    op("NPCSTATEND", 150, ""), op("SETWIND", 151, "WW"), op("RELEASEINDOOR", 152, ""), op("EMOTEWAIT", 153, "A"),
    op("MUSICWAIT", 154, ""), op("EMOTEWAITSELF", 155, ""), op("GETLANGUAGE", 156, "W"), op("TABLE", 157, "TWW"),
    op("RECTEVENTSEND", 158, "B"), op("LOADEVENTSCHEDULER2", 159, "WAAMW"), op("WAITLOADSCHEDULER2", 160, "WAAM"),
    op("ENDLOADSCHEDULER2", 161, "WAAM"), op("WAITLOADSCHEDULER3", 162, "WAAM"), op("ENDLOADSCHEDULER3", 163, "WAAM"),
    op("NEARALPHA", 164, "B"), op("SHADOW", 165, "B"), seq("SUBMAPNUM", 166, {0, ""}, {1, ""}, {2, "W"}),
};

// The event number stored for ".entry default"; writing ".entry 65534" gives the same entry.
constexpr std::uint32_t kDefaultEntry = 0xFFFE;
constexpr std::uint32_t kMaxCode = 0xFFFF;       // code offsets are 16-bit
// An immediate's operand word has its top bit set and the index in the other 15 bits, which gives
// 32768 distinct values.
constexpr std::uint32_t kMaxImmediates = 0x8000;  // immediate operands are 0x8000 + index
// Work operands below 0x8000 are split by base: L5 is 0x0005, Z5 is 0x1005, S5 is 0x7F05 and P5 is
// 0x7F85. The counts below keep the ranges apart: S127 is 0x7F7F, just under P0 at 0x7F80, and
// P126 ends at 0x7FFE.
constexpr std::uint16_t kLocalBase = 0x0000, kZoneBase = 0x1000, kOwnSystem = 0x7F00, kPlayerSystem = 0x7F80;
constexpr int kLocalWords = 64, kZoneWords = 96, kOwnSystemValues = 128, kPlayerSystemValues = 127;
// The party names follow the player's id: party1 is 0x7FFFFFF1 and party5 is 0x7FFFFFF5, below the
// id for self.
constexpr std::uint32_t kActorPlayer = 0x7FFFFFF0, kActorSelf = 0x7FFFFFF8;

// Offsets added to the S or P base. Keys are in lower case because workOperand lowers the name
// before the lookup.
const std::map<std::string, int>& systemNames() {
  static const std::map<std::string, int> names = {{"x", 0},    {"y", 1},   {"z", 2},     {"dir", 3},    {"job", 6},
                                                   {"race", 7}, {"level", 8}, {"id", 10}, {"gender", 11}};
  return names;
}

// Symbol and word spellings share a code. Code 9 has no name here, but IF also takes a plain
// number from 0 to 255.
const std::map<std::string, int>& compareNames() {
  static const std::map<std::string, int> names = {
      {"==", 0}, {"eq", 0}, {"!=", 1}, {"ne", 1}, {">", 2},    {"gt", 2},    {"<", 3},     {"lt", 3},
      {">=", 4}, {"ge", 4}, {"<=", 5}, {"le", 5}, {"&", 6},    {"and", 6},   {"^", 7},     {"xor", 7},
      {"|", 8},  {"or", 8}, {"&~", 10}, {"andnot", 10}};
  return names;
}

std::string upper(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char matters for bytes of 0x80 and up, which may be negative as char and
  // are then not valid arguments for the character functions.
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

bool isIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
// A dot is allowed after the first character, so "door.open" is a label name while ".entry" is not
// and stays free for directives.
bool isIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }

bool isIdent(std::string_view s) {
  if (s.empty() || !isIdentStart(s[0])) return false;
  for (char c : s)
    if (!isIdentChar(c)) return false;
  return true;
}

// A decimal or 0x-hexadecimal integer with an optional sign.
std::optional<std::int64_t> parseNumber(std::string_view s) {
  bool neg = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    neg = s[0] == '-';
    s.remove_prefix(1);
  }
  int base = 10;
  // The size test leaves a bare "0x" to the decimal path, where the "x" makes it fail.
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    base = 16;
    s.remove_prefix(2);
  }
  // Twelve digits are at most 48 bits in hexadecimal, so the value fits the 64-bit result and can
  // be negated. The callers apply their own narrower ranges.
  if (s.empty() || s.size() > 12) return std::nullopt;
  std::int64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
  // The whole text must be consumed, so "12ab" is refused and not read as 12.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return neg ? -v : v;
}

// A quoted text: the bytes between double or single quotes, with \\, \", \' and \xNN escapes.
std::optional<std::string> parseQuoted(std::string_view s, std::string& why) {
  if (s.size() < 2 || (s[0] != '"' && s[0] != '\'') || s.back() != s[0]) {
    why = "expected a quoted text";
    return std::nullopt;
  }
  std::string out;
  for (std::size_t i = 1; i + 1 < s.size(); ++i) {
    char c = s[i];
    if (c != '\\') {
      out += c;
      continue;
    }
    // The character after the backslash must come before the closing quote. In the four characters
    // "a\" the backslash would escape the closing quote itself, which leaves the text without an
    // end.
    if (i + 2 >= s.size()) {
      why = "a backslash ends the text";
      return std::nullopt;
    }
    char e = s[++i];
    if (e == 'x') {
      // Here i is at the x, and both digits must lie before the closing quote.
      if (i + 3 >= s.size() || !std::isxdigit(static_cast<unsigned char>(s[i + 1])) ||
          !std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
        why = "\\x needs two hexadecimal digits";
        return std::nullopt;
      }
      out += static_cast<char>(std::stoi(std::string(s.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else if (e == '\\' || e == '"' || e == '\'') {
      out += e;
    } else {
      why = std::string("unknown escape \\") + e;
      return std::nullopt;
    }
  }
  return out;
}

// The position of the first `what` at or after `from` outside quotes (a backslash escapes
// the next character inside them), or npos.
std::size_t findUnquoted(std::string_view s, char what, std::size_t from = 0) {
  // Holds the quote character that opened the text, so the other kind of quote inside it is
  // ordinary. An unclosed quote hides everything to the end of the line. The scan assumes that
  // `from` is outside quotes.
  char quote = 0;
  for (std::size_t i = from; i < s.size(); ++i) {
    char c = s[i];
    if (quote) {
      if (c == '\\') ++i;
      else if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == what) {
      return i;
    }
  }
  return std::string_view::npos;
}

// Splits at commas outside quotes.
std::vector<std::string_view> splitOperands(std::string_view s) {
  std::vector<std::string_view> out;
  // Blank input means no operands. Otherwise an empty piece is kept, so "L0," yields two operands
  // and doLine can report the second one as empty.
  if (trim(s).empty()) return out;
  std::size_t start = 0;
  for (std::size_t at; (at = findUnquoted(s, ',', start)) != std::string_view::npos; start = at + 1)
    out.push_back(trim(s.substr(start, at - start)));
  out.push_back(trim(s.substr(start)));
  return out;
}

// The line without its comment (from a ';' outside quotes).
std::string_view stripComment(std::string_view s) { return s.substr(0, findUnquoted(s, ';')); }

const OpDef* findOp(std::string_view name) {
  std::string u = upper(name);
  for (const OpDef& d : kOps)
    if (u == d.name) return &d;
  return nullptr;
}

// Assembles one source in a single pass over the lines and then patches the labels. Lines append
// to code_, entries_ and imms_; a label used as a target leaves a fixup, because it may be defined
// further down. resolve fills those in and block lays out the result. Errors are collected so that
// one run reports many of them. The members are not reset, so an object serves a single run.
class Assembler {
 public:
  EventAsmResult run(std::string_view source, std::uint32_t owner) {
    int line = 0;
    std::size_t pos = 0;
    while (pos <= source.size()) {
      std::size_t nl = source.find('\n', pos);
      if (nl == std::string_view::npos) nl = source.size();
      ++line;
      line_ = line;
      doLine(source.substr(pos, nl - pos));
      pos = nl + 1;
    }
    // Must come after all lines have been read, when every label is known, and before block, which
    // copies the patched offsets and code.
    resolve();
    EventAsmResult r;
    // Reported only when nothing else went wrong, since a faulty .entry line would also leave the
    // list empty. Errors about the script as a whole carry the number of the last line.
    if (entries_.empty() && errors_.empty()) errors_.push_back({line_, "the script has no entry point (.entry)"});
    if (code_.size() > kMaxCode + 1u) errors_.push_back({line_, "the code is longer than 65536 bytes"});
    // resolve adds errors for earlier lines after the others, so they are sorted back into source
    // order. The stable sort keeps the order of errors on the same line.
    std::stable_sort(errors_.begin(), errors_.end(),
                     [](const EventAsmError& a, const EventAsmError& b) { return a.line < b.line; });
    r.errors = std::move(errors_);
    if (r.ok()) {
      r.block = block(owner);
      r.labels = labels_;
    }
    return r;
  }

 private:
  // A place to fill in once the labels are known. With entry at 0 or more it is an index into
  // entries_ and `at` is unused. The line is kept so that an undefined label is reported where it
  // was used.
  struct Fixup {
    std::size_t at;  // byte offset in code_, or of an entry's offset when entry >= 0
    std::string label;
    int line;
    int entry = -1;
  };
  struct Entry {
    std::uint32_t event;
    std::uint32_t offset;
  };

  // Records the message for the current line and lets assembly go on.
  void error(std::string msg) { errors_.push_back({line_, std::move(msg)}); }

  void doLine(std::string_view raw) {
    std::string_view s = trim(stripComment(raw));
    if (!s.empty() && s.back() == '\r') s = trim(s.substr(0, s.size() - 1));
    // Labels: "name:" at the start, possibly followed by an instruction.
    std::size_t colon = s.find(':');
    // The part before the first colon must be a plain name without blanks. In .byte "a:b" that
    // part is .byte "a, which is no name, so the colon inside the text makes no label. One label
    // is taken per line.
    if (colon != std::string_view::npos && isIdent(trim(s.substr(0, colon))) &&
        s.substr(0, colon).find_first_of(" \t") == std::string_view::npos) {
      defineLabel(std::string(s.substr(0, colon)));
      s = trim(s.substr(colon + 1));
    }
    if (s.empty()) return;
    std::size_t sp = s.find_first_of(" \t");
    std::string_view word = s.substr(0, sp);
    std::string_view rest = sp == std::string_view::npos ? std::string_view() : trim(s.substr(sp));
    std::vector<std::string_view> ops = splitOperands(rest);
    // Rejecting empty operands here is what lets the operand parsers below read o[0] without a
    // check of their own.
    for (std::string_view o : ops)
      if (o.empty()) return error("empty operand");
    if (word[0] == '.') return directive(lower(word), ops);
    instruction(word, ops);
  }

  // A label's value is the number of code bytes so far, counted from the start of the code and not
  // of the block. Names are case-sensitive, unlike instructions and directives. A second
  // definition is an error and the first one stays.
  void defineLabel(const std::string& name) {
    if (labels_.count(name)) return error("label '" + name + "' is defined twice");
    labels_[name] = static_cast<std::uint32_t>(code_.size());
  }

  void directive(const std::string& name, const std::vector<std::string_view>& ops) {
    if (name == ".entry") return entry(ops);
    if (name == ".byte") {
      for (std::string_view o : ops) emitByte(o);
      return;
    }
    if (name == ".half") {
      for (std::string_view o : ops) emitHalf(o);
      return;
    }
    if (name == ".word") {
      for (std::string_view o : ops) {
        auto v = parseNumber(o);
        // Accepts both the signed and the unsigned reading of 32 bits, so -1 and 0xFFFFFFFF write
        // the same four bytes.
        if (!v || *v < INT32_MIN || *v > UINT32_MAX) return error("'" + std::string(o) + "' is not a 32-bit number");
        put32(static_cast<std::uint32_t>(*v));
      }
      return;
    }
    error("unknown directive '" + name + "'");
  }

  // .entry EVENT [, LABEL]: an entry point serving EVENT (a number or "default") at this point or at LABEL.
  void entry(const std::vector<std::string_view>& ops) {
    if (ops.empty() || ops.size() > 2) return error(".entry takes an event number and an optional label");
    std::uint32_t event = 0;
    if (lower(ops[0]) == "default") {
      event = kDefaultEntry;
    } else {
      auto v = parseNumber(ops[0]);
      if (!v || *v < 0 || *v > 0xFFFF) return error("event number '" + std::string(ops[0]) + "' is not 0 to 65535");
      event = static_cast<std::uint32_t>(*v);
    }
    // The block stores the number of entries in 16 bits.
    if (entries_.size() >= 0xFFFF) return error("too many entry points");
    // The entry first points at the current code position; if a label is given, resolve replaces
    // the offset. The fixup refers to the entry by index, which stays valid while the vector
    // grows.
    entries_.push_back({event, static_cast<std::uint32_t>(code_.size())});
    if (ops.size() == 2) {
      if (!isIdent(ops[1])) return error("'" + std::string(ops[1]) + "' is not a label name");
      fixups_.push_back({0, std::string(ops[1]), line_, static_cast<int>(entries_.size() - 1)});
    }
  }

  // NAME operands, or NAME/k operands for the one sub-state k of a sub-state instruction.
  void instruction(std::string_view word, const std::vector<std::string_view>& ops) {
    std::optional<int> only;
    std::size_t slash = word.find('/');
    if (slash != std::string_view::npos) {
      auto k = parseNumber(word.substr(slash + 1));
      if (!k || *k < 0 || *k > 255) return error("'" + std::string(word) + "': the sub-state must be 0 to 255");
      only = static_cast<int>(*k);
      word = word.substr(0, slash);
    }
    const OpDef* d = findOp(word);
    if (!d) return error("unknown instruction '" + std::string(word) + "'");
    std::vector<Piece> pieces;
    if (only) {
      // A table entry has sub-states in its first piece or not at all, so looking at that piece is
      // enough.
      if (d->pieces[0].sub < 0) return error(std::string(d->name) + " has no sub-states");
      // A sub-state that the table does not list is still written, without operands: MOVE/5 gives
      // the bytes 1F 05.
      Piece p{*only, ""};
      for (int i = 0; i < d->count; ++i)
        if (d->pieces[i].sub == *only) p = d->pieces[i];
      pieces.push_back(p);
    } else {
      pieces.assign(d->pieces.begin(), d->pieces.begin() + d->count);
    }
    std::string kinds;
    for (const Piece& p : pieces) kinds += p.kinds;
    std::size_t wanted = 0;
    // The zero bytes marked z are written by the assembler itself, so they do not count as
    // operands.
    for (char k : kinds) wanted += k != 'z';
    // Checked before anything is written; the loop below relies on it when it indexes ops.
    if (ops.size() != wanted)
      return error(std::string(d->name) + " takes " + std::to_string(wanted) + " operand" + (wanted == 1 ? "" : "s") +
                   ", not " + std::to_string(ops.size()));
    std::size_t next = 0;
    for (const Piece& p : pieces) {
      // The opcode is repeated for each piece. MOVE L0, L1, L2 becomes 1F 00 00 00 01 00 02 00 for
      // sub-state 0 and then 1F 01 for sub-state 1. The operands run on across the pieces in
      // source order.
      put8(d->code);
      if (p.sub >= 0) put8(static_cast<std::uint8_t>(p.sub));
      for (const char* k = p.kinds; *k; ++k) {
        if (*k == 'z') {
          put8(0);
          continue;
        }
        if (!operand(*k, ops[next], next + 1, d->name)) return;
        ++next;
      }
    }
  }

  // Parses one operand by its kind and appends its bytes. On bad input it records the error and
  // returns false, and the caller drops the rest of the instruction. The index counts from 1 and
  // serves the message only.
  bool operand(char kind, std::string_view o, std::size_t index, const char* opName) {
    std::string where = std::string(opName) + " operand " + std::to_string(index) + ": ";
    switch (kind) {
      case 'W': {
        auto v = workOperand(o, where);
        if (!v) return false;
        put16(*v);
        return true;
      }
      case 'B': {
        auto v = parseNumber(o);
        if (!v || *v < -128 || *v > 255) return fail(where + "'" + std::string(o) + "' is not a byte (-128 to 255)");
        put8(static_cast<std::uint8_t>(*v));
        return true;
      }
      case 'C': {
        // Names are tried first, in any case; what is not a name must be a number that fits the
        // single byte.
        auto it = compareNames().find(lower(o));
        if (it != compareNames().end()) {
          put8(static_cast<std::uint8_t>(it->second));
          return true;
        }
        auto v = parseNumber(o);
        if (!v || *v < 0 || *v > 255) return fail(where + "'" + std::string(o) + "' is not a compare operator");
        put8(static_cast<std::uint8_t>(*v));
        return true;
      }
      case 'A': {
        auto v = actor(o);
        if (!v) return fail(where + "'" + std::string(o) + "' is not an actor (player, self, party1-5 or a number)");
        put32(*v);
        return true;
      }
      case 'T':
        return target(o, where);
      case 'M': {
        if (o[0] == '"' || o[0] == '\'') {
          std::string why;
          auto t = parseQuoted(o, why);
          if (!t) return fail(where + why);
          if (t->empty() || t->size() > 4) return fail(where + "an id has 1 to 4 characters");
          // Short ids are padded with spaces on the right: "ab" is stored as 61 62 20 20. As a
          // number the same id is 0x20206261, because the low byte goes first.
          t->resize(4, ' ');
          for (char c : *t) put8(static_cast<std::uint8_t>(c));
          return true;
        }
        auto v = parseNumber(o);
        if (!v || *v < INT32_MIN || *v > UINT32_MAX) return fail(where + "'" + std::string(o) + "' is not an id");
        put32(static_cast<std::uint32_t>(*v));
        return true;
      }
      case 'N': {
        std::string why;
        auto t = parseQuoted(o, why);
        if (!t) return fail(where + why);
        if (t->size() > 16) return fail(where + "a name has at most 16 bytes");
        // Shorter names are filled up with zeros; a name of the full 16 bytes has no zero after
        // it.
        t->resize(16, '\0');
        for (char c : *t) put8(static_cast<std::uint8_t>(c));
        return true;
      }
      default:
        return fail(where + "internal: unknown operand kind");
    }
  }

  bool fail(std::string msg) {
    error(std::move(msg));
    return false;
  }

  // Ln, Zn, Sn / S.name, Pn / P.name, #value, @raw.
  std::optional<std::uint16_t> workOperand(std::string_view o, const std::string& where) {
    auto bad = [&](const std::string& why) -> std::optional<std::uint16_t> {
      error(where + "'" + std::string(o) + "' " + why);
      return std::nullopt;
    };
    // The first character, in either case, selects the form; the rest is its number or name.
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(o[0])));
    std::string_view rest = o.substr(1);
    if (c == '#') {
      auto v = parseNumber(rest);
      if (!v || *v < INT32_MIN || *v > UINT32_MAX) return bad("is not a 32-bit immediate");
      return immediate(static_cast<std::uint32_t>(*v));
    }
    if (c == '@') {
      auto v = parseNumber(rest);
      if (!v || *v < 0 || *v > 0xFFFF) return bad("is not a raw operand word (0 to 0xFFFF)");
      // The word goes out as given, so @0x1005 is the same operand as Z5.
      return static_cast<std::uint16_t>(*v);
    }
    auto index = [&](int limit) -> std::optional<int> {
      // The first character must be a digit, which rules out signs that parseNumber would take, as
      // in L+1. Hexadecimal still works: L0x10 is L16.
      if (rest.empty() || !std::isdigit(static_cast<unsigned char>(rest[0]))) return std::nullopt;
      auto v = parseNumber(rest);
      if (!v || *v < 0 || *v >= limit) return std::nullopt;
      return static_cast<int>(*v);
    };
    if (c == 'L') {
      if (auto i = index(kLocalWords)) return static_cast<std::uint16_t>(kLocalBase + *i);
      return bad("is not a local work word (L0 to L63)");
    }
    if (c == 'Z') {
      if (auto i = index(kZoneWords)) return static_cast<std::uint16_t>(kZoneBase + *i);
      return bad("is not a zone work word (Z0 to Z95)");
    }
    if (c == 'S' || c == 'P') {
      std::uint16_t base = c == 'S' ? kOwnSystem : kPlayerSystem;
      int limit = c == 'S' ? kOwnSystemValues : kPlayerSystemValues;
      // A dot selects a value by name: S.job is 0x7F06 and P.level is 0x7F88.
      if (!rest.empty() && rest[0] == '.') {
        auto it = systemNames().find(lower(rest.substr(1)));
        if (it != systemNames().end()) return static_cast<std::uint16_t>(base + it->second);
        return bad("names no system value (x, y, z, dir, job, race, level, id, gender)");
      }
      if (auto i = index(limit)) return static_cast<std::uint16_t>(base + *i);
      return bad(c == 'S' ? "is not a system value (S0 to S127)" : "is not a system value (P0 to P126)");
    }
    return bad("is not a work operand (Ln, Zn, Sn, Pn, #value or @word)");
  }

  // Returns the operand word for a value and adds the value to the table the first time it is
  // seen. Equal 32-bit patterns share a slot: if #5 comes first and #-1 second, they are 0x8000
  // and 0x8001, and a later #0xFFFFFFFF is 0x8001 again.
  std::uint16_t immediate(std::uint32_t v) {
    auto it = immIndex_.find(v);
    if (it != immIndex_.end()) return static_cast<std::uint16_t>(0x8000 | it->second);
    if (imms_.size() >= kMaxImmediates) {
      error("more than 32768 different immediates");
      // Only a filler that lets the caller go on, since the error has already been recorded.
      return 0x8000;
    }
    immIndex_[v] = static_cast<std::uint32_t>(imms_.size());
    imms_.push_back(v);
    return static_cast<std::uint16_t>(0x8000 | (imms_.size() - 1));
  }

  static std::optional<std::uint32_t> actor(std::string_view o) {
    std::string l = lower(o);
    if (l == "player") return kActorPlayer;
    if (l == "self") return kActorSelf;
    // Exactly one digit from 1 to 5 is accepted; "party6" falls through to the number parser and
    // fails there.
    if (l.size() == 6 && l.compare(0, 5, "party") == 0 && l[5] >= '1' && l[5] <= '5')
      return kActorPlayer + static_cast<std::uint32_t>(l[5] - '0');
    auto v = parseNumber(o);
    if (!v || *v < INT32_MIN || *v > UINT32_MAX) return std::nullopt;
    return static_cast<std::uint32_t>(*v);
  }

  bool target(std::string_view o, const std::string& where) {
    // Trying a number first is unambiguous, because a label cannot start with a digit or a sign.
    if (auto v = parseNumber(o)) {
      if (*v < 0 || *v > 0xFFFF) return fail(where + "code offset " + std::string(o) + " is not 0 to 65535");
      put16(static_cast<std::uint16_t>(*v));
      return true;
    }
    if (!isIdent(o)) return fail(where + "'" + std::string(o) + "' is not a label");
    // The position must be noted before the two zero bytes are written. Those bytes hold the
    // place, so the offsets of later labels are already right when resolve fills them in.
    fixups_.push_back({code_.size(), std::string(o), line_});
    put16(0);
    return true;
  }

  void emitByte(std::string_view o) {
    if (o[0] == '"' || o[0] == '\'') {
      std::string why;
      auto t = parseQuoted(o, why);
      if (!t) return error(".byte: " + why);
      // A text adds exactly its own bytes, with no length and no terminator.
      for (char c : *t) put8(static_cast<std::uint8_t>(c));
      return;
    }
    auto v = parseNumber(o);
    if (!v || *v < -128 || *v > 255) return error(".byte: '" + std::string(o) + "' is not a byte");
    put8(static_cast<std::uint8_t>(*v));
  }

  // A 16-bit word: a work operand, a label, or a number.
  void emitHalf(std::string_view o) {
    if (auto v = parseNumber(o)) {
      if (*v < -32768 || *v > 0xFFFF) return error(".half: '" + std::string(o) + "' is not a 16-bit number");
      return put16(static_cast<std::uint16_t>(*v));
    }
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(o[0])));
    // An L, Z, S or P followed by a digit or a dot is read as a work operand, so .half L1 is the
    // word 0x0001 even if a label L1 exists. Other names, such as Loop, go on to target as labels.
    bool work = c == '#' || c == '@' ||
                ((c == 'L' || c == 'Z' || c == 'S' || c == 'P') && o.size() > 1 &&
                 (std::isdigit(static_cast<unsigned char>(o[1])) || o[1] == '.'));
    if (work) {
      if (auto v = workOperand(o, ".half: ")) put16(*v);
      return;
    }
    target(o, ".half: ");
  }

  // Fills in label offsets, in the entry list or low byte first in the code. An undefined label or
  // one past the 16-bit range is reported and skipped, so the remaining fixups are still checked.
  void resolve() {
    for (const Fixup& f : fixups_) {
      auto it = labels_.find(f.label);
      if (it == labels_.end()) {
        errors_.push_back({f.line, "undefined label '" + f.label + "'"});
        continue;
      }
      if (it->second > kMaxCode) {
        errors_.push_back({f.line, "label '" + f.label + "' lies past code offset 65535"});
        continue;
      }
      if (f.entry >= 0) {
        entries_[static_cast<std::size_t>(f.entry)].offset = it->second;
      } else {
        code_[f.at] = static_cast<std::uint8_t>(it->second);
        code_[f.at + 1] = static_cast<std::uint8_t>(it->second >> 8);
      }
    }
    // Also covers entries without a label, whose offset was taken from the code size and has not
    // been checked yet.
    for (const Entry& e : entries_)
      if (e.offset > kMaxCode) errors_.push_back({line_, "an entry point lies past code offset 65535"});
  }

  // Lays out the owner, the entry count, all entry offsets, then all their events in the same
  // order, the immediate count, the immediates, a zero word and the code. With one entry and two
  // immediates the code starts at byte 28: 8 for the head, 4 for the entry, 4 for the count, 8 for
  // the values and 4 for the zero word. Entry and jump offsets count from there.
  std::vector<std::uint8_t> block(std::uint32_t owner) const {
    std::vector<std::uint8_t> out;
    auto p16 = [&](std::uint32_t v) {
      out.push_back(static_cast<std::uint8_t>(v));
      out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto p32 = [&](std::uint32_t v) {
      p16(v & 0xFFFF);
      p16(v >> 16);
    };
    p32(owner);
    p16(static_cast<std::uint32_t>(entries_.size()));
    p16(0);
    for (const Entry& e : entries_) p16(e.offset);
    for (const Entry& e : entries_) p16(e.event);
    p16(static_cast<std::uint32_t>(imms_.size()));
    p16(0);
    for (std::uint32_t v : imms_) p32(v);
    p32(0);
    out.insert(out.end(), code_.begin(), code_.end());
    return out;
  }

  void put8(std::uint8_t v) { code_.push_back(v); }
  // Low byte first; put32 builds on this, and resolve patches its two bytes in the same order.
  void put16(std::uint16_t v) {
    put8(static_cast<std::uint8_t>(v));
    put8(static_cast<std::uint8_t>(v >> 8));
  }
  void put32(std::uint32_t v) {
    put16(static_cast<std::uint16_t>(v));
    put16(static_cast<std::uint16_t>(v >> 16));
  }

  int line_ = 0;
  std::vector<std::uint8_t> code_;
  std::vector<Entry> entries_;
  std::vector<std::uint32_t> imms_;
  // The reverse of imms_, from value to index; immediate updates both together.
  std::map<std::uint32_t, std::uint32_t> immIndex_;
  std::map<std::string, std::uint32_t> labels_;
  std::vector<Fixup> fixups_;
  std::vector<EventAsmError> errors_;
};

}  // namespace

std::string EventAsmResult::errorText() const {
  std::string out;
  // One line of text per error, in the order of the list; without errors the result is empty.
  for (const EventAsmError& e : errors) out += "line " + std::to_string(e.line) + ": " + e.message + "\n";
  return out;
}

// A fresh Assembler for each call keeps labels, immediates and errors of one script out of the
// next.
EventAsmResult assembleEvent(std::string_view source, std::uint32_t owner) { return Assembler().run(source, owner); }

// Writes the number of blocks, the size of each and then the blocks themselves. No blocks give
// just the four zero bytes of the count.
std::vector<std::uint8_t> writeEventFile(const std::vector<std::vector<std::uint8_t>>& blocks) {
  std::vector<std::uint8_t> out;
  auto p32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  p32(static_cast<std::uint32_t>(blocks.size()));
  // The stored size includes the padding: a block of 30 bytes is listed as 32.
  for (const auto& b : blocks) p32(static_cast<std::uint32_t>((b.size() + 3) & ~std::size_t{3}));
  for (const auto& b : blocks) {
    out.insert(out.end(), b.begin(), b.end());
    // Rounding the total length pads the block correctly because the count and the sizes are whole
    // words, so each block starts at a multiple of 4. This must agree with the rounded sizes
    // written above.
    out.resize((out.size() + 3) & ~std::size_t{3}, 0);
  }
  return out;
}

}  // namespace datapack
