// The platform library's data files of the sample, below the debug platform root.
#include "tools/datapack/platform_data.h"
#include "tools/mkdata/sample.h"

namespace mkdata {

void addPlatformData(std::map<std::string, Bytes>& out) {
  const std::string root = kPlatformRoot;
  // Directory type 15 "data/utf": the character-code tables of both directions.
  out[root + "data/utf/utf8sjis.tbl"] = datapack::utf8ToSjisTables();
  out[root + "data/utf/sjisutf8.tbl"] = datapack::sjisToUtf8Tables();
}

}  // namespace mkdata
