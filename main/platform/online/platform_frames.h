// The client's side of the platform protocol (docs/platform-protocol.md): frames split from
// what the platform server sent, and the records of each answer read into the library's own
// records with explicit little-endian accessors. Everything from the server is checked here:
// counts are clamped to their tables, slot numbers outside them are dropped, names end within
// their fields, and an answer whose fields do not fit its kind is refused.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "main/platform/online/online.h"

namespace pf {

enum Kind : u32 {
  kSignIn = 1,
  kLoadHandles = 2,
  kLoadStatus = 3,
  kLoadCharacters = 4,
  kLoadFriends = 5,
  kStoreHandles = 6,
  kStoreCharacters = 7,
  kStoreFriends = 8,
  kChangeStatus = 9,
  kSearchId = 10,
  kMessageSend = 11,
  kMessageList = 12,
  kMessageReceive = 13,
  kMessageDelete = 14,
  kDbSearch = 15,
  kSignOut = 16,
  kNoticeMessage = 0x100,
  kNoticeMail = 0x101,
};

constexpr u32 kHeadSize = 16;
constexpr u32 kFrameMax = 65536;
constexpr std::size_t kHandleRecord = 40, kCharacterRecord = 40, kStatusRecord = 24, kFriendRecord = 176,
                      kHeaderRecord = 72;

struct Frame {
  u32 kind = 0;
  u32 ticket = 0;
  s32 status = 0;
  std::vector<u8> fields;
};

enum class Split { frame, need, bad };
// Takes the first whole frame off `buffer`. `bad` (with the reason) for a length outside
// 16..65,536 or a kind the client does not know: the link must go.
Split nextFrame(std::vector<u8>& buffer, Frame* out, std::string* why);
std::vector<u8> frame(u32 kind, u32 ticket, const std::vector<u8>& fields);

struct Status {
  s32 handle = -1, character = -1, onlineMessage = 0, open = 0, friendMode = 0;
  u16 contentsClass = 0;
};

struct SignInAnswer {
  u64 userId = 0;
  s32 userIndex = 0;
  u16 udpPort = 0;
  s16 gameIndex = -1;
  u8 random[16] = {};
  u8 authCode[52] = {};
};

// Each false when the fields do not fit; the outputs are then unspecified (callers read into
// temporaries and keep them only on success).
bool readSignIn(const u8* p, std::size_t n, SignInAnswer* out);
bool readHandles(const u8* p, std::size_t n, kvOblHandleName out[64]);
bool readCharacters(const u8* p, std::size_t n, kvOblCharacter out[64]);
bool readFriends(const u8* p, std::size_t n, kvOblFriend friends[200], kvOblFriend blacks[100]);
bool readStatus(const u8* p, std::size_t n, Status* out);
bool readHeader(const u8* p, std::size_t n, kvOblMessageHeader* out);  // exactly 72 bytes read
// A list answer: at most `max` headers kept; `*count` set to how many.
bool readHeaders(const u8* p, std::size_t n, kvOblMessageHeader* out, int max, int* count);

void writeHeader(std::vector<u8>& out, const kvOblMessageHeader& h);
void writeHandles(std::vector<u8>& out, const kvOblHandleName list[64]);
void writeCharacters(std::vector<u8>& out, const kvOblCharacter list[64]);
void writeFriends(std::vector<u8>& out, const kvOblFriend friends[200], const kvOblFriend blacks[100]);
void writeStatus(std::vector<u8>& out, const Status& s);

}  // namespace pf
