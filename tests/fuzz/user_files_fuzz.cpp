// User files of any bytes, read through a real file manager on the console root (its number
// tables written once). The first two bytes give the owner's block length (0 to 16383) and
// the rest is the file "f.dat" of the current character. The load succeeds exactly when the
// file starts with the owner's version, holds the whole body after its 24-byte header and the
// body's MD5 (libcrypto's, the independent reference) is the header's; a loaded block is the
// file's body, a rejected one is all zero; the listener hears the result once; the block's
// neighbours are untouched. A loaded block saved again writes the file's first 24 + length
// bytes with the reserved word zeroed.
#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/files/file_manager.h"
#include "main/platform/sys/sys.h"
#include "main/text/nu_user_data.h"
#include "tests/fuzz/fuzz.h"
#include "tests/fuzz/minimal_tables.h"

namespace {

constexpr u32 kVersion = 0x237C0208;
constexpr int kGuard = 16;
const char kUser[] = "host0/data/image/tzvm/testUser/1/";

int g_results[2];
void listener(NU_LOADRESULT result, void*) { ++g_results[result == NU_LOADRESULT_LOADED ? 0 : 1]; }

void setUpOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  fuzz::writeMinimalFileTables();
  VmFileEnvironment env;
  env.currentCharacterId = [] { return 1u; };
  VmFileSetEnvironment(env);
}

std::string readBack(const std::string& relative) {
  std::string path = fuzz::consoleRoot() + "/" + relative;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return "<missing>";
  std::string out;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
  std::fclose(f);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  setUpOnce();
  fuzz::Input in(data, size);
  const int length = in.u16le() & 0x3FFF;
  const std::span<const u8> file = in.rest();
  fuzz::writeFile(std::string(kUser) + "f.dat", file);

  bool good = file.size() >= 24u + static_cast<std::size_t>(length) && console::le::load32(file.data()) == kVersion;
  if (good) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(file.data() + 24, static_cast<std::size_t>(length), md, &n, EVP_md5(), nullptr);
    good = std::memcmp(md, file.data() + 8, 16) == 0;
  }

  std::vector<char> block(static_cast<std::size_t>(length) + 2 * kGuard, '\x5A');
  char* body = block.data() + kGuard;
  g_results[0] = g_results[1] = 0;
  fuzz::runOnEe([&] {
    kvFileResetAll();
    auto* fm = new VmFileManager(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HOST);
    if (fm->fileSystemInit("/data", 16) != 1) fuzz::fail("the file manager does not start");
    g_vmFileManager = fm;
    NuUserData user(kVersion, "f.dat", body, length, listener, nullptr, 1);
    const char r = user.load(0);
    if (r != (good ? 1 : 0)) fuzz::fail("load answered %d for a %s file", r, good ? "good" : "bad");
    if (g_results[0] + g_results[1] != 1 || g_results[0] != (good ? 1 : 0))
      fuzz::fail("the listener heard %d loaded and %d not loaded", g_results[0], g_results[1]);
    if (good ? std::memcmp(body, file.data() + 24, static_cast<std::size_t>(length)) != 0
             : std::any_of(body, body + length, [](char c) { return c != 0; }))
      fuzz::fail("the block does not hold what it should after a %s load", good ? "good" : "bad");
    for (int i = 0; i < kGuard; ++i)
      if (block[static_cast<std::size_t>(i)] != '\x5A' || block[block.size() - 1 - static_cast<std::size_t>(i)] != '\x5A')
        fuzz::fail("a byte beside the block changed");
    if (good && user.save() != 1) fuzz::fail("a loaded block does not save");
    g_vmFileManager = nullptr;
    delete fm;
    kvFileResetAll();
  });
  if (good) {
    std::string want(reinterpret_cast<const char*>(file.data()), 24u + static_cast<std::size_t>(length));
    std::memset(want.data() + 4, 0, 4);
    if (readBack(std::string(kUser) + "f.dat") != want) fuzz::fail("the saved file differs from the loaded one");
  }
  return 0;
}
