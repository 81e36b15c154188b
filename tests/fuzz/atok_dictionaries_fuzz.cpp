// The input method's dictionaries as the engine reads them: the input taken as a system image
// and as a user image, and the engine started over it. A refused image gives no words; an
// accepted one holds only words within their bounds, and the engine's own writer reproduces it.
#include <vector>

#include "console/iop/atok.h"
#include "tests/fuzz/fuzz.h"

using namespace console::iop;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<u8> bytes(data, data + size);  // exactly sized: any read past it is seen
  for (const auto* magic : {&kAtokSystemMagic, &kAtokUserMagic}) {
    std::vector<AtokWord> words;
    const bool ok = parseAtokDictionary(bytes.data(), bytes.size(), *magic, &words);
    if (!ok && !words.empty()) fuzz::fail("a refused image gave %zu words", words.size());
    for (const AtokWord& w : words)
      if (w.reading.empty() || w.reading.size() > kAtokReadingMax || w.word.empty() || w.word.size() > kAtokWordMax ||
          w.partOfSpeech < 1 || w.partOfSpeech > 33)
        fuzz::fail("a word out of bounds: %zu/%zu bytes, part %d", w.reading.size(), w.word.size(), w.partOfSpeech);
    if (ok && buildAtokDictionary(words, *magic) != bytes) fuzz::fail("an accepted image does not write back the same");
  }
  AtokEngine e;
  bool userOk = false;
  if (e.load(bytes.data(), bytes.size(), bytes.data(), bytes.size(), &userOk)) {
    e.kanji(true);
    for (u8 c : {'k', 'a', 'n', 'j', 'i'}) e.edit(kAtokInsertChar, c);
    e.edit(kAtokNext, 0);
    e.edit(kAtokNext, 0);
    if (e.status().text.size() > kAtokTextMax) fuzz::fail("a converted text of %zu bytes", e.status().text.size());
  }
  return 0;
}
