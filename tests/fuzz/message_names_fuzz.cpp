// Message file names and bodies (main/platform/online/message.cpp). Input: a text taken as a
// message file name; the same bytes as a message body whose header gives their length. A name
// that decodes gives a header whose own name decodes to the same header; a body's parts lie
// inside the body.
#include <cstring>
#include <string>

#include "main/platform/online/online.h"
#include "main/platform/sys/kv_platform.h"
#include "tests/fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string name(reinterpret_cast<const char*>(data), size);
  kvOblMessageHeader h;
  if (kvOrbilaneGetMessageHeaderByFileName(&h, name.c_str()) == 0) {
    if (strnlen(h.SenderName, 16) == 16 || strnlen(h.SummaryOfTitle, 16) == 16)
      fuzz::fail("a decoded header with a name that does not end");
    kvOrbilaneSetRootDirName("pfs2:/obl");
    char path[512];
    if (kvOrbilaneGetMessageFileNameAfterRead(&h, path) == 0) fuzz::fail("no file name for a decoded header");
    kvOblMessageHeader again;
    if (kvOrbilaneGetMessageHeaderByFileName(&again, path) != 0 || std::memcmp(&again, &h, sizeof h) != 0)
      fuzz::fail("a header's own file name decodes to another header");
  }
  kvOblMessageHeader body{};
  body.Length = static_cast<s32>(size);
  kvOblMessageBodyInfo info;
  if (kvOrbilaneMessageGetBodyInfo(&body, data, &info) == 1) {
    const char* begin = reinterpret_cast<const char*>(data);
    if (info.pArticle < begin || info.pArticle >= begin + size) fuzz::fail("the article lies outside the body");
    if (strnlen(info.Title, sizeof info.Title) == sizeof info.Title) fuzz::fail("a title without its end");
    if (info.pDataBuffer &&
        (static_cast<const char*>(info.pDataBuffer) < begin ||
         static_cast<const char*>(info.pDataBuffer) + info.DataSize != begin + size))
      fuzz::fail("the data lies outside the body");
  }
  return 0;
}
