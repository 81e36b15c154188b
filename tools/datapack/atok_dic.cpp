// The input method's dictionaries: the engine's own writer, so that what the engine writes back
// and what the tools write are one format.
#include "tools/datapack/atok_dic.h"

#include "console/iop/atok.h"

namespace datapack {

namespace {
std::vector<console::iop::AtokWord> words(const std::vector<AtokEntry>& in) {
  std::vector<console::iop::AtokWord> out;
  for (const AtokEntry& e : in) out.push_back({e.reading, e.word, e.partOfSpeech});
  return out;
}
}  // namespace

std::vector<std::uint8_t> atokSystemDictionary(const std::vector<AtokEntry>& in) {
  return console::iop::buildAtokDictionary(words(in), console::iop::kAtokSystemMagic);
}

std::vector<std::uint8_t> atokUserDictionary(const std::vector<AtokEntry>& in) {
  return console::iop::buildAtokDictionary(words(in), console::iop::kAtokUserMagic);
}

}  // namespace datapack
