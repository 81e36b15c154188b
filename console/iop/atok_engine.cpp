// The kana-to-kanji engine: composition by romaji or kana, clause-wise conversion by the longest
// dictionary match (user words first), candidates and character-kind forms, the user dictionary.
#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>

#include "console/bytes/bytes.h"
#include "console/iop/atok.h"
#include "console/iop/atok_kana.h"

namespace console::iop {

using kana::Chars;

namespace {

// First byte of a two-byte Shift-JIS character. The gap between the two ranges holds the one-byte
// half-width katakana, 0xA1 to 0xDF.
bool isLead(u8 b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// A Shift-JIS string of printable characters: no control bytes, no broken pairs.
bool printable(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    const u8 b = static_cast<u8>(s[i]);
    if (isLead(b)) {
      if (i + 1 >= s.size()) return false;
      const u8 t = static_cast<u8>(s[++i]);
      // A second byte may look like ASCII, which is why pairs are consumed together and never
      // tested byte by byte.
      if (t < 0x40 || t == 0x7F || t > 0xFC) return false;
    } else if (b < 0x20 || b == 0x7F || b == 0x80 || b == 0xA0 || b > 0xDF) {
      return false;
    }
  }
  return true;
}

bool kanaReading(std::string_view s) {
  // Hiragana take two bytes each, so an odd length is refused at once. printable runs before the
  // string is split into characters, so no broken pair gets that far.
  if (s.empty() || s.size() % 2 || !printable(s)) return false;
  for (u16 c : kana::chars(s))
    if (!kana::isHiragana(c) && c != kana::kLongVowel) return false;
  return true;
}

}  // namespace

bool parseAtokDictionary(const u8* bytes, std::size_t size, const char (&magic)[4], std::vector<AtokWord>* out) {
  // The caller's list is emptied first and filled only after the whole image has passed, so a
  // failure never leaves part of a dictionary.
  out->clear();
  if (!bytes || size < kAtokDicHeader || size > kAtokDicMax) return false;
  if (std::memcmp(bytes, magic, 4) != 0 || le::load16(bytes + 4) != 1 || le::load16(bytes + 6) != 0) return false;
  const u32 count = le::load32(bytes + 8), data = le::load32(bytes + 12);
  // The smallest entry is 4 bytes of lengths and flags plus one byte for each string, 6 in all.
  // With 60 bytes of data a count above 10 is therefore refused before the loop starts.
  if (data != size - kAtokDicHeader || count > data / 6) return false;
  std::vector<AtokWord> words;
  std::size_t at = kAtokDicHeader;
  for (u32 i = 0; i < count; ++i) {
    // at never passes size, because both steps forward are checked first; the unsigned subtraction
    // cannot wrap.
    if (size - at < 4) return false;
    const u8 r = bytes[at], w = bytes[at + 1], pos = bytes[at + 2];
    if (r == 0 || w == 0 || r > kAtokReadingMax || w > kAtokWordMax || pos < 1 || pos > 33 || bytes[at + 3] != 0)
      return false;
    at += 4;
    if (size - at < static_cast<std::size_t>(r) + w) return false;
    AtokWord word;
    word.reading.assign(reinterpret_cast<const char*>(bytes + at), r);
    word.word.assign(reinterpret_cast<const char*>(bytes + at + r), w);
    word.partOfSpeech = pos;
    if (!kanaReading(word.reading) || !printable(word.word)) return false;
    at += static_cast<std::size_t>(r) + w;
    words.push_back(std::move(word));
  }
  // Bytes left over after the last entry make the image invalid too.
  if (at != size) return false;
  *out = std::move(words);
  return true;
}

std::vector<u8> buildAtokDictionary(const std::vector<AtokWord>& words, const char (&magic)[4]) {
  // The header starts as zeros, which supplies the reserved field at offset 6; the count and byte
  // total are filled in once the entries are written.
  std::vector<u8> out(kAtokDicHeader);
  std::memcpy(out.data(), magic, 4);
  le::store16(&out[4], 1);
  for (const AtokWord& w : words) {
    // Lengths are stored in one byte. Words that came through parsing or registerWord are within
    // the 50 and 43 byte limits, so nothing is cut.
    out.push_back(static_cast<u8>(w.reading.size()));
    out.push_back(static_cast<u8>(w.word.size()));
    out.push_back(w.partOfSpeech);
    out.push_back(0);
    out.insert(out.end(), w.reading.begin(), w.reading.end());
    out.insert(out.end(), w.word.begin(), w.word.end());
  }
  le::store32(&out[8], static_cast<u32>(words.size()));
  le::store32(&out[12], static_cast<u32>(out.size() - kAtokDicHeader));
  return out;
}

// The state decides which fields hold the text. While composing it is comp and cursor; from
// conversion on it is clauses and focus, and comp is stale until a revert replaces it or clear
// empties it. With kAtokNone there is no text, and only an insertion starts one.
struct AtokEngine::Impl {
  struct Clause {
    // The characters as they were composed, possibly katakana or letters. Revert rebuilds the
    // composition from them, whereas the candidates carry the hiragana form used for look-up.
    Chars reading;
    std::vector<AtokCandidate> cands;
    u32 current = 0;
  };

  bool loaded = false;
  std::unordered_map<std::string, std::vector<std::string>> system;
  std::vector<AtokWord> user;
  // Caps how many lengths a search tries at each position. It must be at least the longest reading
  // in either dictionary, or longer words would never be found; a value that is too large only
  // costs extra look-ups.
  std::size_t longest = 1;  // characters of the longest reading

  bool kanji = false;
  u32 state = kAtokNone;
  Chars comp;
  std::size_t cursor = 0;
  std::vector<Clause> clauses;
  u32 focus = 0;
  std::string committed;
  // Word 0 is the record's size, 27 words of 4 bytes. The next three select romaji input, hiragana
  // and full-width letters.
  AtokConfig cfg{108, 1, 1, 0, 0, 0, 0, 0, 0, 30, 0, 0, 0, 1, 1, 0, 0, 15, 1, 1, 7, 7, 15, 27, 0, 0, 1};

  // Drops the text in progress but keeps the last committed text, the kanji switch, the
  // configuration and the dictionaries.
  void clear() {
    comp.clear();
    cursor = 0;
    clauses.clear();
    focus = 0;
    state = kAtokNone;
  }

  void indexWords(const std::vector<AtokWord>& words) {
    for (const AtokWord& w : words) longest = std::max(longest, w.reading.size() / 2);
  }

  bool known(const std::string& reading) const {
    // The system dictionary is hashed by reading; the user words are scanned one by one, which
    // their limit of 256 keeps short.
    if (system.count(reading)) return true;
    return std::any_of(user.begin(), user.end(), [&](const AtokWord& w) { return w.reading == reading; });
  }

  // ---- composition ----
  u16 inKind(u16 hira) const { return cfg[kAtokCfgKind] == 2 ? kana::toKatakana(hira) : hira; }
  // Half width keeps the plain byte as the character; full width maps it to its two-byte code.
  u16 letter(u8 c) const { return cfg[kAtokCfgWidth] == 1 ? c : kana::fullWidth(c); }

  bool insert(const Chars& add, std::size_t replaceFrom) {
    // Replaces the characters from replaceFrom up to the cursor, and measures the length as it
    // will be afterwards. With 120 characters present, turning one pending letter into one kana
    // still fits: 120 - 1 + 1. A refusal comes before anything is changed.
    if (comp.size() - (cursor - replaceFrom) + add.size() > static_cast<std::size_t>(kAtokCompositionMax)) return false;
    comp.erase(comp.begin() + static_cast<std::ptrdiff_t>(replaceFrom), comp.begin() + static_cast<std::ptrdiff_t>(cursor));
    comp.insert(comp.begin() + static_cast<std::ptrdiff_t>(replaceFrom), add.begin(), add.end());
    cursor = replaceFrom + add.size();
    state = comp.empty() ? kAtokNone : kAtokComposing;
    return true;
  }

  // A lower-case letter typed in romaji input: the pending letters before the cursor and it.
  bool romajiLetter(u8 c) {
    // Walks back over at most three plain lower-case letters directly before the cursor. They are
    // taken out and resolved again together with the new key, so a syllable can be completed one
    // letter at a time.
    std::size_t from = cursor;
    while (from > 0 && cursor - from < 3 && comp[from - 1] >= 'a' && comp[from - 1] <= 'z') --from;
    std::string s;
    for (std::size_t i = from; i < cursor; ++i) s += static_cast<char>(comp[i]);
    s += static_cast<char>(c);
    Chars out;
    // Each branch shortens s, so the loop ends. When the table has no entry for the letters, "nk"
    // gives the kana n and goes on with "k", and "kk" gives the small tsu and goes on with "k".
    // The exceptions in the "n" test leave syllables such as "na" and "nya" open.
    while (!s.empty()) {
      if (const Chars* k = kana::romaji(s)) {
        for (u16 h : *k) out.push_back(inKind(h));
        s.clear();
      } else if (s.size() >= 2 && s[0] == 'n' && !std::strchr("aiueony'", s[1])) {
        out.push_back(inKind(kana::kN));
        s.erase(0, 1);
      } else if (s.size() >= 2 && s[0] == s[1] && !std::strchr("aiueon", s[0])) {
        out.push_back(inKind(kana::kSmallTsu));
        s.erase(0, 1);
      } else if (kana::romajiPrefix(s)) {
        // Unfinished letters are stored as plain bytes whatever the width setting, since that is
        // how the next key press recognises them as pending.
        for (char l : s) out.push_back(static_cast<u8>(l));
        s.clear();
      } else {
        out.push_back(letter(static_cast<u8>(s[0])));
        s.erase(0, 1);
      }
    }
    return insert(out, from);
  }

  bool typed(u8 c) {
    // Typing is refused while a conversion is shown; it has to be committed, cancelled or reverted
    // first.
    if (state != kAtokNone && state != kAtokComposing) return false;
    if (cfg[kAtokCfgInputStyle] == 2 && c >= 0xA1 && c <= 0xDF) {
      // 0xDE and 0xDF are the voiced and semi-voiced marks. When the character before the cursor
      // has such a form, that form replaces it; otherwise the mark goes in as a character of its
      // own.
      if ((c == 0xDE || c == 0xDF) && cursor > 0) {
        if (u16 v = kana::voiced(comp[cursor - 1], c == 0xDF)) return insert({v}, cursor - 1);
      }
      const u16 k = kana::fromHalfKatakana(c);
      return k && insert({inKind(k)}, cursor);
    }
    if (c < 0x21 || c > 0x7E) return false;
    // Alphanumeric input takes letters as they are, and so does kana input for plain ASCII keys;
    // neither goes through the romaji table.
    if (cfg[kAtokCfgKind] == 3 || cfg[kAtokCfgInputStyle] == 2) return insert({letter(c)}, cursor);
    if (c >= 'a' && c <= 'z') return romajiLetter(c);
    switch (c) {
      case '-': return insert({inKind(kana::kLongVowel)}, cursor);
      // These are the Shift-JIS codes of the Japanese comma, full stop and corner brackets.
      case ',': return insert({0x8141}, cursor);
      case '.': return insert({0x8142}, cursor);
      case '[': return insert({0x8175}, cursor);
      case ']': return insert({0x8176}, cursor);
      default: return insert({letter(c)}, cursor);
    }
  }

  // Pending romaji letters become what they stand for: a closing "n" the kana, others letters.
  void settle() {
    for (std::size_t i = 0; i < comp.size(); ++i) {
      const u16 c = comp[i];
      if (c < 'a' || c > 'z') continue;
      // An "n" counts as closing at the end of the text or before a two-byte character, whose
      // value is at least 0x100.
      const bool lastN = c == 'n' && (i + 1 == comp.size() || comp[i + 1] >= 0x100);
      // One character replaces one character, so the cursor stays valid.
      comp[i] = lastN ? inKind(kana::kN) : letter(static_cast<u8>(c));
    }
  }

  // ---- conversion ----
  Clause clauseOf(const Chars& reading, bool words) const {
    Clause c;
    c.reading = reading;
    Chars hira;
    // Look-up always uses hiragana, so text composed in katakana finds the same words.
    for (u16 ch : reading) hira.push_back(kana::toHiragana(ch));
    const std::string key = kana::bytes(hira);
    // Skips a text that is already listed, so a word present in both dictionaries appears once, at
    // its earlier place.
    auto add = [&](const std::string& text) {
      if (text.empty() || text.size() > static_cast<std::size_t>(kAtokTextMax)) return;
      for (const AtokCandidate& x : c.cands)
        if (x.text == text) return;
      c.cands.push_back({text, key});
    };
    // The order here is the order offered: user words, system words, then the reading in hiragana,
    // katakana and half-width katakana. Candidate 0 is what a fresh conversion shows, so a clause
    // without words shows its hiragana.
    if (words) {
      for (const AtokWord& w : user)
        if (w.reading == key) add(w.word);
      if (auto it = system.find(key); it != system.end())
        for (const std::string& w : it->second) add(w);
    }
    add(key);
    Chars kata;
    std::string half;
    for (u16 ch : hira) {
      kata.push_back(kana::toKatakana(ch));
      const std::string h = kana::halfKatakana(ch);
      // A character without a half-width form keeps its own bytes.
      half += h.empty() ? kana::bytes({ch}) : h;
    }
    add(kana::bytes(kata));
    add(half);
    return c;
  }

  // Splits reading[from..] into clauses by the longest match, unmatched runs as kana clauses.
  void split(const Chars& reading, std::size_t from, std::vector<Clause>& out) const {
    auto matchAt = [&](std::size_t i) -> std::size_t {
      // Tries the longest stretch first, never past the end of the reading, and returns the first
      // length a dictionary knows; 0 means that no word starts here.
      for (std::size_t n = std::min(longest, reading.size() - i); n > 0; --n) {
        Chars part(reading.begin() + static_cast<std::ptrdiff_t>(i), reading.begin() + static_cast<std::ptrdiff_t>(i + n));
        for (u16& ch : part) ch = kana::toHiragana(ch);
        if (known(kana::bytes(part))) return n;
      }
      return 0;
    };
    // With five characters and a known word covering the first three, the first clause takes
    // three. If no word starts at the fourth or fifth, those two join into one kana clause.
    for (std::size_t i = from; i < reading.size();) {
      std::size_t n = matchAt(i);
      const bool words = n > 0;
      if (!n) {
        n = 1;
        while (i + n < reading.size() && matchAt(i + n) == 0) ++n;
      }
      out.push_back(clauseOf(Chars(reading.begin() + static_cast<std::ptrdiff_t>(i),
                                   reading.begin() + static_cast<std::ptrdiff_t>(i + n)),
                             words));
      i += n;
    }
  }

  std::size_t textBytes(const std::vector<Clause>& cs) const {
    std::size_t n = 0;
    // Counts only the chosen candidate of each clause, so the total changes whenever a choice
    // does; callers check it against kAtokTextMax.
    for (const Clause& c : cs) n += c.cands[c.current].text.size();
    return n;
  }

  bool take(std::vector<Clause> cs, u32 newFocus) {
    // Refuses before touching clauses or focus, so the old conversion survives. Setting the state
    // is left to the caller.
    if (cs.empty() || cs.size() > static_cast<std::size_t>(kAtokClausesMax) ||
        textBytes(cs) > static_cast<std::size_t>(kAtokTextMax))
      return false;
    clauses = std::move(cs);
    // A new split can have fewer clauses than before, so the focus is held within them.
    focus = std::min<u32>(newFocus, static_cast<u32>(clauses.size() - 1));
    return true;
  }

  bool convert() {
    // Pending letters are resolved first so that a closing "n" takes part in the dictionary search
    // as kana.
    settle();
    std::vector<Clause> cs;
    split(comp, 0, cs);
    if (!take(std::move(cs), 0)) return false;
    state = kAtokConverted;
    return true;
  }

  Chars readingFrom(u32 clause) const {
    Chars r;
    for (std::size_t i = clause; i < clauses.size(); ++i) r.insert(r.end(), clauses[i].reading.begin(), clauses[i].reading.end());
    return r;
  }

  bool resize(int by) {
    const Clause& f = clauses[focus];
    const std::size_t len = f.reading.size();
    const Chars rest = readingFrom(focus);
    // A clause keeps at least one character, and it cannot grow once it reaches the end of the
    // reading.
    if (by < 0 ? len <= 1 : len >= rest.size()) return false;
    const std::size_t n = static_cast<std::size_t>(static_cast<long>(len) + by);
    // Clauses before the focus keep their chosen candidates; the focused one and those after it
    // are built anew. With 3 characters in focus and 5 from there to the end, growing gives a
    // clause of 4 and splits the last one again.
    std::vector<Clause> cs(clauses.begin(), clauses.begin() + focus);
    const Chars head(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(n));
    Chars hira = head;
    for (u16& ch : hira) ch = kana::toHiragana(ch);
    // The head is taken at exactly the length asked for, not split again, and gets dictionary
    // words only if that whole reading is known.
    cs.push_back(clauseOf(head, known(kana::bytes(hira))));
    split(rest, n, cs);
    return take(std::move(cs), focus);
  }

  std::string formOf(const Clause& c, u32 command) const {
    Chars t;
    switch (command) {
      case kAtokFormHiragana:
        for (u16 ch : c.reading) t.push_back(kana::toHiragana(ch));
        return kana::bytes(t);
      case kAtokFormKatakana:
        for (u16 ch : c.reading) t.push_back(kana::toKatakana(ch));
        return kana::bytes(t);
      case kAtokFormHalfKatakana: {
        std::string h;
        for (u16 ch : c.reading) {
          const std::string b = kana::halfKatakana(ch);
          h += b.empty() ? kana::bytes({ch}) : b;
        }
        return h;
      }
      case kAtokFormHalfAlpha: return kana::romajiOf(c.reading);
      // Full-width letters: the same romaji as the half-width form, each letter widened.
      default: {
        for (char a : kana::romajiOf(c.reading)) t.push_back(kana::fullWidth(static_cast<u8>(a)));
        return kana::bytes(t);
      }
    }
  }

  bool form(u32 command) {
    if (state == kAtokComposing) {
      settle();
      // From composition the whole text becomes a single clause without a dictionary search, since
      // only its character kind is wanted.
      std::vector<Clause> cs{clauseOf(comp, false)};
      if (!take(std::move(cs), 0)) return false;
    }
    Clause& c = clauses[focus];
    const std::string text = formOf(c, command);
    if (text.empty()) return false;
    // The choice is tried on a copy, so a total that is too long leaves the current clauses as
    // they were.
    std::vector<Clause> trial = clauses;
    Clause& t = trial[focus];
    auto it = std::find_if(t.cands.begin(), t.cands.end(), [&](const AtokCandidate& x) { return x.text == text; });
    if (it == t.cands.end()) {
      // A form not yet listed joins the candidates, so later stepping can reach it again. All
      // candidates of a clause share one reading, so the first one's serves.
      t.cands.push_back({text, c.cands[0].reading});
      it = t.cands.end() - 1;
    }
    t.current = static_cast<u32>(it - t.cands.begin());
    if (!take(std::move(trial), focus)) return false;
    state = kAtokForm;
    return true;
  }

  bool step(int by) {
    Clause& c = clauses[focus];
    const u32 n = static_cast<u32>(c.cands.size());
    const u32 was = c.current;
    // Adding n - 1 steps back without going below zero. With 3 candidates, back from 0 is (0 + 3 +
    // 2) % 3 = 2, and forward from 2 is (2 + 3 + 1) % 3 = 0.
    c.current = static_cast<u32>((c.current + n + static_cast<u32>(by < 0 ? n - 1 : 1)) % n);
    if (textBytes(clauses) > static_cast<std::size_t>(kAtokTextMax)) {
      c.current = was;
      return false;
    }
    state = kAtokCandidates;
    return true;
  }

  void commit() {
    if (state == kAtokComposing) {
      settle();
      committed = kana::bytes(comp);
    } else {
      // Replaces the previously committed text, which otherwise stays readable through status,
      // even after a cancel.
      committed.clear();
      for (const Clause& c : clauses) committed += c.cands[c.current].text;
    }
    clear();
  }

  int composing(u32 command, u32 argument) {
    switch (command) {
      case kAtokDeleteBack:
        if (cursor == 0) return 0;
        comp.erase(comp.begin() + static_cast<std::ptrdiff_t>(--cursor));
        break;
      case kAtokDeleteForward:
        if (cursor >= comp.size()) return 0;
        comp.erase(comp.begin() + static_cast<std::ptrdiff_t>(cursor));
        break;
      case kAtokCursorRight:
        if (cursor >= comp.size()) return 0;
        ++cursor;
        return 1;
      case kAtokCursorLeft:
        if (cursor == 0) return 0;
        --cursor;
        return 1;
      case kAtokCursorEnd: cursor = comp.size(); return 1;
      case kAtokCursorHome: cursor = 0; return 1;
      case kAtokInsertChar: return typed(static_cast<u8>(argument)) ? 1 : 0;
      case kAtokInsertCode:
        if (argument < 0x8140 || argument > 0xFCFC || !isLead(static_cast<u8>(argument >> 8))) return 0;
        return insert({static_cast<u16>(argument)}, cursor) ? 1 : 0;
      case kAtokNext:
      case kAtokPrevious: return convert() ? 1 : 0;
      default: return 0;
    }
    // Only the two deletions get here. Removing the last character must return the state to
    // kAtokNone, or an empty composition would stay open.
    if (comp.empty()) clear();
    return 1;
  }

  int converting(u32 command, u32 argument) {
    switch (command) {
      case kAtokNext: return step(1) ? 1 : 0;
      case kAtokPrevious: return step(-1) ? 1 : 0;
      case kAtokRevert: {
        // The readings are copied out before the clauses that hold them are cleared. The cursor
        // then goes to the end, ready for more typing.
        Chars r = readingFrom(0);
        clauses.clear();
        focus = 0;
        comp = std::move(r);
        cursor = comp.size();
        state = kAtokComposing;
        return 1;
      }
      case kAtokClauseNext:
        if (focus + 1 >= clauses.size()) return 0;
        ++focus;
        break;
      case kAtokClausePrevious:
        if (focus == 0) return 0;
        --focus;
        break;
      case kAtokClause:
        if (argument == 0 || argument == 1) {
          if (!resize(argument == 0 ? -1 : 1)) return 0;
        } else if (argument == 2) {
          focus = static_cast<u32>(clauses.size() - 1);
        } else if (argument == 3) {
          focus = 0;
        } else {
          return 0;
        }
        break;
      case kAtokSelect: {
        // The argument counts from 1, so 1 picks candidate 0. A selection is taken only while the
        // candidate list is open.
        if (state != kAtokCandidates || argument == 0 || argument > clauses[focus].cands.size()) return 0;
        Clause& c = clauses[focus];
        const u32 was = c.current;
        c.current = argument - 1;
        if (textBytes(clauses) > static_cast<std::size_t>(kAtokTextMax)) {
          c.current = was;
          return 0;
        }
        return 1;  // the list stays open on the chosen candidate
      }
      default: return 0;
    }
    // Moving the focus or resizing a clause closes the candidate list and leaves a plain
    // conversion.
    state = kAtokConverted;
    return 1;
  }
};

AtokEngine::AtokEngine() : impl_(std::make_unique<Impl>()) {}
AtokEngine::~AtokEngine() = default;

bool AtokEngine::load(const u8* system, std::size_t systemSize, const u8* user, std::size_t userSize, bool* userOk) {
  // The old dictionaries, text and configuration go even when the new system image then turns out
  // to be bad.
  reset();
  std::vector<AtokWord> sys, usr;
  if (!parseAtokDictionary(system, systemSize, kAtokSystemMagic, &sys)) return false;
  // A missing, malformed or oversized user dictionary does not fail the load; the engine starts
  // with no user words and reports it through userOk.
  const bool uok = user && parseAtokDictionary(user, userSize, kAtokUserMagic, &usr) && usr.size() <= kAtokUserWordsMax;
  if (!uok) usr.clear();
  if (userOk) *userOk = uok;
  for (const AtokWord& w : sys) {
    auto& list = impl_->system[w.reading];
    // Words sharing a reading keep the image's order, which becomes their order as candidates;
    // repeats are dropped.
    if (std::find(list.begin(), list.end(), w.word) == list.end()) list.push_back(w.word);
  }
  impl_->user = std::move(usr);
  impl_->indexWords(sys);
  impl_->indexWords(impl_->user);
  impl_->loaded = true;
  return true;
}

bool AtokEngine::loaded() const { return impl_->loaded; }

void AtokEngine::reset() { impl_ = std::make_unique<Impl>(); }

void AtokEngine::kanji(bool on) {
  // Switching off discards an open composition without committing it.
  if (!on) impl_->clear();
  impl_->kanji = on;
}

int AtokEngine::edit(u32 command, u32 argument) {
  Impl& m = *impl_;
  if (!m.loaded || !m.kanji || command < kAtokCommandFirst || command > kAtokCommandLast) return 0;
  if (m.state == kAtokNone) {
    // Without a text there is nothing to move, convert or commit, so only the two insertions are
    // accepted.
    if (command != kAtokInsertChar && command != kAtokInsertCode) return 0;
    return m.composing(command, argument);
  }
  // What every state with a text takes.
  switch (command) {
    case kAtokFormHiragana:
    case kAtokFormKatakana:
    case kAtokFormHalfAlpha:
    case kAtokFormFullAlpha:
    case kAtokFormHalfKatakana: return m.form(command) ? 1 : 0;
    case kAtokCommit: m.commit(); return 1;
    case kAtokCancel: m.clear(); return 1;
    default: break;
  }
  if (m.state == kAtokComposing) return m.composing(command, argument);
  return m.converting(command, argument);
}

AtokStatus AtokEngine::status() const {
  const Impl& m = *impl_;
  AtokStatus s;
  s.kanji = m.kanji ? 1 : 0;
  s.state = m.state;
  s.committed = m.committed;
  if (m.state == kAtokComposing) {
    s.text = kana::bytes(m.comp);
    // The cursor counts characters inside the engine but bytes in the status, so the part before
    // it is encoded and measured. After one kana and one pending letter it is 2 + 1 = 3.
    s.cursor = static_cast<u32>(kana::bytes(Chars(m.comp.begin(), m.comp.begin() + static_cast<std::ptrdiff_t>(m.cursor))).size());
    s.clauseCount = 1;
    s.clauseBytes[0] = static_cast<u16>(s.text.size());
  } else if (m.state != kAtokNone) {
    s.clauseCount = static_cast<u32>(m.clauses.size());
    s.focus = m.focus;
    for (std::size_t i = 0; i < m.clauses.size(); ++i) {
      const std::string& t = m.clauses[i].cands[m.clauses[i].current].text;
      // In a conversion the cursor marks the start of the focused clause: with clause texts of 4
      // and 6 bytes and the second in focus, it is 4.
      if (i == m.focus) s.cursor = static_cast<u32>(s.text.size());
      s.text += t;
      s.clauseBytes[i] = static_cast<u16>(t.size());
    }
    s.candidate = m.clauses[m.focus].current;
    s.candidateCount = static_cast<u32>(m.clauses[m.focus].cands.size());
  }
  return s;
}

std::vector<AtokCandidate> AtokEngine::candidates() const {
  const Impl& m = *impl_;
  // Relies on the numbering of the states: the two without clauses are below kAtokConverted, the
  // others are not.
  if (m.state < kAtokConverted) return {};
  return m.clauses[m.focus].cands;
}

AtokConfig AtokEngine::config() const { return impl_->cfg; }

int AtokEngine::setConfig(u32 mask, const AtokConfig& words) {
  // Changes are made on a copy and stored only if the style, kind and width are all in range. A
  // mask of 5 selects words 1 and 3; word 0, the size, cannot be selected.
  AtokConfig next = impl_->cfg;
  for (int w = 1; w < kAtokConfigWords; ++w)
    if (mask & (1u << (w - 1))) next[w] = words[w];
  if (next[kAtokCfgInputStyle] < 1 || next[kAtokCfgInputStyle] > 2 || next[kAtokCfgKind] < 1 ||
      next[kAtokCfgKind] > 3 || next[kAtokCfgWidth] < 0 || next[kAtokCfgWidth] > 1)
    return 0;
  impl_->cfg = next;
  return 1;
}

s32 AtokEngine::registerWord(const std::string& reading, const std::string& word, int partOfSpeech) {
  Impl& m = *impl_;
  if (!m.loaded) return kAtokRegNotRunning;
  if (reading.size() > static_cast<std::size_t>(kAtokReadingMax) || !kanaReading(reading)) return kAtokRegBadReading;
  if (word.empty() || word.size() > static_cast<std::size_t>(kAtokWordMax) || !printable(word)) return kAtokRegBadWord;
  if (partOfSpeech < 1 || partOfSpeech > 33) return kAtokRegBadPart;
  // The part of speech is not compared here, so the same reading and word cannot be registered
  // twice under different parts. Deleting needs all three to match.
  for (const AtokWord& w : m.user)
    if (w.reading == reading && w.word == word) return kAtokRegExists;
  if (m.user.size() >= static_cast<std::size_t>(kAtokUserWordsMax)) return kAtokRegFull;
  m.user.push_back({reading, word, static_cast<u8>(partOfSpeech)});
  // Without this the search would not try a stretch as long as the new reading.
  m.longest = std::max(m.longest, reading.size() / 2);
  return kAtokRegOk;
}

s32 AtokEngine::deleteWord(const std::string& reading, const std::string& word, int partOfSpeech) {
  Impl& m = *impl_;
  if (!m.loaded) return kAtokRegNotRunning;
  auto it = std::find_if(m.user.begin(), m.user.end(), [&](const AtokWord& w) {
    return w.reading == reading && w.word == word && w.partOfSpeech == partOfSpeech;
  });
  if (it == m.user.end()) return kAtokRegNotFound;
  // longest is not lowered, which affects only the number of look-ups.
  m.user.erase(it);
  return kAtokRegOk;
}

std::vector<u8> AtokEngine::userImage() const { return buildAtokDictionary(impl_->user, kAtokUserMagic); }

std::string AtokEngine::convertReading(const std::string& reading) {
  std::vector<Impl::Clause> cs;
  // Uses the same splitting as a conversion but bypasses take, so the clause and text limits of a
  // composition do not apply.
  impl_->split(kana::chars(reading), 0, cs);
  std::string out;
  for (const auto& c : cs) out += c.cands[c.current].text;
  return out;
}

// ---- the wire ----

void putAtokStatus(const AtokStatus& s, u8* out) {
  // The layout is ten 32-bit words, 64 clause lengths from offset 40, the text at 168 and the
  // committed text at 680, 1192 bytes in all. Clearing first and copying at most 511 bytes leaves
  // a zero after each string. getAtokStatus must follow the same order.
  std::memset(out, 0, kAtokStatusBytes);
  const u32 words[10] = {static_cast<u32>(s.result), s.kanji, s.state, s.cursor, s.focus, s.clauseCount,
                         static_cast<u32>(s.text.size()), static_cast<u32>(s.committed.size()), s.candidate,
                         s.candidateCount};
  for (int i = 0; i < 10; ++i) le::store32(out + 4 * i, words[i]);
  for (int i = 0; i < kAtokClausesMax; ++i) le::store16(out + 40 + 2 * i, s.clauseBytes[static_cast<std::size_t>(i)]);
  std::memcpy(out + 40 + 2 * kAtokClausesMax, s.text.data(), std::min<std::size_t>(s.text.size(), 511));
  std::memcpy(out + 40 + 2 * kAtokClausesMax + 512, s.committed.data(), std::min<std::size_t>(s.committed.size(), 511));
}

AtokStatus getAtokStatus(const u8* in) {
  AtokStatus s;
  s.result = static_cast<s32>(le::load32(in));
  s.kanji = le::load32(in + 4);
  s.state = le::load32(in + 8);
  s.cursor = le::load32(in + 12);
  s.focus = le::load32(in + 16);
  // Counts from the wire are capped: the clause count at the size of clauseBytes, and the string
  // lengths so that reading stays inside each 512-byte field.
  s.clauseCount = std::min<u32>(le::load32(in + 20), kAtokClausesMax);
  const u32 textLen = std::min<u32>(le::load32(in + 24), 511);
  const u32 resultLen = std::min<u32>(le::load32(in + 28), 511);
  s.candidate = le::load32(in + 32);
  s.candidateCount = le::load32(in + 36);
  for (int i = 0; i < kAtokClausesMax; ++i) s.clauseBytes[static_cast<std::size_t>(i)] = le::load16(in + 40 + 2 * i);
  s.text.assign(reinterpret_cast<const char*>(in + 40 + 2 * kAtokClausesMax), textLen);
  s.committed.assign(reinterpret_cast<const char*>(in + 40 + 2 * kAtokClausesMax + 512), resultLen);
  return s;
}

}  // namespace console::iop
