// The option file and the environment file: a selector byte (bit 0: the environment file), a
// u16 length and a name or text to set, then the file as it lies deciphered (a plain stand-in
// cipher takes the place of the real one). The option file is read through the file server
// from the user's home, every record is looked up by its name and set with a number and with
// the text, and its texts read; the environment file is taken from memory and looked up by
// names taken from it and by the text. Every text handed out ends inside the data held, and no
// value copied out passes its buffer.
#include <cstring>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "console/ee/ee.h"
#include "console/io/io.h"
#include "main/platform/sys/kv_platform.h"
#include "main/platform/sys/kv_platform_data.h"
#include "main/platform/sys/sys.h"
#include "tests/fuzz/fuzz.h"
#include "tests/fuzz/platform_plain_cipher.h"

namespace {

void options(const std::string& text, std::span<const u8> body) {
  kvOrbilaneInitOption();
  if (kvOrbilaneLoadOption() != 0) fuzz::fail("the option file did not open");
  int r = 0;
  for (int i = 0; i < 600 && (r = kvOrbilaneLoadOptionCheck()) == 0; ++i) sceGsSyncV(0);
  if (r == 0) fuzz::fail("the option file did not finish loading");
  if (r != 1) return;
  // Every record of a file taken is found by its name; the text is looked up as a name too.
  const u32 count = le::load32(body.data());
  for (u32 i = 0; i <= count && i < 64; ++i) {
    char name[9] = {};
    if (i < count) std::memcpy(name, body.data() + 8 + 32 * i, 8);
    kvOblOption_tag* o = kvOrbilaneGetOption(i < count ? name : text.c_str());
    // A name is a text: one with bytes after its zero cannot be asked for.
    const std::size_t length = std::strlen(name);
    bool askable = i < count && length > 0;
    for (std::size_t k = length; k < 8; ++k) askable = askable && name[k] == 0;
    if (!o) {
      if (askable) fuzz::fail("record %u (\"%s\") is not found", i, name);
      continue;
    }
    const s32 number = static_cast<s32>(i) - 3;
    kvOrbilaneSetOption(o, o->Type == 0 ? static_cast<const void*>(&number) : text.c_str());
    for (int which = 0; which < 3; ++which) {
      const char* t = kvOrbilaneGetOptionText(o, which);
      if (t) (void)std::strlen(t);
    }
  }
}

void environment(const std::string& text, std::span<const u8> body) {
  std::vector<u8> image(body.size() + 16);
  const int n = fuzz::plainEncrypt(nullptr, body.data(), image.data(), static_cast<int>(body.size()));
  if (kvOrbilaneEnvVariableInitEx(image.data(), n) != 1) return;
  char value[16];
  std::string name;
  for (u8 c : body) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      name += static_cast<char>(c);
      continue;
    }
    if (!name.empty() && kvOrbilaneGetEnvVariableChk(name.c_str(), nullptr, value, sizeof value) == 1 &&
        !std::memchr(value, 0, sizeof value))
      fuzz::fail("a value not ended in its buffer");
    name.clear();
  }
  kvOrbilaneGetEnvVariableChk(text.c_str(), nullptr, value, 1);
  kvOrbilaneEnvVariableUnInitEx();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const u8 selector = in.byte();
  const std::string text = in.text(in.bytes(in.u16le()));
  const auto body = in.rest();
  static const bool rooted = [] {
    fuzz::freshConsoleRoot();
    return true;
  }();
  (void)rooted;
  if (!(selector & 1)) {
    std::vector<u8> file(body.size() + 16);
    const int n = fuzz::plainEncrypt(nullptr, body.data(), file.data(), static_cast<int>(body.size()));
    file.resize(static_cast<std::size_t>(n));
    fuzz::writeFile("host0/obl/pub/home00/option.bin", file);
  }
  console::io::reset();
  console::io::setRoot(fuzz::consoleRoot());
  fuzz::runOnEe(
      [&] {
        kvFileResetAll();
        kvOblPlatformReset();
        kvOrbilaneSetFileCipher(fuzz::plainEncrypt, fuzz::plainDecrypt);
        const u8 key[8] = {3, 1, 4, 1, 5, 9, 2, 6};
        kvOrbilaneSetDataKey(KV_DATA_KEY_OPTION, key);
        kvOrbilaneSetDataKey(KV_DATA_KEY_ENVIRONMENT, key);
        kvOrbilaneSetRootDirName("host0:/obl");
        kvFileInit2(0);
        if (selector & 1) {
          environment(text, body);
        } else {
          options(text, body);
        }
        kvOrbilanePlatformDataReset();
        kvFileUnInit2();
        kvOblPlatformReset();
      },
      false);
  return 0;
}
