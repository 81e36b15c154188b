// Conversion of stored text into display text, which received chat goes through: a flags byte
// (bit 0 an English dictionary, bit 1 marks), then the text. Over the sample dictionary the
// whole text is converted into rooms of several sizes, one element converted at every indexed
// word, the first word converted, and the text typed into a line and edited back to nothing.
// Nothing is written past a room, a returned length is the text's, and the heap holds what it
// held before once the dictionary is gone.
#include <cstring>
#include <string>
#include <vector>

#include "main/core/app.h"
#include "main/core/core.h"
#include "main/text/phrase_constructor.h"
#include "tests/fuzz/fuzz.h"
#include "tests/fuzz/text_entry_scope.h"

namespace {

constexpr char kGuard = '\x5A';

// A host buffer of room + extra bytes behind a guard band, to see every write past the room.
struct Out {
  explicit Out(int room) : bytes(static_cast<size_t>(room) + 16, kGuard), room(room) {}
  void checkGuard(int from, const char* where) const {
    for (size_t i = static_cast<size_t>(from); i < bytes.size(); ++i)
      if (bytes[i] != kGuard) fuzz::fail("%s: written past its room %d at %zu", where, room, i);
  }
  std::vector<char> bytes;
  int room;
};

void checkLength(const char* s, int n, const char* where) {
  if (n >= 0 && std::strlen(s) != static_cast<size_t>(n)) fuzz::fail("%s: returned %d for a text of %zu", where, n, std::strlen(s));
}

void convertAll(const NuPhraseConstructor& p, const std::vector<char>& text, char marks) {
  const int n = static_cast<int>(text.size());
  for (int room : {0, 1, 7, 40, 150, 450}) {
    Out o(room);
    // convertPhrase writes room bytes and a terminator.
    const int r = p.convertPhrase(text.data(), n, o.bytes.data(), room, marks, marks);
    if (r < 0 || r > room) fuzz::fail("convertPhrase: %d for a room of %d", r, room);
    checkLength(o.bytes.data(), r, "convertPhrase");
    o.checkGuard(room + 1, "convertPhrase");
  }
  for (int at = 0; at < n && at < 600; ++at) {
    if (static_cast<u8>(text[static_cast<size_t>(at)]) != 0xFD) continue;
    for (int room : {1, 5, 60, 459}) {
      Out o(room);
      int used = 0;
      const int r = p.convertToString(text.data() + at, n - at, o.bytes.data(), room, &used, marks, marks);
      if (r >= room) fuzz::fail("convertToString: %d for a room of %d", r, room);
      if (used < 0 || used > n - at) fuzz::fail("convertToString: consumed %d of %d", used, n - at);
      if (r >= 0) checkLength(o.bytes.data(), r, "convertToString");
      o.checkGuard(room, "convertToString");
    }
  }
  for (int room : {1, 8, 451}) {
    Out o(room);
    int notouch = -1;
    const int r = p.convertFirstWord(text.data(), n, o.bytes.data(), room, &notouch);
    if (r >= room) fuzz::fail("convertFirstWord: %d for a room of %d", r, room);
    if (r >= 0) checkLength(o.bytes.data(), r, "convertFirstWord");
    if (r >= 0 && notouch > r) fuzz::fail("convertFirstWord: the word ends at %d past %d", notouch, r);
    o.checkGuard(room, "convertFirstWord");
  }
  std::string terminated(text.begin(), text.end());
  NuPhraseConstructor::isIndexed(terminated.c_str());
}

// The text typed in pieces into a line, then edited away from both ends and recalled.
void edit(NuPhraseConstructor& p, const std::vector<char>& text) {
  p.setMaxPhraseLen(static_cast<int>(text.size() % 200) + 20);
  for (size_t at = 0; at < text.size(); at += 13) {
    const int len = static_cast<int>(std::min<size_t>(13, text.size() - at));
    p.addString(text.data() + at, len);
    if (p.getIndexedStringLen() > p.getMaxLen()) fuzz::fail("the line passed its maximum");
  }
  p.resolveHistory();
  p.prev();
  for (int i = 0; i < 3 && p.hasLetters(); ++i) p.moveCursorLeft();
  for (int guard = 0; p.hasLetters() && guard < 1000; ++guard) {
    if (guard % 2) {
      p.deleteChar();
    } else {
      p.deleteNextChar(0);
    }
    if (p.getCursorPos() < 0 || p.getIndexedStringLen() >= NuPhraseConstructor::kLineBytes)
      fuzz::fail("editing left the line at %d with the cursor at %d", p.getIndexedStringLen(), p.getCursorPos());
    if (p.getCursorPos() == 0 && p.hasLetters()) p.moveCursorRight();
  }
  p.prev();
  p.removeLastSection();
  p.next();
  p.clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const u8 flags = in.byte();
  const auto rest = in.rest();
  std::vector<char> text(rest.begin(), rest.end());
  const std::vector<u8>& dictionary = fuzz::sampleDictionary();
  fuzz::runOnEe([&] {
    const bool english = flags & 1;
    const fuzz::TextEntryScope scope(english);
    const int blocks = fuzz::usedBlocks();
    {
      NuWordCompletion d;
      d.init(english ? NU_LANGUAGE_ENGLISH : NU_LANGUAGE_JAPANESE);
      d.loadImage(dictionary.data(), static_cast<int>(dictionary.size()));
      NuPhraseConstructor p;
      p.init(&d);
      convertAll(p, text, static_cast<char>((flags >> 1) & 1));
      edit(p, text);
      NuPhraseConstructor unbound;
      unbound.init(nullptr);
      convertAll(unbound, text, 1);
    }
    fuzz::checkHeaps("phrase conversion");
    if (fuzz::usedBlocks() != blocks) fuzz::fail("the conversion left blocks in the heap");
  });
  return 0;
}
