// The zone server's records as the scenario names their fields: one table of fields a record,
// each field at its offset with its type, written from a scenario's text. Layouts:
// docs/zone-peer.md (the records are the zone protocol's, docs/zone-protocol.md).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace peers::zone {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;

enum class FieldType : u8 {
  u8,
  u16,
  s16,
  u32,
  s32,
  f32,
  bits16,   // `width` bits from `shift` of the little-endian u16 at the offset
  bits32,   // of the u32
  text,     // `count` bytes, the text and zeros; `width` 1: the text may fill them all
  tail,     // a text at the offset ending the record, with its NUL; at most `count` bytes
  u8list,   // `count` bytes (-128 to 255 each), comma-separated (fewer leave the rest 0)
  u16list,  // `count` u16, comma-separated (fewer leave the rest 0)
  s32list,  // `count` s32
  u32list,  // `count` u32
  hex,      // `count` bytes in hexadecimal
  octets,   // an IPv4 address, its four octets in order
  id4,      // a four-character id (first character in the low byte) or a 0x number
};

struct FieldDef {
  const char* name;
  u16 offset;  // from the start of the record (its header included)
  FieldType type;
  u8 shift = 0;
  u8 width = 0;
  u16 count = 0;
};

struct RecordDef {
  const char* directive;  // the scenario's name for it
  u16 command;            // GP_SERV_COMMAND
  u16 size;               // bytes before a tail text (the whole record without one)
  const FieldDef* fields;
  std::size_t count;
  void (*defaults)(std::vector<u8>& rec) = nullptr;  // what the record holds where no field is given
  // Zeros after a tail text's end: for records whose text the client reads for the record's
  // length less a fixed size that counts past the text's start (the GM records), so that the
  // text is read whole.
  u8 tailPad = 0;
};

// The group table's entries and the black list's entries in one record.
inline constexpr int kGroupTblEntries = 20;
inline constexpr int kBlackListEntries = 12;

// The position header's fields, as they sit in the log-in and character records (from byte 4).
const std::vector<FieldDef>& posHeadFields();
// GP_SERV_LOGIN's fields: the position header and the rest of the record.
const std::vector<FieldDef>& loginFields();
// The records a directive writes whole; null for a directive that is none of them.
const RecordDef* recordDef(const std::string& directive);
// Character records: CHAR_PC's and CHAR_NPC's own fields beside the position header.
const std::vector<FieldDef>& charPcFields();
const std::vector<FieldDef>& charNpcFields();

const FieldDef* findField(const std::vector<FieldDef>& defs, const std::string& name);
const FieldDef* findField(const RecordDef& def, const std::string& name);

// Writes `value` into the field of `rec` (grown for a tail text); the bits written are set in
// `mask` when it is given (as long as the record's fixed part). False with `why`.
bool setField(const FieldDef& f, std::vector<u8>& rec, std::vector<u8>* mask, const std::string& value,
              std::string* why);

// Numbers of the scenario: decimal, or hexadecimal after 0x; a leading '-' where `negative`.
bool parseNumber(const std::string& s, std::int64_t min, std::int64_t max, std::int64_t* out);
bool parseFloat(const std::string& s, float* out);

// Pads a record to whole 4-byte words and writes its header {command, Size2, SendCnt 0}.
void finishRecord(std::vector<u8>& rec, u16 command);

// A record whose tail text runs to its end with no zero byte: the text's zero and the padding
// after it become blanks (a text a client must read within its sub-packet).
void unterminateTail(std::vector<u8>& rec, std::size_t textAt);

// GP_SERV_BATTLE2's packed result: byte 4 unread, then fields taken from bit 0 of each byte
// on, bytes in order, each field's first bit its least significant (docs/zone-peer.md).
inline constexpr std::size_t kBattleResultFields = 16;
inline constexpr std::size_t kBattleProcFirst = 8, kBattleReactFirst = 12;  // the two blocks' first fields
struct BattleField {
  const char* name;
  u8 width;
};
// A result block's fields in stream order: miss ... bit, then the added effect's four
// (proc_...) and the reaction's four (react_...), each group behind its flag bit.
const BattleField* battleResultFields();
struct BattleResult {
  std::array<u32, kBattleResultFields> v{};
  bool proc = false;   // the added-effect block follows (else its fields are not sent)
  bool react = false;  // the reaction block follows
};
struct BattleTarget {
  u32 uid = 0;
  int resultSum = -1;  // the count sent; -1: the number of results given
  std::vector<BattleResult> results;
};
struct Battle {
  u8 first = 0;  // byte 4, not read by the client
  u32 caster = 0;
  int trgSum = -1;  // the count sent; -1: the number of targets given
  u32 info = 0, cmdNo = 0, cmdArg = 0;
  std::vector<BattleTarget> targets;
  std::size_t truncate = 0;  // the record cut to this many bytes (header included); 0: whole
};
// The record (header included, SendCnt 0), or empty with `why` (a count or the bits past a
// sub-packet of 260 bytes, a cut not shorter than the record or not a whole word).
std::vector<u8> packBattle(const Battle& b, std::string* why);

}  // namespace peers::zone
