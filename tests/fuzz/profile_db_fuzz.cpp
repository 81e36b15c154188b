// The profile database's files as the platform library maps them (main/platform/online/oblbes.cpp).
// Input: a byte choosing the file (even: a table ".pib", odd: a form ".pfb"), then the file.
// A mapped table's columns lie inside its records; a mapped form's texts end inside their
// fields and its sender line formats at most one name; a left message never writes past the
// sizes it is given.
#include <cstring>
#include <vector>

#include "console/launcher/launcher.h"
#include "main/platform/online/online.h"
#include "tests/fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool keySet = [] {
    // The form key of the sample installation's settings.
    console::launcher::LaunchOptions o;
    o.settings["platform-form-key"] = "0123456789abcdef";
    console::launcher::setOptions(o);
    return true;
  }();
  (void)keySet;
  if (size == 0) return 0;
  const bool form = data[0] & 1;
  // An 8-aligned buffer of exactly the file, as the game reads it into a heap block.
  std::vector<std::uint64_t> storage((size - 1 + 7) / 8 + 1, 0);
  u8* bytes = reinterpret_cast<u8*>(storage.data());
  std::memcpy(bytes, data + 1, size - 1);
  const int n = static_cast<int>(size - 1);
  if (!form) {
    kvOblDatabaseTableInfo* t = kvOblbesMapTableInfoSized(bytes, n);
    if (!t) return 0;
    if (t->Size > static_cast<u32>(n) || t->RecordSize == 0 || t->RecordSize > 4096 || t->ColumnCount == 0 ||
        t->ColumnCount > 32)
      fuzz::fail("a table mapped with size %u, record %u, %u columns", t->Size, t->RecordSize, t->ColumnCount);
    std::vector<u8> record(t->RecordSize, 0x41);
    for (u32 i = 0; i < t->ColumnCount; ++i) {
      const char* name = reinterpret_cast<const char*>(bytes) + 48 + 48 * i;
      kvOblDatabaseColumnElement_tag element;
      u8 value[256] = {};
      int r = kvOblbesCreateColumnElement(t, &element, name, value, 1);
      if (r == 0 && element.Size > sizeof element.Value) fuzz::fail("a column element of %u bytes", element.Size);
    }
    kvOblbesApplicationDataForm f{};
    std::memcpy(f.Table, t->Name, 31);
    std::memcpy(f.BodyColumn, reinterpret_cast<const char*>(bytes) + 48, 31);
    std::memcpy(f.FromColumn, reinterpret_cast<const char*>(bytes) + 48, 31);
    std::strcpy(f.FromFormat, "%s");
    signed char body[40], from[24];
    std::memset(body, 0x7F, sizeof body);
    std::memset(from, 0x7F, sizeof from);
    kvOblbesGetLeftMessage(t, &f, reinterpret_cast<kvOblDatabaseRecord_tag*>(record.data()), 0, body, 32, from, 16);
    if (body[32] != 0x7F || from[16] != 0x7F) fuzz::fail("a left message wrote past its sizes");
    return 0;
  }
  kvOblbesApplicationDataForm* f = kvOblbesMapApplicationDataFormSized(bytes, n);
  if (!f) return 0;
  for (const char* text : {f->Table, f->BodyColumn, f->FromColumn})
    if (strnlen(text, 32) == 32) fuzz::fail("a form text does not end inside its field");
  char out[64];
  kvSprintf(out, sizeof out, f->FromFormat, "name");
  return 0;
}
