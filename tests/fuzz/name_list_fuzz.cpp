// Word-list records of any bytes through the random-name generator's delivery: the first byte
// chooses an Ardan request (even) or a Borund one (odd), the next 16 bytes are the record its
// first read gets and, for Borund, the 16 after are the second read's (each short record padded
// with zeros). What reaches the name field is 1 to 15 letters a-z or nothing, and the field is
// left alone otherwise (main/rozeva/name_gen.cpp).
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "main/rozeva/name_gen.h"
#include "main/text/vm_text_field.h"
#include "tests/fuzz/fuzz.h"

namespace {

struct Read {
  void* user;
  void (*done)(char*, int, void*);
  char* (*alloc)(int);
};
std::vector<Read> g_reads;

int record(int, int, int, void* user, void (*done)(char*, int, void*), char* (*alloc)(int)) {
  g_reads.push_back({user, done, alloc});
  return 1;
}

void serve(const Read& r, fuzz::Input& in) {
  const auto bytes = in.bytes(kNameRecordBytes);
  char* buf = r.alloc(kNameRecordBytes);
  if (!buf) fuzz::fail("no buffer for a record");
  std::memset(buf, 0, kNameRecordBytes);
  std::memcpy(buf, bytes.data(), bytes.size());
  r.done(buf, kNameRecordBytes, r.user);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const bool borund = in.byte() & 1;
  g_reads.clear();
  NameGenReset();
  NameGenSetReader(record);
  VmTextInputContext field(VM_CONTEXT_NAME_NOCURSORMV, 15, nullptr, nullptr, "keep", 330, 15, 276);
  char name[16] = {};
  NameGen(borund ? kNameRaceBorund : kNameRaceArdanMale, 0, "", name);
  if (g_reads.size() != (borund ? 2u : 1u)) fuzz::fail("%zu reads queued", g_reads.size());
  for (const Read& r : g_reads) serve(r, in);
  NameGenUpdate(&field);
  const std::string got = field.getString(0);
  if (got != "keep") {
    if (got.empty() || got.size() > 15) fuzz::fail("a name of %zu letters", got.size());
    for (char c : got)
      if (c < 'a' || c > 'z') fuzz::fail("byte 0x%02x in the name", static_cast<unsigned>(static_cast<unsigned char>(c)));
  }
  NameGenSetReader(nullptr);
  NameGenReset();
  return 0;
}
