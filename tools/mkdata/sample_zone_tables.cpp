// The sample zone's message tables (docs/sample-installation.md, docs/message-tables.md): the
// zone's numbered server talk and monster names, the eight general tables of the zone session
// and the zone's area name on string page 5. Placeholder texts of ours; the English tables are
// stored scrambled and the Japanese ones plain, so both forms are read.
#include <string>
#include <vector>

#include "tools/datapack/message_table.h"
#include "tools/mkdata/sample.h"

namespace mkdata {

namespace {

// Message n of a table reads "<what> <n>"; the system messages name what the sample's server
// sends with them (docs/zone-peer.md).
std::vector<std::string> numbered(const std::string& what, int count) {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back(what + " " + std::to_string(i));
  return out;
}

}  // namespace

Bytes sampleZoneTalk(bool english) {
  return datapack::writeMessageTable(numbered(english ? "Zone talk" : "Zone talk (ja)", 8), english);
}

// Server characters below index 1536 take their names from this table by unique number: the
// monsters, and the opening event's guide.
Bytes sampleMonsterNames() {
  return datapack::writeMonsterNameTable(
      {{"Sample Rabbit", 1}, {"Sample Crab", 2}, {"Sample Bat", 3}, {"Sample Guide", kSampleGuideId}});
}

void addZoneTables(std::map<int, Bytes>& files) {
  files[kSampleZoneTalkJapanese] = sampleZoneTalk(false);
  files[kSampleZoneTalkEnglish] = sampleZoneTalk(true);
  files[kSampleMonsterNames] = sampleMonsterNames();
  const struct {
    int file;  // Japanese; English is the next number
    const char* what;
    int count;
  } tables[] = {
      {kSkillNameFileBase, "Skill", 8},      {kBitNameFileBase, "Bit", 64},       {kEmotionMessFileBase, "Emote", 16},
      {kBtlMessFileBase, "Battle message", 16}, {kStatusMessFileBase, "Status", 16},
      {kSystemMessFileBase, "System message", 16}, {kMonWazaMessFileBase, "Monster ability", 8},
  };
  for (const auto& t : tables) {
    files[t.file] = datapack::writeMessageTable(numbered(t.what, t.count), false);
    files[t.file + 1] = datapack::writeMessageTable(numbered(t.what, t.count), true);
  }
}

}  // namespace mkdata
