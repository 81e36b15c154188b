// Typed text through the text-input engine: a flags byte (bit 0 non-Japanese entry, bit 1 the
// driver's thread flag), then operations of two bytes each, an operation byte and an argument
// (characters, keys with their shift, display strings into rooms of several sizes, mode
// changes, decided lines of stored text from the input, finalizes, candidate events and
// candidate lists, copies, the chat line's openers and the language switch) over the sample
// dictionary. The line keeps to its buffer, the working buffer to its 449 bytes,
// the completion list to its 255 entries, nothing is written past a caller's room, returned
// lengths are the texts', every result line is a terminated text, and the heap gets every
// block back once the engine is gone.
#include <cstring>
#include <string>
#include <vector>

#include "main/core/app.h"
#include "main/core/core.h"
#include "main/text/text_input.h"
#include "tests/fuzz/fuzz.h"
#include "tests/fuzz/text_entry_scope.h"

namespace {

constexpr char kGuard = '\x5A';
constexpr unsigned char kKeys[] = {8, 9, 13, 27, 32, 33, 34, 37, 38, 39, 40, 46, 65, 28};
constexpr NU_INPUTMODE kModes[] = {NU_INPUTMODE_OFF, NU_INPUTMODE_INLINESTANDBY, NU_INPUTMODE_INLINE,
                                   NU_INPUTMODE_DIALOG};

void onResult(NU_TEXTINPUT, char* line, void*) {
  if (!line) fuzz::fail("a result without its line");
  if (strnlen(line, NuTextInput::kLineCopyBytes) >= NuTextInput::kLineCopyBytes) fuzz::fail("a result line without its end");
}

// A host buffer of room bytes behind a guard band.
struct Out {
  explicit Out(int room) : bytes(static_cast<size_t>(room) + 16, kGuard), room(room) {}
  void check(const char* where, int n) const {
    for (size_t i = static_cast<size_t>(room); i < bytes.size(); ++i)
      if (bytes[i] != kGuard) fuzz::fail("%s: written past its room %d at %zu", where, room, i);
    if (n < 0 || n >= room || std::strlen(bytes.data()) != static_cast<size_t>(n))
      fuzz::fail("%s: %d for a room of %d", where, n, room);
  }
  std::vector<char> bytes;
  int room;
};

void checkState(NuTextInput& e) {
  const NuPhraseConstructor& p = e.m_phraseConstructor;
  // (A word turned back into letters by a deletion may pass the field's maximum, never the line.)
  if (p.getIndexedStringLen() >= NuPhraseConstructor::kLineBytes)
    fuzz::fail("the line is %d bytes for a maximum of %d", p.getIndexedStringLen(), p.getMaxLen());
  if (p.getCursorPos() < 0 || p.getCursorPos() > p.getIndexedStringLen()) fuzz::fail("the cursor left the line");
  const NuTextBuffer& b = e.m_eisuuBuffer;
  if (b.m_contentSize < 0 || b.m_contentSize > NuTextBuffer::kMaxContent || b.m_cursorPos < 0 ||
      b.m_cursorPos > b.m_contentSize || b.m_buffer[b.m_contentSize] != '\0')
    fuzz::fail("the working buffer is %d bytes with its cursor at %d", b.m_contentSize, b.m_cursorPos);
  if (e.m_wordListLen < 0 || e.m_wordListLen > NuTextInput::kWordListMax) fuzz::fail("%d completion entries", e.m_wordListLen);
}

void step(NuTextInput& e, fuzz::Input& in) {
  const u8 op = in.byte(), arg = in.byte();
  switch (op % 10) {
    case 0:
    case 1: e.onChar(static_cast<char>(arg)); break;
    case 2: e.onKeyDown(kKeys[arg % sizeof kKeys], (arg >> 7) & 1, 0); break;
    case 3: {
      const int room = 1 + (arg * 7) % 1200;
      Out o(room);
      o.check("getDisplayString", e.getDisplayString(o.bytes.data(), room));
      break;
    }
    case 4:
      e.changeMode(kModes[arg % 4], static_cast<NU_INPUTMASK>((arg >> 2) % 3), static_cast<NU_HANKAKUMASK>((arg >> 4) % 6),
                   (arg * 3) % 460, nullptr, nullptr, onResult, arg & 8 ? 11 : 3);
      break;
    case 5: {
      // A decided line of stored text: the next arg bytes of the input.
      std::string text;
      for (int i = 0; i < arg && !in.empty(); ++i) text += static_cast<char>(in.byte());
      e.setDecidedString(text.c_str());
      break;
    }
    case 6:
      if (arg & 1)
        e.onFinalize(e.getWorkingStringPtr(), e.getWorkingStringLen());
      else
        e.onCandidateListEvent(arg >> 1 & 15, arg >> 5 & 1, 0);
      break;
    case 7: {
      NuCandidateList l;
      if (e.getCandidateList(&l) == 1) {
        for (int i = 0; i < l.getCandidateNum(); ++i) {
          const NuCandidate* c = l.getCandidateAt(i);
          if (!c || !c->getStringPtr() || std::strlen(c->getStringPtr()) != static_cast<size_t>(c->getStringLen()))
            fuzz::fail("candidate %d of %d", i, l.getCandidateNum());
        }
      }
      const int room = 1 + arg % 460;
      Out o(room);
      const int n = e.copyDecidedString(o.bytes.data(), room);
      if (n >= 0) o.check("copyDecidedString", n);
      break;
    }
    case 8: {
      char word[NuTextInput::kAreaBytes + 16];
      std::memset(word, kGuard, sizeof word);
      const int room = arg * 4;
      const int n = e.setCurrentWordString(word, room);
      if (n > room) fuzz::fail("setCurrentWordString: %d for a room of %d", n, room);
      for (size_t i = static_cast<size_t>(room); i < sizeof word; ++i)
        if (word[i] != kGuard) fuzz::fail("setCurrentWordString: written past its room %d", room);
      break;
    }
    default:
      switch (arg % 5) {
        case 0: e.openCommandline("/tell Ann "); break;
        case 1: e.closeCommandline(); break;
        case 2: e.changeLanguage(); break;
        case 3: e.resetTextInput(); break;
        default: e.m_wordCompletion.SetupActive(); break;
      }
      break;
  }
  checkState(e);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const u8 flags = in.byte();
  const std::vector<u8>& dictionary = fuzz::sampleDictionary();
  fuzz::runOnEe([&] {
    const bool english = flags & 1;
    const fuzz::TextEntryScope scope(english);
    g_atok = (flags & 2) != 0;
    const int blocks = fuzz::usedBlocks();
    {
      auto* e = new NuTextInput;
      if (!e) fuzz::fail("no engine");
      e->m_wordCompletion.init(english ? NU_LANGUAGE_ENGLISH : NU_LANGUAGE_JAPANESE);
      if (e->m_wordCompletion.loadImage(dictionary.data(), static_cast<int>(dictionary.size())) != 1)
        fuzz::fail("the sample dictionary did not load");
      e->m_phraseConstructor.init(&e->m_wordCompletion);
      e->m_inputMode = NU_INPUTMODE_OFF;
      e->changeMode(NU_INPUTMODE_DIALOG, NU_INPUTMASK_ALL, NU_HANKAKUMASK_ALL, 120, nullptr, nullptr, onResult, 11);
      for (int i = 0; i < 4000 && in.left() >= 2; ++i) step(*e, in);
      delete e;
    }
    fuzz::checkHeaps("text entry");
    if (fuzz::usedBlocks() != blocks) fuzz::fail("the engine left blocks in the heap");
    g_atok = false;
  });
  return 0;
}
