// The platform library's enciphered data files: offensive-word dictionaries, the option and
// environment files and the error-text table (docs/platform.md).
#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "console/bytes/bytes.h"
#include "tools/datapack/platform_data.h"

namespace datapack {

namespace {

using Bytes = std::vector<std::uint8_t>;

// ---- Wildcard dictionaries: the character tables ----------------------------------------------

constexpr std::size_t kDelimiters = 16, kDelimiterTrails = 48, kRows = 80, kColumns = 336, kValues2 = 592,
                      kValues1 = 18736, kTreeOffsets = 18992, kTablesEnd = 19000;
// Offsets within one tree, from the tree's own start: five 32-bit words, then 189 columns by 48
// rows of 16-bit root nodes for pairs (20 + 18144 = 18164), then 256 roots for single bytes (18164
// + 512 = 18676). The ranges of rowOf and columnOf fix these sizes, so widening either one moves
// the later offsets here and in the table layout above.
constexpr std::size_t kRoots2 = 20, kRoots1 = 18164, kTreeData = 18676;

// Lead bytes are numbered 1 to 47 without a gap: 0x9F gives 31 and 0xE0 gives 32. Zero means the
// byte cannot start a pair.
std::uint8_t rowOf(std::uint8_t lead) {
  if (lead >= 0x81 && lead <= 0x9F) return static_cast<std::uint8_t>(lead - 0x80);
  if (lead >= 0xE0 && lead <= 0xEF) return static_cast<std::uint8_t>(lead - 0xE0 + 32);
  return 0;
}
// Trail bytes are numbered 1 to 188 with 0x7F left out, so 0x7E gives 63 and 0x80 gives 64. Zero
// means the byte cannot end a pair.
std::uint8_t columnOf(std::uint8_t trail) {
  if (trail >= 0x40 && trail <= 0x7E) return static_cast<std::uint8_t>(trail - 0x3F);
  if (trail >= 0x80 && trail <= 0xFC) return static_cast<std::uint8_t>(trail - 0x80 + 64);
  return 0;
}
// Zero and the control bytes below 0x20 count as delimiters, which keeps a zero byte out of the
// words' values and free to end a string in the tree's pool.
bool singleDelimiter(std::uint8_t b) {
  return b < 0x30 || (b >= 0x3A && b <= 0x40) || (b >= 0x5B && b <= 0x60) || (b >= 0x7B && b <= 0x7E);
}
bool pairDelimiter(std::uint8_t lead, std::uint8_t trail) { return lead == 0x81 && trail >= 0x40 && trail <= 0x51; }

std::uint32_t fold1(std::uint8_t b) { return b >= 'A' && b <= 'Z' ? b + 32u : b; }
// Full-width letters and digits take their one-byte values, so 0x8261 and 0x8282 both give 'b'.
// Other pairs keep both bytes with the lead in the low one: 0x8341 gives 0x4183. A trail byte is
// at least 0x40, so an unfolded pair is above 255, and that is how the tree writer tells the two
// kinds apart.
std::uint32_t fold2(std::uint8_t lead, std::uint8_t trail) {
  const std::uint32_t code = static_cast<std::uint32_t>(lead) << 8 | trail;
  if (code >= 0x8260 && code <= 0x8279) return 'a' + (code - 0x8260);  // full-width capitals
  if (code >= 0x8281 && code <= 0x829A) return 'a' + (code - 0x8281);  // full-width small letters
  if (code >= 0x824F && code <= 0x8258) return '0' + (code - 0x824F);  // full-width digits
  return lead | static_cast<std::uint32_t>(trail) << 8;
}

struct Ch {
  std::uint32_t raw;
  bool pair, delimiter;
  std::uint8_t lead, trail;
};

std::vector<Ch> characters(const std::string& word) {
  std::vector<Ch> out;
  for (std::size_t i = 0; i < word.size();) {
    const std::uint8_t b = static_cast<std::uint8_t>(word[i]);
    // Past the end the trail reads as 0, which columnOf rejects, so a lead byte that closes the
    // word is taken as a single byte.
    const std::uint8_t t = i + 1 < word.size() ? static_cast<std::uint8_t>(word[i + 1]) : 0;
    if (rowOf(b) && columnOf(t)) {
      out.push_back({static_cast<std::uint32_t>(b | t << 8), true, pairDelimiter(b, t), b, t});
      i += 2;
    } else {
      out.push_back({b, false, singleDelimiter(b), b, 0});
      ++i;
    }
  }
  return out;
}

std::uint32_t valueOf(const Ch& c, bool folded) {
  if (!folded) return c.raw;
  return c.pair ? fold2(c.lead, c.trail) : fold1(c.lead);
}

// A word as its comparison values, delimiters left out.
std::vector<std::uint32_t> values(const std::string& word, bool folded) {
  std::vector<std::uint32_t> v;
  for (const Ch& c : characters(word))
    if (!c.delimiter) v.push_back(valueOf(c, folded));
  return v;
}

// Bits are ORed in and unused cells are left alone, so the image must arrive zeroed and at least
// kTablesEnd long. The folded values are written whatever the dictionary's own folding is.
void tables(Bytes& d) {
  for (int b = 0; b < 256; ++b) {
    const std::uint8_t byte = static_cast<std::uint8_t>(b);
    // 0x81 is marked here although it is no delimiter alone: it leads the delimiter pairs, whose
    // trail bytes have the second bitmap. Byte 0x2C, for example, sets bit 4 of the bitmap's byte
    // 5.
    if (singleDelimiter(byte) || byte == 0x81) d[kDelimiters + b / 8] |= static_cast<std::uint8_t>(1u << (b % 8));
    if (pairDelimiter(0x81, byte)) d[kDelimiterTrails + b / 8] |= static_cast<std::uint8_t>(1u << (b % 8));
    d[kRows + b] = rowOf(byte);
    d[kColumns + b] = columnOf(byte);
    d[kValues1 + b] = static_cast<std::uint8_t>(fold1(byte));
  }
  for (int lead = 0; lead < 256; ++lead)
    for (int trail = 0; trail < 256; ++trail) {
      const std::uint8_t r = rowOf(static_cast<std::uint8_t>(lead)), c = columnOf(static_cast<std::uint8_t>(trail));
      if (!r || !c) continue;
      // The column is the major index: 0x8341 has row 3 and column 2, so its cell is 2 * 48 + 3 =
      // 99, at byte 592 + 198 = 790. write() indexes the pair roots by the same formula.
      le::store16(&d[kValues2 + 2 * (c * 48u + r)],
                  static_cast<std::uint16_t>(fold2(static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(trail))));
    }
}

// ---- Wildcard dictionaries: a tree ----------------------------------------------------------

// A trie of the words' values. A node is reached after its prefix; the walk ends at the first
// prefix that is a word.
struct Trie {
  std::map<std::uint32_t, Trie> next;
  bool word = false;
};

// Turns a word list into one relocatable tree. Nodes, child slots, keys and string bytes gather in
// four arrays that refer to one another by index, and write() joins them at the end. The arrays
// are not reset, so a writer serves one list.
class TreeWriter {
 public:
  explicit TreeWriter(bool folded) : folded_(folded) {
    child_.push_back(0);   // slot 0: a word ends
    nodes_.push_back({});  // node 0: none
  }

  Bytes write(const std::vector<std::string>& words) {
    Trie trie;
    for (const std::string& w : words) {
      const std::vector<std::uint32_t> v = values(w, folded_);
      // A word made up of delimiters alone has no values; going on would mark the trie's root as a
      // word.
      if (v.empty()) continue;
      Trie* t = &trie;
      for (std::uint32_t x : v) t = &t->next[x];
      t->word = true;
    }
    Bytes head(kTreeData, 0);
    for (auto& [first, t] : trie.next) {
      const std::uint16_t root = rootNode(t);
      // A folded full-width letter is below 256 and so shares the root of its one-byte form;
      // unfolded it goes to the pair table. A root left at 0 means that no word starts with that
      // character.
      if (first < 256) {
        le::store16(&head[kRoots1 + 2 * first], root);
      } else {
        const std::uint8_t r = rowOf(static_cast<std::uint8_t>(first)), c = columnOf(static_cast<std::uint8_t>(first >> 8));
        if (r && c) le::store16(&head[kRoots2 + 2 * (c * 48u + r)], root);
      }
    }
    Bytes data;
    const std::uint32_t childAt = 0;
    for (std::uint16_t c : child_) le::append16(data, c);
    const std::uint32_t keyAt = static_cast<std::uint32_t>(data.size());
    // Keys are negated as whole 16-bit numbers, so 'a' (0x0061) is stored as 0xFF9F. The strings
    // in the pool are negated byte by byte instead, and the two forms differ for pairs.
    for (std::uint16_t k : keys_) le::append16(data, static_cast<std::uint16_t>(-k));
    const std::uint32_t poolAt = static_cast<std::uint32_t>(data.size());
    data.insert(data.end(), pool_.begin(), pool_.end());
    while (data.size() % 4) data.push_back(0);
    // The padding before this puts the nodes, with their 32-bit argument, on a 4-byte boundary.
    // Node n is at nodeAt + 8 * n, and the four offsets count from the end of the head, not from
    // the start of the tree.
    const std::uint32_t nodeAt = static_cast<std::uint32_t>(data.size());
    for (const Node& n : nodes_) {
      data.push_back(n.kind);
      data.push_back(n.count);
      le::append16(data, n.slot);
      le::append32(data, n.arg);
    }
    le::store32(&head[0], childAt);
    le::store32(&head[4], keyAt);
    le::store32(&head[8], poolAt);
    le::store32(&head[12], nodeAt);
    le::store32(&head[16], folded_ ? 1 : 0);
    head.insert(head.end(), data.begin(), data.end());
    return head;
  }

 private:
  struct Node {
    std::uint8_t kind = 0, count = 0;
    std::uint16_t slot = 0;
    std::uint32_t arg = 0;
  };

  std::uint16_t newNode(const Node& n) {
    nodes_.push_back(n);
    return static_cast<std::uint16_t>(nodes_.size() - 1);
  }

  // The node reached after a first character: one that ends at once for a one-character word.
  std::uint16_t rootNode(const Trie& t) {
    // An empty string node with slot 0 matches without reading further. Root 0 could not express
    // this, since it already stands for no word.
    if (t.word) return newNode({2, 0, 0, text({})});
    return node(t);
  }

  // A chain of single continuations becomes a string node, a fork a branch node.
  std::uint16_t node(const Trie& t) {
    // The trie node passed in must not be a word itself; rootNode and the branch loop below both
    // see to that. With "car" and "cat", the root for 'c' is string node 1 holding "a", whose
    // child slot 1 leads to branch node 2 with keys 'r' and 't'; both of their slots hold 0, as
    // the words end there.
    if (t.next.size() == 1) {
      std::vector<std::uint32_t> chain;
      const Trie* p = &t;
      while (p->next.size() == 1 && !p->word) {
        chain.push_back(p->next.begin()->first);
        p = &p->next.begin()->second;
      }
      const std::size_t index = nodes_.size();
      newNode({2, 0, 0, text(chain)});
      // When the chain ran into a word, slot stays 0 and the word ends here. Otherwise it stopped
      // at a fork, and the recursion yields a branch node.
      if (!p->word) {
        const std::uint16_t slot = static_cast<std::uint16_t>(child_.size());
        child_.push_back(0);
        const std::uint16_t next = node(*p);
        child_[slot] = next;
        // The node is reached by index, because the recursion adds to nodes_ and may move its
        // storage.
        nodes_[index].slot = slot;
      }
      return static_cast<std::uint16_t>(index);
    }
    const std::size_t index = nodes_.size();
    // Key and child positions are recorded separately: child_ starts with a reserved slot and
    // grows for string nodes too, so the two arrays do not run in step.
    const std::uint32_t keyAt = static_cast<std::uint32_t>(keys_.size());
    newNode({1, static_cast<std::uint8_t>(t.next.size()), 0, keyAt});
    const std::uint16_t slot = static_cast<std::uint16_t>(child_.size());
    // The whole run of slots is reserved before any recursion, so that key i of the branch pairs
    // with child slot + i. Recursing inside this loop would put the descendants' entries in
    // between.
    for (auto& [k, sub] : t.next) {
      keys_.push_back(static_cast<std::uint16_t>(k));
      child_.push_back(0);
    }
    nodes_[index].slot = slot;
    std::size_t i = 0;
    for (auto& [k, sub] : t.next) {
      // Continuations of a word are dropped: with "car" in the list, "cart" adds nothing to the
      // tree. The result is held in a local so that child_ is indexed after the recursion has
      // finished growing it.
      const std::uint16_t next = sub.word ? 0 : node(sub);
      child_[slot + i++] = next;
    }
    return static_cast<std::uint16_t>(index);
  }

  std::uint32_t text(const std::vector<std::uint32_t>& chars) {
    const std::uint32_t at = static_cast<std::uint32_t>(pool_.size());
    for (std::uint32_t v : chars) {
      // A pair with value 0x4183 is stored as 0x7D, 0xBF, lead first. No byte of a value is zero,
      // so none of the negated ones is either, and the closing 0 is unambiguous.
      pool_.push_back(static_cast<std::uint8_t>(-static_cast<std::uint8_t>(v)));
      if (v >= 256) pool_.push_back(static_cast<std::uint8_t>(-static_cast<std::uint8_t>(v >> 8)));
    }
    pool_.push_back(0);
    return at;
  }

  bool folded_;
  std::vector<std::uint16_t> child_, keys_;
  Bytes pool_;
  std::vector<Node> nodes_;
};

// ---- Whole-word dictionaries ----------------------------------------------------------------

bool delimiter0(std::uint8_t b) {
  // Applied byte by byte, with no regard to pairs. Unlike singleDelimiter it lets 0x01 to 0x1F and
  // 0x60 through, and it takes 0x81, 0x84 and 0x87.
  return b == 0x00 || (b >= 0x20 && b <= 0x2F) || (b >= 0x3A && b <= 0x40) || (b >= 0x5B && b <= 0x5F) ||
         (b >= 0x7B && b <= 0x7E) || b == 0x81 || b == 0x84 || b == 0x87;
}
std::uint32_t keyValue(std::uint8_t b) {
  if (b >= '0' && b <= '9') return b - '0';
  const std::uint32_t f = fold1(b);
  return f >= 'a' && f <= 'z' ? f - 'a' + 10 : 0;
}
// The first two characters give the base and the sum of the bytes is added, counted as signed, so
// 0x83 adds -125. For "ab" the keys are 10 and 11: 320 ^ 11 = 331, plus 97 + 98 gives bucket 526.
// The mask keeps the result below 1024 even after a wrap.
std::uint32_t bucketOf(const std::string& w) {
  std::uint32_t keys[2] = {0, 0}, h = 0;
  int found = 0;
  for (char c : w)
    if (found < 2) keys[found++] = keyValue(static_cast<std::uint8_t>(c));
  if (found == 2) h = keys[0] * 32 ^ keys[1];
  if (found == 1) h = keys[0] * 32;
  for (char c : w) h += static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(c)));
  return h & 1023;
}

void text(Bytes& o, const std::string& s) {
  o.insert(o.end(), s.begin(), s.end());
  o.push_back(0);
}

}  // namespace

Bytes wildcardDictionaryPlain(const WordDictionary& d) {
  Bytes image(kTablesEnd, 0);
  le::store32(&image[0], static_cast<std::uint32_t>(d.mode));
  image[4] = d.single;
  image[5] = d.pair[0];
  image[6] = d.pair[1];
  tables(image);
  const Bytes words = TreeWriter(d.folded).write(d.words);
  const Bytes exceptions = TreeWriter(d.folded).write(d.exceptions);
  // The tree offsets count from the start of the image and are taken just before each append, so
  // the first is 19000. An empty list still gets a tree, of 18688 bytes with its roots at 0.
  le::store32(&image[kTreeOffsets], static_cast<std::uint32_t>(image.size()));
  image.insert(image.end(), words.begin(), words.end());
  le::store32(&image[kTreeOffsets + 4], static_cast<std::uint32_t>(image.size()));
  image.insert(image.end(), exceptions.begin(), exceptions.end());
  return image;
}

Bytes wildcardDictionary(const WordDictionary& d, const std::array<std::uint8_t, 8>& key) {
  return encipherPlatformFile(wildcardDictionaryPlain(d), key);
}

// Builds a hash table of 1024 chain heads, then 8-byte entries (word offset, next entry), then the
// strings. Words are cleaned and folded before hashing, and ones left empty are skipped;
// duplicates keep an entry of their own.
Bytes wholeWordDictionaryPlain(const std::vector<std::string>& words) {
  std::vector<std::vector<std::string>> buckets(1024);
  for (const std::string& w : words) {
    std::string clean;
    for (char c : w)
      if (!delimiter0(static_cast<std::uint8_t>(c))) clean += static_cast<char>(fold1(static_cast<std::uint8_t>(c)));
    if (!clean.empty()) buckets[bucketOf(clean)].push_back(clean);
  }
  Bytes o(4096, 0xFF);
  Bytes strings;
  for (std::size_t b = 0; b < buckets.size(); ++b) {
    // link is the position of the field that will point to the next entry: first the bucket's
    // head, then the previous entry's second word. Two words in bucket 526 put 4096 at byte 2104
    // and 4104 at byte 4100. Heads and last entries keep 0xFFFFFFFF as the end mark.
    std::size_t link = 4 * b;
    for (std::size_t k = 0; k < buckets[b].size(); ++k) {
      const std::uint32_t at = static_cast<std::uint32_t>(o.size());
      le::store32(&o[link], at);
      le::append32(o, 0);  // the word's offset, filled below
      le::append32(o, 0xFFFFFFFFu);
      link = at + 4;
    }
  }
  // The words after the entries, in entry order.
  for (std::size_t b = 0, e = 4096; b < buckets.size(); ++b)
    for (const std::string& w : buckets[b]) {
      // e steps through the entries by 8, which pairs words with entries correctly only while this
      // loop visits the buckets in the same order as the one above.
      le::store32(&o[e], static_cast<std::uint32_t>(o.size()));
      text(o, w);
      e += 8;
    }
  return o;
}

Bytes wholeWordDictionary(const std::vector<std::string>& words, const std::array<std::uint8_t, 8>& key) {
  return encipherPlatformFile(wholeWordDictionaryPlain(words), key);
}

Bytes nameSetFile(const NameSet& set, const std::array<std::uint8_t, 8>& wildcardKey,
                  const std::array<std::uint8_t, 8>& wholeWordKey) {
  const Bytes parts[4] = {wholeWordDictionary(set.whole, wholeWordKey), wildcardDictionary(set.anywhere, wildcardKey),
                          wildcardDictionary(set.front, wildcardKey), wildcardDictionary(set.back, wildcardKey)};
  Bytes o;
  // Offsets count from the end of the 32-byte directory, so the first part is at 0. Sizes are
  // those of the enciphered parts.
  std::uint32_t at = 0;
  for (const Bytes& p : parts) {
    le::append32(o, at);
    le::append32(o, static_cast<std::uint32_t>(p.size()));
    at += static_cast<std::uint32_t>(p.size());
  }
  for (const Bytes& p : parts) o.insert(o.end(), p.begin(), p.end());
  return o;
}

Bytes optionFilePlain(const std::vector<OptionRecord>& records, std::uint16_t version) {
  Bytes o;
  le::append32(o, static_cast<std::uint32_t>(records.size()));
  le::append16(o, version);
  le::append16(o, 0);
  const std::size_t first = o.size();
  // Space for the records is made before any string is appended: offsets are absolute, and the
  // pointer p below stays valid only while o does not grow.
  o.resize(first + 32 * records.size(), 0);
  for (std::size_t i = 0; i < records.size(); ++i) {
    const OptionRecord& r = records[i];
    std::uint8_t* p = &o[first + 32 * i];
    // A name of eight or more characters fills the field and has no closing zero.
    std::memcpy(p, r.name.data(), std::min<std::size_t>(r.name.size(), 8));
    le::store16(p + 8, static_cast<std::uint16_t>(r.type));
    le::store32(p + 12, static_cast<std::uint32_t>(r.range[0]));
    le::store32(p + 16, static_cast<std::uint32_t>(r.range[1]));
    le::store32(p + 20, static_cast<std::uint32_t>(r.defaultValue));
    le::store32(p + 24, static_cast<std::uint32_t>(r.value));
  }
  // Appends a string cut to room - 1 bytes, fills the rest with zeros and writes its offset over
  // the given field of the record.
  auto place = [&](std::size_t record, std::size_t field, const std::string& s, std::size_t room) {
    const std::uint32_t at = static_cast<std::uint32_t>(o.size());
    o.insert(o.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(std::min(s.size(), room - 1)));
    o.resize(at + room, 0);
    le::store32(&o[first + 32 * record + field], at);
  };
  for (std::size_t i = 0; i < records.size(); ++i) {
    const OptionRecord& r = records[i];
    if (r.type == 1) {
      // The room follows range[1] rather than the text: with a limit of 15, "abc" takes 16 bytes.
      // A negative limit leaves one zero byte.
      place(i, 24, r.text, static_cast<std::size_t>(std::max(r.range[1], 0)) + 1);
      // Without a default text, the field at 20 keeps the number stored in the first loop.
      if (!r.defaultText.empty()) place(i, 20, r.defaultText, r.defaultText.size() + 1);
    }
    if (!r.help.empty()) place(i, 28, r.help, r.help.size() + 1);
  }
  return o;
}

Bytes optionFile(const std::vector<OptionRecord>& records, std::uint16_t version, const std::array<std::uint8_t, 8>& key) {
  return encipherPlatformFile(optionFilePlain(records, version), key);
}

std::string envText(const std::vector<std::pair<std::string, std::string>>& variables, const std::string& version) {
  std::string t = version + "\r\n";
  for (const auto& [name, value] : variables) t += name + "," + value + "\r\n";
  return t;
}

Bytes envFile(const std::string& text, const std::array<std::uint8_t, 8>& key) {
  return encipherPlatformFile(Bytes(text.begin(), text.end()), key);
}

Bytes errorTablePlain(const std::vector<ErrorRange>& ranges) {
  Bytes o;
  le::append32(o, 0);
  le::append32(o, static_cast<std::uint32_t>(ranges.size()));
  o.resize(8 + 16 * ranges.size(), 0);
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    std::uint8_t* p = &o[8 + 16 * i];
    le::store32(p, static_cast<std::uint32_t>(ranges[i].low));
    le::store32(p + 4, static_cast<std::uint32_t>(ranges[i].high));
  }
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    // Strings start right behind the 16-byte ranges, at byte 40 for two of them. An empty message
    // still takes its zero byte and so has an offset of its own.
    le::store32(&o[8 + 16 * i + 8], static_cast<std::uint32_t>(o.size()));
    text(o, ranges[i].debug);
    le::store32(&o[8 + 16 * i + 12], static_cast<std::uint32_t>(o.size()));
    text(o, ranges[i].user);
  }
  return o;
}

Bytes errorTableFile(const std::vector<ErrorRange>& ranges, const std::array<std::uint8_t, 8>& key) {
  return encipherPlatformFile(errorTablePlain(ranges), key);
}

}  // namespace datapack
