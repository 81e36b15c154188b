// What the platform server sends the platform library: a byte stream cut into frames
// (u32 length, u32 kind, u32 ticket, i32 status, fields), and every answer's fields read as
// each kind's records. Input: the stream. Frames must stay within 16..65,536 bytes; names end
// inside their fields; counts and slot numbers stay within the library's tables.
#include <cstring>
#include <vector>

#include "main/platform/online/platform_frames.h"
#include "tests/fuzz/fuzz.h"

namespace {

void checkName(const char* name, std::size_t field, const char* what) {
  if (strnlen(name, field) == field) fuzz::fail("%s does not end inside its field", what);
}

void readAll(const std::vector<u8>& f) {
  const u8* p = f.data();
  const std::size_t n = f.size();
  static kvOblHandleName handles[64];
  static kvOblCharacter characters[64];
  static kvOblFriend friends[200], blacks[100];
  if (pf::readHandles(p, n, handles))
    for (int i = 0; i < 64; ++i) {
      checkName(handles[i].Primitive.Name, 16, "a handle name");
      if (handles[i].Primitive.bValid && handles[i].Primitive.Num != static_cast<unsigned>(i))
        fuzz::fail("handle %d says it is %u", i, static_cast<unsigned>(handles[i].Primitive.Num));
    }
  if (pf::readCharacters(p, n, characters))
    for (auto& c : characters) checkName(c.Primitive.Name, 16, "a character name");
  if (pf::readFriends(p, n, friends, blacks)) {
    for (int i = 0; i < 200; ++i) {
      checkName(friends[i].HandleNamePrimitive.Name, 16, "a friend's name");
      if (friends[i].HandleNamePrimitive.bValid && friends[i].Num != static_cast<unsigned>(i))
        fuzz::fail("friend %d holds number %u", i, static_cast<unsigned>(friends[i].Num));
    }
    for (auto& b : blacks) checkName(b.HandleNamePrimitive.Name, 16, "a black-list name");
  }
  pf::Status st;
  if (pf::readStatus(p, n, &st) && (st.handle < -1 || st.handle >= 64 || st.character < -1 || st.character >= 64))
    fuzz::fail("a status outside the lists: handle %d, character %d", st.handle, st.character);
  pf::SignInAnswer s;
  if (pf::readSignIn(p, n, &s) && (s.userIndex < 0 || s.userIndex > 99)) fuzz::fail("user index %d", s.userIndex);
  kvOblMessageHeader headers[16];
  int count = -1;
  if (pf::readHeaders(p, n, headers, 16, &count)) {
    if (count < 0 || count > 16) fuzz::fail("%d headers listed", count);
    for (int i = 0; i < count; ++i) {
      checkName(headers[i].SenderName, 16, "a sender's name");
      checkName(headers[i].SummaryOfTitle, 16, "a title summary");
    }
  }
  kvOblMessageHeader one;
  if (pf::readHeader(p, n, &one)) checkName(one.SenderName, 16, "a sender's name");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<u8> stream(data, data + size);
  // The whole input as one answer's fields, too.
  readAll(stream);
  for (;;) {
    pf::Frame f;
    std::string why;
    const std::size_t before = stream.size();
    pf::Split s = pf::nextFrame(stream, &f, &why);
    if (s == pf::Split::need) break;
    if (s == pf::Split::bad) {
      if (why.empty()) fuzz::fail("a bad frame without a reason");
      break;
    }
    if (f.fields.size() + pf::kHeadSize > pf::kFrameMax || before - stream.size() != f.fields.size() + pf::kHeadSize)
      fuzz::fail("a frame of %zu bytes taken as %zu", before - stream.size(), f.fields.size());
    readAll(f.fields);
  }
  return 0;
}
