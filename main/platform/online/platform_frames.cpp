/*
 * Splits the received byte stream into frames, decodes a frame's fields into the library's
 * records, and encodes records and frames the other way. nextFrame takes one frame at a time off
 * the front of the caller's buffer. The read functions then walk its field bytes through a
 * bounds-checked cursor and report through their result whether the bytes sufficed. The write
 * functions append fields to a vector, which frame puts behind a head. No state is kept between
 * calls, and since the layout exists only as the order of reads and writes, a reader and its
 * writer must change together.
 */
#include "main/platform/online/platform_frames.h"

#include <cstring>

#include "console/bytes/bytes.h"

namespace pf {

namespace {

// Handle and user ids are 44 bits wide; the mask drops the upper 20 bits of the 64-bit field that
// carries them.
constexpr u64 kId44 = (u64{1} << 44) - 1;

// A cursor over one run of field bytes. When a field does not fit, the copying calls leave both
// the destination and the position alone, so callers can read a whole record and test ok once
// afterwards.
struct In : le::Reader {
  using le::Reader::Reader;
  // A name field: copied whole, then cut at its last byte so it always ends within the field.
  void name(char* out, std::size_t field) {
    if (!need(field)) return;
    std::memcpy(out, p + at, field);
    out[field - 1] = 0;
    at += field;
  }
  void bytes(u8* out, std::size_t k) {
    if (!need(k)) return;
    std::memcpy(out, p + at, k);
    at += k;
  }
  void skip(std::size_t k) {
    if (need(k)) at += k;
  }
};

// These append with no alignment, so the zero bytes the writers add by hand are part of the layout
// and pair with the reads whose results are thrown away.
void b(std::vector<u8>& o, u8 v) { o.push_back(v); }
void h(std::vector<u8>& o, u16 v) { le::append16(o, v); }
void w(std::vector<u8>& o, u32 v) { le::append32(o, v); }
void d(std::vector<u8>& o, u64 v) { le::append64(o, v); }
// Writes exactly `field` bytes with at least one closing zero: in a field of 16, a 3-letter name
// gives 3 bytes and 13 zeros, and a 20-letter name is cut to 15 and one zero.
void name(std::vector<u8>& o, const char* s, std::size_t field) {
  std::size_t len = 0;
  while (len + 1 < field && s[len]) ++len;
  o.insert(o.end(), s, s + len);
  o.insert(o.end(), field - len, 0);
}

// The range test relies on the request kinds being numbered without gaps from kSignIn to kSignOut.
// A kind outside it must be added here, or nextFrame refuses its frames.
bool knownKind(u32 kind) { return (kind >= kSignIn && kind <= kSignOut) || kind == kNoticeMessage || kind == kNoticeMail; }

// Decodes one friend or black-list record. The characters' names are not carried, so they stay
// empty from the clearing, and Num is left 0 for readFriends to fill in.
void readFriend(In& in, kvOblFriend* f) {
  std::memset(f, 0, sizeof *f);
  f->OblId = in.get64();
  u8 flags = in.get8();
  f->Level = in.get8() & 7;
  f->Status = in.get8() & 7;
  f->ActiveCharacterIndex = in.get8() & 63;
  f->ActiveContentsClass = in.get16();
  in.get16();  // the entry number: the place in the list says it
  f->bTemporary = (flags & 2) ? 1 : 0;
  f->bIsActiveCharacterExist = (flags & 4) ? 1 : 0;
  f->HandleNamePrimitive.bValid = in.get8() & 1;
  f->HandleNamePrimitive.Num = in.get8() & 63;
  in.get16();
  in.get32();
  f->HandleNamePrimitive.Id = in.get64() & kId44;
  in.name(f->HandleNamePrimitive.Name, 16);
  for (auto& c : f->CharacterPrimitive) {
    c.bValid = in.get8() & 1;
    in.get8();
    c.ContentsClass = in.get16();
    c.ContentsUserSubId = in.get32();
    c.ContentsUserId = in.get64();
  }
  // Validity is sent twice, in bit 0 of the flags and in a byte of its own; the entry counts as
  // valid only when both are set.
  if (!(flags & 1)) f->HandleNamePrimitive.bValid = 0;
}

// `number` is the entry's place in its table, given by the caller; the record's own Num is not
// sent.
void writeFriend(std::vector<u8>& o, const kvOblFriend& f, u16 number) {
  d(o, f.OblId);
  b(o, static_cast<u8>((f.HandleNamePrimitive.bValid ? 1 : 0) | (f.bTemporary ? 2 : 0) |
                       (f.bIsActiveCharacterExist ? 4 : 0)));
  b(o, static_cast<u8>(f.Level));
  b(o, static_cast<u8>(f.Status));
  b(o, static_cast<u8>(f.ActiveCharacterIndex));
  h(o, f.ActiveContentsClass);
  h(o, number);
  b(o, f.HandleNamePrimitive.bValid ? 1 : 0);
  b(o, static_cast<u8>(f.HandleNamePrimitive.Num));
  h(o, 0);
  w(o, 0);
  d(o, f.HandleNamePrimitive.Id);
  name(o, f.HandleNamePrimitive.Name, 16);
  for (auto& c : f.CharacterPrimitive) {
    b(o, c.bValid ? 1 : 0);
    b(o, 0);
    h(o, c.ContentsClass);
    w(o, c.ContentsUserSubId);
    d(o, c.ContentsUserId);
  }
}

}  // namespace

// Call it repeatedly until it stops returning Split::frame, since one receive may hold several
// frames. On `need` and `bad` the buffer is left as it was, so a bad head gives the same answer
// again until the caller drops the data.
Split nextFrame(std::vector<u8>& buffer, Frame* out, std::string* why) {
  if (buffer.size() < 8) return Split::need;
  In in{buffer.data(), buffer.size()};
  u32 length = in.get32();
  u32 kind = in.get32();
  // The length counts the head too. Length and kind are judged from the first 8 bytes, before the
  // rest has arrived, so a senseless length is refused at once instead of being waited for.
  if (length < kHeadSize || length > kFrameMax) {
    *why = "a frame of " + std::to_string(length) + " bytes";
    return Split::bad;
  }
  if (!knownKind(kind)) {
    *why = "a frame of kind " + std::to_string(kind);
    return Split::bad;
  }
  if (buffer.size() < length) return Split::need;
  out->kind = kind;
  out->ticket = in.get32();
  out->status = static_cast<s32>(in.get32());
  // The fields must be copied out before the erase, which shifts the bytes that `in` points at.
  out->fields.assign(buffer.begin() + kHeadSize, buffer.begin() + length);
  buffer.erase(buffer.begin(), buffer.begin() + length);
  return Split::frame;
}

// The four words here are the ones nextFrame reads back: whole length, kind, ticket and status,
// the last being 0 in frames built here.
std::vector<u8> frame(u32 kind, u32 ticket, const std::vector<u8>& fields) {
  std::vector<u8> o;
  o.reserve(kHeadSize + fields.size());
  w(o, static_cast<u32>(kHeadSize + fields.size()));
  w(o, kind);
  w(o, ticket);
  w(o, 0);
  o.insert(o.end(), fields.begin(), fields.end());
  return o;
}

// `out` is filled in even when the result is false, so it may be used only after true. A user
// index outside 0-99 fails the answer.
bool readSignIn(const u8* p, std::size_t n, SignInAnswer* out) {
  In in{p, n};
  out->userId = in.get64() & kId44;
  out->userIndex = static_cast<s32>(in.get32());
  out->udpPort = in.get16();
  out->gameIndex = static_cast<s16>(in.get16());
  in.bytes(out->random, 16);
  in.bytes(out->authCode, 52);
  return in.ok && out->userIndex >= 0 && out->userIndex <= 99;
}

// The table is cleared first, and each record lands in the slot its own number names, so gaps stay
// invalid and the later of two equal numbers wins. At most 64 records are read.
bool readHandles(const u8* p, std::size_t n, kvOblHandleName out[64]) {
  In in{p, n};
  u32 count = in.get32();
  if (count > 64) count = 64;
  std::memset(out, 0, sizeof(kvOblHandleName) * 64);
  for (u32 i = 0; i < count && in.ok; ++i) {
    kvOblHandleName hn{};
    u8 flags = in.get8();
    u8 number = in.get8();
    hn.OpenLevel = in.get8() & 3;
    in.get8();
    hn.FaceIcon = in.get16();
    in.get16();
    hn.Primitive.Id = in.get64() & kId44;
    in.name(hn.Primitive.Name, 16);
    for (auto& c : hn.CharacterIndexArray) {
      // Bit 0 is the valid flag and bits 1-6 the index: a byte of 11 means valid, character 5.
      u8 v = in.get8();
      c.bValid = v & 1;
      c.Num = (v >> 1) & 63;
    }
    if (!in.ok || !(flags & 1) || number >= 64) continue;  // a slot outside the table is dropped
    hn.Primitive.bValid = 1;
    hn.Primitive.Num = number;
    out[number] = hn;
  }
  return in.ok;
}

bool readCharacters(const u8* p, std::size_t n, kvOblCharacter out[64]) {
  In in{p, n};
  u32 count = in.get32();
  if (count > 64) count = 64;
  std::memset(out, 0, sizeof(kvOblCharacter) * 64);
  for (u32 i = 0; i < count && in.ok; ++i) {
    kvOblCharacter c{};
    u8 flags = in.get8();
    c.HandleNumber = in.get8() & 63;
    c.PlaceIndex = in.get8() & 7;
    u8 index = in.get8();
    c.Primitive.ContentsClass = in.get16();
    in.get16();
    c.Primitive.ContentsUserSubId = in.get32();
    in.get32();
    c.Primitive.ContentsUserId = in.get64();
    in.name(c.Primitive.Name, 16);
    // Tested only after the whole record is read, so that dropping one leaves the cursor at the
    // start of the next.
    if (!in.ok || !(flags & 1) || index >= 64) continue;
    c.Primitive.bValid = 1;
    c.bAttached = (flags & 2) ? 1 : 0;
    out[index] = c;
  }
  return in.ok;
}

// The friends come first, then the black list, each with its own count. Both tables are cleared
// before anything is read, so a false result still loses their old contents.
bool readFriends(const u8* p, std::size_t n, kvOblFriend friends[200], kvOblFriend blacks[100]) {
  In in{p, n};
  std::memset(friends, 0, sizeof(kvOblFriend) * 200);
  std::memset(blacks, 0, sizeof(kvOblFriend) * 100);
  for (int list = 0; list < 2 && in.ok; ++list) {
    const u32 size = list == 0 ? 200 : 100;
    kvOblFriend* table = list == 0 ? friends : blacks;
    u32 count = in.get32();
    if (count > size) count = size;
    for (u32 i = 0; i < count && in.ok; ++i) {
      std::size_t at = in.at;
      u16 number = 0;
      // readFriend discards the entry number, so it is picked up here first: it lies at 14, after
      // the 8-byte id, four single bytes and the 2-byte class.
      if (in.need(kFriendRecord)) number = le::load16(p + at + 14);
      kvOblFriend f;
      readFriend(in, &f);
      if (!in.ok || number >= size) continue;
      // Set after readFriend, which clears the record. The 8 bits of Num hold the highest place,
      // 199.
      f.Num = number;
      table[number] = f;
    }
  }
  return in.ok;
}

// A handle or character of -1 is accepted beside 0-63. `out` is overwritten even when a range test
// fails.
bool readStatus(const u8* p, std::size_t n, Status* out) {
  In in{p, n};
  out->handle = static_cast<s32>(in.get32());
  out->character = static_cast<s32>(in.get32());
  out->onlineMessage = static_cast<s32>(in.get32());
  out->open = static_cast<s32>(in.get32());
  out->friendMode = static_cast<s32>(in.get32());
  out->contentsClass = in.get16();
  in.get16();
  return in.ok && out->handle >= -1 && out->handle < 64 && out->character >= -1 && out->character < 64 &&
         out->onlineMessage >= 0 && out->onlineMessage <= 1 && out->open >= 0 && out->open <= 4 &&
         out->contentsClass < 1024;
}

// Decoded into a local record, so `out` is untouched when the bytes run short.
bool readHeader(const u8* p, std::size_t n, kvOblMessageHeader* out) {
  In in{p, n};
  kvOblMessageHeader hd;
  std::memset(&hd, 0, sizeof hd);
  hd.SenderOblId = in.get64();
  hd.ReceiverOblId = in.get64();
  in.name(hd.SenderName, 16);
  hd.MessageId = in.get64();
  hd.Length = static_cast<s32>(in.get32());
  hd.SenderHandleNumber = in.get8();
  hd.ReceiverHandleNumber = in.get8();
  // From the low end: 7 bits of DataType, 5 of Type, 2 of Code, then the online and valid bits.
  // 0x8085 gives DataType 5, Type 1, Code 0, not online, valid.
  u16 bits = in.get16();
  hd.DataType = bits & 127;
  hd.Type = (bits >> 7) & 31;
  hd.Code = (bits >> 12) & 3;
  hd.bIsOnline = (bits >> 14) & 1;
  hd.bValid = (bits >> 15) & 1;
  in.name(hd.SummaryOfTitle, 16);
  hd.ContentsId = in.get16();
  hd.Language = in.get8();
  u8 flags = in.get8();
  hd.bTitleSummaryOverFlow = flags & 1;
  hd.bDoNotReply = (flags >> 1) & 1;
  hd.bNavigatorLock = (flags >> 2) & 1;
  hd.Reserved = in.get32();
  if (!in.ok) return false;
  *out = hd;
  return true;
}

// All headers are decoded before the first is copied out, so a failure changes neither `out` nor
// `count`.
bool readHeaders(const u8* p, std::size_t n, kvOblMessageHeader* out, int max, int* count) {
  In in{p, n};
  u32 total = in.get32();
  if (!in.ok) return false;
  u32 keep = total > 16 ? 16 : total;
  // Keeps the smallest of the sent total, 16 and `max`, with a negative `max` taken as 0: a total
  // of 20 with room for 10 gives 10, with room for 32 gives 16.
  if (keep > static_cast<u32>(max < 0 ? 0 : max)) keep = static_cast<u32>(max < 0 ? 0 : max);
  std::vector<kvOblMessageHeader> got(keep);
  for (u32 i = 0; i < keep; ++i)
    if (!readHeader(p + in.at + kHeaderRecord * i, n - in.at > kHeaderRecord * i ? n - in.at - kHeaderRecord * i : 0,
                    &got[i]))
      return false;
  for (u32 i = 0; i < keep; ++i) out[i] = got[i];
  *count = static_cast<int>(keep);
  return true;
}

// A header's text fields go as they are, every byte: headers are compared whole.
void verbatim(std::vector<u8>& o, const char* field) {
  // Copies 15 bytes whatever they hold, including those after a terminator, so the source must be
  // a full 16-byte field. The forced last zero matches the cut the reader makes.
  o.insert(o.end(), field, field + 15);
  o.push_back(0);
}

void writeHeader(std::vector<u8>& o, const kvOblMessageHeader& hd) {
  d(o, hd.SenderOblId);
  d(o, hd.ReceiverOblId);
  verbatim(o, hd.SenderName);
  d(o, hd.MessageId);
  w(o, static_cast<u32>(hd.Length));
  b(o, hd.SenderHandleNumber);
  b(o, hd.ReceiverHandleNumber);
  // Packed by shifts rather than copied from memory, so the sent layout does not depend on how
  // bit-fields are stored.
  h(o, static_cast<u16>(hd.DataType | hd.Type << 7 | hd.Code << 12 | hd.bIsOnline << 14 | hd.bValid << 15));
  verbatim(o, hd.SummaryOfTitle);
  h(o, hd.ContentsId);
  b(o, hd.Language);
  b(o, static_cast<u8>(hd.bTitleSummaryOverFlow | hd.bDoNotReply << 1 | hd.bNavigatorLock << 2));
  w(o, hd.Reserved);
}

// The count goes ahead of the records, so the table is walked twice, and both passes must use the
// same validity test. The number sent is the slot, not Primitive.Num.
void writeHandles(std::vector<u8>& o, const kvOblHandleName list[64]) {
  u32 count = 0;
  for (int i = 0; i < 64; ++i) count += list[i].Primitive.bValid ? 1 : 0;
  w(o, count);
  for (int i = 0; i < 64; ++i) {
    const kvOblHandleName& hn = list[i];
    if (!hn.Primitive.bValid) continue;
    b(o, 1);
    b(o, static_cast<u8>(i));
    b(o, static_cast<u8>(hn.OpenLevel));
    b(o, 0);
    h(o, hn.FaceIcon);
    h(o, 0);
    d(o, hn.Primitive.Id);
    name(o, hn.Primitive.Name, 16);
    for (auto& c : hn.CharacterIndexArray) b(o, static_cast<u8>(c.bValid | c.Num << 1));
  }
}

// As with the handles, the array position is what identifies a character to the reader.
void writeCharacters(std::vector<u8>& o, const kvOblCharacter list[64]) {
  u32 count = 0;
  for (int i = 0; i < 64; ++i) count += list[i].Primitive.bValid ? 1 : 0;
  w(o, count);
  for (int i = 0; i < 64; ++i) {
    const kvOblCharacter& c = list[i];
    if (!c.Primitive.bValid) continue;
    b(o, static_cast<u8>(1 | (c.bAttached ? 2 : 0)));
    b(o, static_cast<u8>(c.HandleNumber));
    b(o, static_cast<u8>(c.PlaceIndex));
    b(o, static_cast<u8>(i));
    h(o, c.Primitive.ContentsClass);
    h(o, 0);
    w(o, c.Primitive.ContentsUserSubId);
    w(o, 0);
    d(o, c.Primitive.ContentsUserId);
    name(o, c.Primitive.Name, 16);
  }
}

// Both lists are written even when empty, as a count of 0, because readFriends expects two counts.
void writeFriends(std::vector<u8>& o, const kvOblFriend friends[200], const kvOblFriend blacks[100]) {
  for (int list = 0; list < 2; ++list) {
    const int size = list == 0 ? 200 : 100;
    const kvOblFriend* table = list == 0 ? friends : blacks;
    u32 count = 0;
    for (int i = 0; i < size; ++i) count += table[i].HandleNamePrimitive.bValid ? 1 : 0;
    w(o, count);
    for (int i = 0; i < size; ++i)
      if (table[i].HandleNamePrimitive.bValid) writeFriend(o, table[i], static_cast<u16>(i));
  }
}

// The casts keep the bits, so -1 goes out as 0xFFFFFFFF and readStatus turns it back into -1.
void writeStatus(std::vector<u8>& o, const Status& s) {
  w(o, static_cast<u32>(s.handle));
  w(o, static_cast<u32>(s.character));
  w(o, static_cast<u32>(s.onlineMessage));
  w(o, static_cast<u32>(s.open));
  w(o, static_cast<u32>(s.friendMode));
  h(o, s.contentsClass);
  h(o, 0);
}

}  // namespace pf
