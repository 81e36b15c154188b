// The keys of the platform's enciphered data files: settings, never built in.
#include <cstring>

#include "main/platform/sys/kv_data_internal.h"
#include "main/platform/sys/kv_platform.h"
#include "main/platform/sys/kv_platform_data.h"

namespace {

struct Key {
  u8 bytes[8] = {};
  bool set = false;
};
Key g_keys[KV_DATA_KEY_COUNT];

// The bytes are cleared through a volatile pointer, so the stores must be carried out even though
// nothing reads them afterwards; a plain memset could be dropped as dead.
void wipe(Key& k) {
  volatile u8* v = k.bytes;
  for (std::size_t i = 0; i < sizeof k.bytes; ++i) v[i] = 0;
  k.set = false;
}

int cipher(int decrypt, int which, const void* in, void* out, int length) {
  // The range test has to come before the slot is indexed. An empty slot and a bad index both give
  // -1, and the cipher is not run.
  if (which < 0 || which >= KV_DATA_KEY_COUNT || !g_keys[which].set) return -1;
  return kvOrbilaneFileCipher(decrypt, g_keys[which].bytes, in, out, length);
}

}  // namespace

void kvOrbilaneSetDataKey(int which, const u8* key) {
  if (which < 0 || which >= KV_DATA_KEY_COUNT) return;
  // The old key goes before the null test, so a null `key` simply empties the slot. Otherwise 8
  // bytes are read from `key`.
  wipe(g_keys[which]);
  if (!key) return;
  std::memcpy(g_keys[which].bytes, key, sizeof g_keys[which].bytes);
  g_keys[which].set = true;
}

bool kvOrbilaneHasDataKey(int which) { return which >= 0 && which < KV_DATA_KEY_COUNT && g_keys[which].set; }

int kvOrbilaneDecipherData(int which, const void* in, void* out, int length) { return cipher(1, which, in, out, length); }
int kvOrbilaneEncipherData(int which, const void* in, void* out, int length) { return cipher(0, which, in, out, length); }

void kvOrbilaneDataKeysReset() {
  for (Key& k : g_keys) wipe(k);
}

void kvOrbilanePlatformDataReset() {
  kvOrbilaneDataKeysReset();
  kvOrbilaneOptionReset();
  kvOrbilaneErrorReset();
  kvOrbilaneVulgarReset();
}
