#include "tools/datapack/help_files.h"

#include <stdexcept>

namespace datapack {

namespace {

constexpr std::size_t kRecords = 128;
constexpr std::size_t kRecordBytes = 6;
constexpr std::size_t kTextMax = 512;

void put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

}  // namespace

std::vector<std::uint8_t> helpIndex(const std::vector<HelpIndexRecord>& records) {
  if (records.size() > kRecords) throw std::invalid_argument("help index: more than 128 records");
  std::vector<std::uint8_t> out(kRecords * kRecordBytes, 0);
  for (std::size_t i = 0; i < records.size(); ++i) {
    put16(out, i * kRecordBytes, static_cast<std::uint16_t>(records[i].command));
    put16(out, i * kRecordBytes + 2, records[i].offset);
    put16(out, i * kRecordBytes + 4, records[i].length);
  }
  return out;
}

HelpFiles helpFiles(const std::vector<HelpText>& texts) {
  HelpFiles f;
  std::vector<HelpIndexRecord> records;
  for (const HelpText& t : texts) {
    if (t.command == 0) throw std::invalid_argument("help text: command 0 ends the index");
    if (t.text.size() > kTextMax) throw std::invalid_argument("help text: longer than 512 bytes");
    if (f.text.size() + t.text.size() > 0xFFFF) throw std::invalid_argument("help text: offset past 16 bits");
    records.push_back({t.command, static_cast<std::uint16_t>(f.text.size()), static_cast<std::uint16_t>(t.text.size())});
    f.text.insert(f.text.end(), t.text.begin(), t.text.end());
  }
  f.index = helpIndex(records);
  return f;
}

}  // namespace datapack
