// acq.dat's body as the tell partners read it: a flags byte (bit 0: the file loaded), the
// 128-byte body (zeros past the input), then names to tell and keys to complete, each ended by a
// zero byte. The load leaves one empty name for a file not loaded or a name with a byte that is
// no ASCII letter, else the names up to the first empty field, each zero-filled after its end and
// never longer than 15 bytes; the copy follows the list; a name told joins it only when acq.dat
// can hold it, so a list saved again always loads again; candidates keep to their room.
#include <cstring>
#include <string>
#include <vector>

#include "main/text/nu_acquaintance.h"
#include "main/text/word_completion.h"
#include "tests/fuzz/fuzz.h"

namespace {

bool letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The list's invariants: its count's names whole, letters only, zero-filled to their fields'
// ends, every field's last byte zero.
void checkList(const NuAcquaintanceContainer& a, const char* where) {
  if (a.m_tellPersonNum < 0 || a.m_tellPersonNum > NuAcquaintanceContainer::kTellPersons)
    fuzz::fail("%s: %d names", where, a.m_tellPersonNum);
  for (int i = 0; i < NuAcquaintanceContainer::kTellPersons; ++i) {
    const char* f = a.m_tellPerson[i];
    if (f[15] != '\0') fuzz::fail("%s: name %d has no end in its field", where, i);
    bool ended = false;
    for (int k = 0; k < 16; ++k) {
      if (!f[k]) ended = true;
      else if (ended) fuzz::fail("%s: name %d is not zero-filled after its end", where, i);
      else if (i < a.m_tellPersonNum && !letter(f[k])) fuzz::fail("%s: name %d holds a byte that is no letter", where, i);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const bool loaded = in.byte() & 1;
  const auto body = in.bytes(128);
  auto* a = new NuAcquaintanceContainer;  // on the host heap, so that the sanitizer sees its edges
  std::memcpy(&a->m_tellPerson[0][0], body.data(), body.size());
  NuAcquaintanceContainer::loadCallback(loaded ? NU_LOADRESULT_LOADED : NU_LOADRESULT_NOTLOADED, a);
  checkList(*a, "load");
  if (!loaded && a->m_tellPersonNum != 1) fuzz::fail("a file not loaded leaves %d names", a->m_tellPersonNum);
  if (std::memcmp(a->m_tellPerson, a->m_tellPersonBackup, sizeof a->m_tellPerson) != 0) fuzz::fail("the copy differs");
  for (int turn = 0; turn < 16 && !in.empty(); ++turn) {
    std::vector<char> text;
    for (const u8 b : in.until(0)) text.push_back(static_cast<char>(b));
    text.push_back('\0');
    if (turn % 2 == 0) {
      a->addTellPerson(text.data());
      checkList(*a, "a tell");
      a->update();
      if (a->m_tellPersonBackupNum != a->m_tellPersonNum) fuzz::fail("the copy did not follow");
    } else {
      NuWordEntry list[8];
      const int room = 1 + turn % 8;
      const int n = a->getCandidates(list, room, text.data(), static_cast<int>(std::strlen(text.data())));
      if (n < 0 || (n > 0 && n + 1 > room)) fuzz::fail("%d candidates for a room of %d", n, room);
      for (int i = 0; i < n; ++i)
        if (list[i].getStringLen() <= 0 || list[i].getStringLen() > 15) fuzz::fail("a candidate of %d bytes", list[i].getStringLen());
    }
  }
  // Saved and loaded again, the list is itself.
  auto* again = new NuAcquaintanceContainer;
  std::memcpy(again->m_tellPerson, a->m_tellPerson, sizeof a->m_tellPerson);
  NuAcquaintanceContainer::loadCallback(NU_LOADRESULT_LOADED, again);
  if (a->m_tellPersonNum > 0 && std::memcmp(again->m_tellPerson, a->m_tellPerson, sizeof a->m_tellPerson) != 0)
    fuzz::fail("a saved list does not load as it was");
  delete again;
  delete a;
  return 0;
}
