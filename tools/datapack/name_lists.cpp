/*
 * Turns words into fixed 16-byte records, and makes words from a seeded generator. writeNameList
 * accepts just lower-case words that fit a record; both makers draw from Gen through word and
 * pick, and keep a word only when their set has not seen it. The result depends on the exact
 * sequence of draws, so a changed table, length list or order of draws gives other words for the
 * same seed.
 */
#include "tools/datapack/name_lists.h"

#include <unordered_set>

namespace datapack {

bool writeNameList(const std::vector<std::string>& words, std::vector<std::uint8_t>* file, std::string* error) {
  // Records collect in a local vector that moves to *file at the end, so a bad word leaves the
  // caller's data as it was. error may be null.
  std::vector<std::uint8_t> out;
  out.reserve(words.size() * kNameRecordBytes);
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    bool ok = !w.empty() && w.size() <= kNameRecordBytes;
    for (char c : w) ok = ok && c >= 'a' && c <= 'z';
    if (!ok) {
      if (error) *error = "name list: word " + std::to_string(i) + " \"" + w + "\" is not 1 to 16 letters a-z";
      return false;
    }
    for (std::size_t k = 0; k < kNameRecordBytes; ++k) out.push_back(k < w.size() ? static_cast<std::uint8_t>(w[k]) : 0);
  }
  *file = std::move(out);
  return true;
}

namespace {

// A small fixed generator (xorshift), so that the lists never change between runs.
struct Gen {
  // A state of 0 would stay 0 under shifts and xors, so both makers replace a zero seed by 1.
  std::uint32_t s;
  std::uint32_t next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  }
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
};

constexpr const char* kOnsets[] = {"b", "br", "c", "d", "dr", "f", "g", "gr", "h", "k", "l", "m", "n", "p", "r",
                                   "s", "st", "t", "th", "tr", "v", "w", "z", "j", "ch", "sh", "bl", "fl", "gl", "cl"};
constexpr const char* kVowels[] = {"a", "e", "i", "o", "u", "ai", "ea", "io", "ou", "y"};
constexpr const char* kCodas[] = {"", "", "", "n", "r", "l", "s", "th", "m", "d", "k", "nd", "rn", "st"};

template <std::size_t N>
const char* pick(Gen& g, const char* const (&a)[N]) {
  return a[g.below(N)];
}

// A word built syllable by syllable until it reaches `letters`, cut there.
std::string word(Gen& g, std::size_t letters) {
  std::string w;
  if (g.below(4) == 0) w += pick(g, kVowels);
  // Each pass adds at least two letters; the final cut can split a syllable.
  while (w.size() < letters) {
    w += pick(g, kOnsets);
    w += pick(g, kVowels);
    w += pick(g, kCodas);
  }
  w.resize(letters);
  return w;
}

}  // namespace

std::vector<std::string> makeNameWords(std::uint32_t seed, std::size_t letters, std::size_t count) {
  Gen g{seed ? seed : 1u};
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;
  out.reserve(count);
  // Short lengths have few words; after many misses a word takes a letter pattern of its own.
  std::size_t misses = 0;
  while (out.size() < count) {
    std::string w = word(g, letters);
    if (misses > 1000) {
      // With 2 words kept and 1001 misses n is 3019; written in base 26 from the last letter back,
      // it makes the word end in emd.
      std::size_t n = out.size() * 1009 + misses;
      for (std::size_t k = letters; k-- > 0 && n;) {
        w[k] = static_cast<char>('a' + n % 26);
        n /= 26;
      }
    }
    if (seen.insert(w).second) {
      out.push_back(w);
      misses = 0;
    } else {
      ++misses;
    }
  }
  return out;
}

std::vector<std::string> makeGivenNames(std::uint32_t seed, std::size_t count) {
  Gen g{seed ? seed : 1u};
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;
  out.reserve(count);
  static constexpr std::size_t kLengths[] = {3, 4, 4, 5, 5, 5, 6, 6, 6, 7, 7, 8, 8, 9, 10, 11, 12, 13, 14, 15};
  while (out.size() < count) {
    // Seed 1 first yields 270369; modulo 20 that picks slot 9, a length of 7.
    std::string w = word(g, kLengths[g.below(sizeof kLengths / sizeof *kLengths)]);
    if (seen.insert(w).second) out.push_back(w);
  }
  return out;
}

}  // namespace datapack
