// The character-code tables the platform console supplies: from its start on, a conversion
// that finds no tables has them read from the platform's data directory (type 15) into the
// connection's memory; its end withdraws and frees them. The directories are known only once
// the platform root is set, which the sign-in does after the console has started.
#include <cstring>
#include <string>

#include "console/ee/ee.h"
#include "console/io/io.h"
#include "main/platform/online/online_internal.h"
#include "main/platform/sys/kv_charcode.h"
#include "main/platform/sys/kv_platform.h"
#include "main/platform/sys/sys.h"

namespace {

constexpr const char* kTableFiles[2] = {"utf8sjis.tbl", "sjisutf8.tbl"};  // by direction

struct Held {
  void* data = nullptr;
  bool tried = false;  // read once the directory was known, whatever came of it
};
Held g_held[2];

void load(int direction) {
  if (direction < 0 || direction > 1) return;
  Held& h = g_held[direction];
  char dir[kvOblDirNameMax];
  if (h.tried || kvOrbilaneGetDirectoryName(15, dir, sizeof dir) <= 0) return;
  h.tried = true;
  const obl::Allocators& a = obl::allocators();
  const std::string path = std::string(dir) + kTableFiles[direction];
  const int fd = kvSceOpenReentrant(path.c_str(), SCE_RDONLY);
  if (fd < 0) {
    ee::logLine(("oblcon: no character-code table " + path + "\n").c_str());
    return;
  }
  const int size = kvSceLseekReentrant(fd, 0, SCE_SEEK_END);
  void* data = size > 0 && a.allocate && kvSceLseekReentrant(fd, 0, SCE_SEEK_SET) == 0
                   ? a.allocate(static_cast<std::size_t>(size))
                   : nullptr;
  const bool read = data && kvSceReadReentrant(fd, data, size) == size;
  kvSceCloseReentrant(fd);
  const bool set = read && (direction == 0 ? kvCharCodeUTF8toSJIStoSetData(data, size)
                                           : kvCharCodeSJIStoUTF8SetData(data, size)) == 1;
  if (!set) {
    ee::logLine(("oblcon: the character-code table " + path + " is damaged\n").c_str());
    if (data && a.release) a.release(data);
    return;
  }
  h.data = data;
}

}  // namespace

namespace obl {

void codeTablesStart() {
  for (Held& h : g_held) h.tried = h.data != nullptr;
  kvCharCodeSetLoader(load);
}

void codeTablesEnd() {
  kvCharCodeSetLoader(nullptr);
  kvCharCodeUTF8toSJIStoReleaseData();
  kvCharCodeSJIStoUTF8ReleaseData();
  for (Held& h : g_held) {
    if (h.data && allocators().release) allocators().release(h.data);
    h = Held{};
  }
}

void codeTablesReset() {
  for (Held& h : g_held) h = Held{};
}

}  // namespace obl
