// The completion dictionary's file parser: a flags byte (bit 0 the dictionary language English,
// bit 1 a Japanese client's case rule, bit 2 items held), then the image of file 0x818D. The
// image is loaded, switched to the other language and back (from the same bytes), and every
// service asked: the category list, searches for keys cut from the image and fixed ones, each
// category searched, every word and category looked up, item references. Everything handed out
// lies in the work heap or the dictionary's fixed texts, no count passes its room, and the heap
// holds what it held before once the dictionary is gone.
#include <cstring>
#include <string>
#include <vector>

#include "main/core/app.h"
#include "main/core/core.h"
#include "main/text/word_completion.h"
#include "tests/fuzz/fuzz.h"

namespace {

constexpr int kRoom = 32;

bool fixedText(const char* p) {
  return p == kNuMemoryErrorText || p == kNuErrorText || p == kNuNotLoadedText;
}

// Entries point into the work heap, the fixed texts, or the dictionary object itself (the key
// entry shows the request's key, which the dictionary keeps).
void checkEntries(const NuWordCompletion& d, const NuWordEntry* out, int num, int room, const char* where) {
  const auto* self = reinterpret_cast<const char*>(&d);
  if (num < 0 || num > room) fuzz::fail("%s: %d entries in a room of %d", where, num, room);
  for (int i = 0; i < num; ++i) {
    const NuWordEntry& e = out[i];
    if (e.m_stringLen < 0 || e.m_readLen < 0) fuzz::fail("%s: a negative length", where);
    for (auto [p, n] : {std::pair{e.m_stringPtr, e.m_stringLen}, std::pair{e.m_readPtr, e.m_readLen}}) {
      if (!p || n == 0 || fixedText(p)) continue;
      if (p >= self && p + n <= self + sizeof d) continue;
      if (!fuzz::insideBlock(p, static_cast<std::size_t>(n))) fuzz::fail("%s: entry %d lies outside the heap", where, i);
    }
  }
}

void list(NuWordCompletion& d, const char* where) {
  NuWordEntry out[kRoom];
  for (int room : {0, 1, 3, kRoom}) {
    int num = room;
    d.getEntryList(out, &num);
    checkEntries(d, out, num, room, where);
  }
}

void search(NuWordCompletion& d, const char* key, int len, NU_ID category) {
  d.requestEntryList(key, len, category);
  d.processWordCompletion();
  if (!d.isEntryListDone()) fuzz::fail("a search did not end in its call");
  list(d, "search");
}

struct HeldItem {
  unsigned int no;
  const char* name;
};
constexpr HeldItem kItems[] = {{1, "Potion"}, {0x100, "Ether"}, {0x1234, "\x83\x7C\x81\x5B\x83\x56\x83\x87\x83\x93"}};
bool g_itemsHeld = false;

void installItems() {
  NuTextInputHooks h;
  h.item_record = [](int i, unsigned int* no, const char** name) {
    if (!g_itemsHeld || i < 0 || i >= 3) return 0;
    *no = kItems[i].no;
    *name = kItems[i].name;
    return 1;
  };
  h.item_name = [](unsigned int no) -> const char* { return no == 0x1234 ? kItems[2].name : nullptr; };
  h.report_error = [](const char*, int, const char*) {};
  NuTextInputSetHooks(h);
}

void exercise(NuWordCompletion& d, const std::vector<char>& image) {
  search(d, "", 0, NU_ID());
  const char* fixed[] = {"a", "G", "W", "\x82\xA0", "\x82\xB1", "/", "zz"};
  for (const char* k : fixed) search(d, k, static_cast<int>(std::strlen(k)), NU_ID());
  // Keys cut from the image (readings are in there).
  for (std::size_t at = 0; at + 3 < image.size() && at < 4096; at += 97) search(d, image.data() + at, 3, NU_ID());
  for (int c = 0; c < d.categoryNum(); ++c) {
    const NuWordCategory& cat = d.category(c);
    search(d, "", 0, cat.m_id);
    search(d, "a", 1, cat.m_id);
    char out[64];
    for (int w = 0; w < cat.getWordEntryListNum() && w < 256; ++w) {
      NU_ID id = cat.m_id;
      id.m_wordId = static_cast<u8>(w);
      for (int max : {0, 5, 63}) {
        std::memset(out, 0, sizeof out);
        const int n = d.lookUp(id, out, max);
        if (n > max) fuzz::fail("a look-up wrote %d bytes for a room of %d", n, max);
      }
    }
  }
  char out[64];
  for (unsigned short no : {0, 1, 0x100, 0x1234, 0xFFFF}) {
    const int n = d.lookUp(NU_ID(2, no), out, 63);
    if (n > 63) fuzz::fail("an item look-up wrote %d bytes", n);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const u8 flags = in.byte();
  const auto rest = in.rest();
  // The image in a host buffer of its exact size, so that any read past it is seen.
  std::vector<char> image(rest.begin(), rest.end());
  fuzz::runOnEe([&] {
    const LANGUAGE saved = app.lang_kind;
    app.lang_kind = (flags & 2) ? LANGUAGE_JAPANESE : LANGUAGE_ENGLISH;
    g_itemsHeld = flags & 4;
    installItems();
    const int blocks = fuzz::usedBlocks();
    {
      NuWordCompletion d;
      const NU_LANGUAGE first = (flags & 1) ? NU_LANGUAGE_ENGLISH : NU_LANGUAGE_JAPANESE;
      d.init(first);
      const auto* bytes = reinterpret_cast<const u8*>(image.data());
      const int n = static_cast<int>(image.size());
      d.loadImage(bytes, n);
      exercise(d, image);
      d.setLanguage(first == NU_LANGUAGE_ENGLISH ? NU_LANGUAGE_JAPANESE : NU_LANGUAGE_ENGLISH);
      d.loadImage(bytes, n);  // setLanguage reloads through the file manager, which is not here
      exercise(d, image);
      d.SetupActive();
      exercise(d, image);
      d.unload();
      exercise(d, image);
    }
    fuzz::checkHeaps("completion dictionary");
    if (fuzz::usedBlocks() != blocks) fuzz::fail("the dictionary left blocks in the heap");
    NuTextInputSetHooks(NuTextInputHooks());
    app.lang_kind = saved;
  });
  return 0;
}
