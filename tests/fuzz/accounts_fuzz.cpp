// The peers' accounts file (peers/common/accounts.cpp). Input: the file's text. What is accepted
// keeps every field within the bounds docs/peers.md gives, and every refusal says which line.
#include <set>
#include <string>

#include "peers/common/accounts.h"
#include "tests/fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The explicit length keeps zero bytes in the text instead of ending it at the first one.
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto accounts = peers::parseAccounts(text, &error);
  if (!accounts) {
    // With a start position of 0, rfind can match only at the very beginning, so this is a prefix
    // test.
    if (error.rfind("accounts line ", 0) != 0) fuzz::fail("a refusal without its line: %s", error.c_str());
    return 0;
  }
  // Declared outside the loop, so user ids must differ across the whole file; handle numbers need
  // to differ only within one account.
  std::set<std::uint64_t> users;
  for (auto& a : accounts->accounts) {
    if (a.name.empty() || a.name.size() > 63) fuzz::fail("an account name of %zu bytes", a.name.size());
    // Ids run from 1 to 2^44 - 1.
    if (!a.hasIdentifier || a.userId == 0 || a.userId >= (std::uint64_t{1} << 44))
      fuzz::fail("account %s without its identifier or user id", a.name.c_str());
    if (!users.insert(a.userId).second) fuzz::fail("user id %llu twice", static_cast<unsigned long long>(a.userId));
    std::set<int> handles;
    // This loop must come first: it fills the set that the character and message checks below look
    // up.
    for (auto& h : a.handles) {
      if (h.number < 0 || h.number > 63 || h.name.empty() || h.name.size() > 15 || h.memo.size() > 255)
        fuzz::fail("handle %d out of its bounds", h.number);
      if (!handles.insert(h.number).second) fuzz::fail("handle %d twice", h.number);
    }
    // A negative handle passes as unattached; 0 or more must name one of this account's handles.
    for (auto& c : a.characters)
      if (c.index < 0 || c.index > 63 || (c.handle >= 0 && !handles.count(c.handle)))
        fuzz::fail("character %d attached to handle %d", c.index, c.handle);
    for (auto& f : a.friends)
      if (f.number < 0 || f.number > 199 || f.name.size() > 15) fuzz::fail("friend %d out of its bounds", f.number);
    for (auto& f : a.blacks)
      if (f.number < 0 || f.number > 99) fuzz::fail("black-list entry %d out of its bounds", f.number);
    if (a.messages.size() > 64) fuzz::fail("%zu messages", a.messages.size());
    // Unlike a character, a message has no unattached case, so a negative toHandle fails here.
    for (auto& m : a.messages)
      if (!handles.count(m.toHandle) || m.title.size() > 127 || m.body.size() > 4095)
        fuzz::fail("a message to handle %d", m.toHandle);
  }
  return 0;
}
