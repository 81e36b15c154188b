// The platform peer: sign-in, the profile lists, status, id look-up, messages and the profile
// database's left messages, over the platform protocol (docs/platform-protocol.md).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "peers/common/accounts.h"
#include "peers/common/peer_host.h"

namespace peers {

// Frame kinds.
enum PlatformKind : u32 {
  kPfSignIn = 1,
  kPfLoadHandles = 2,
  kPfLoadStatus = 3,
  kPfLoadCharacters = 4,
  kPfLoadFriends = 5,
  kPfStoreHandles = 6,
  kPfStoreCharacters = 7,
  kPfStoreFriends = 8,
  kPfChangeStatus = 9,
  kPfSearchId = 10,
  kPfMessageSend = 11,
  kPfMessageList = 12,
  kPfMessageReceive = 13,
  kPfMessageDelete = 14,
  kPfDbSearch = 15,
  kPfSignOut = 16,
  kPfNoticeMessage = 0x100,
  kPfNoticeMail = 0x101,
};

inline constexpr u32 kPfHeadSize = 16;
// The status a `transient:N` fault answers: the server is busy, the request may be made again.
inline constexpr s32 kPfTransientStatus = -5409;
inline constexpr u32 kPfFrameMax = 65536;
inline constexpr u32 kPfHandleRecord = 40;
inline constexpr u32 kPfCharacterRecord = 40;
inline constexpr u32 kPfStatusRecord = 24;
inline constexpr u32 kPfFriendRecord = 176;
inline constexpr u32 kPfMessageHeader = 72;
inline constexpr u32 kPfMemoRecord = 288;

// Statuses the peer answers with.
enum : s32 {
  kPfUnknownRequest = -5300,
  kPfNotSignedIn = -5301,
  kPfBadRequest = -5304,
  kPfRefused = -5313,        // unknown account or wrong identifier
  kPfNoSuchUser = -5323,     // no such character or user
  kPfNoLeftMessage = -5324,
  kPfNoSuchMessage = -5326,
  kPfNotAccepted = -5343,    // the receiver takes no messages from the sender
  kPfNoHandleName = -7186,
};

// The frame kind's name as faults and the transcript write it ("signin", "load-handles", ...).
std::string platformKindName(u32 kind);

class PlatformPeer : public StreamService {
 public:
  // `accounts` is the peer's own copy: stores change it.
  PlatformPeer(PeerHost& host, Accounts accounts, std::vector<Fault> faults = {});
  ~PlatformPeer() override;

  void onOpen(Connection& c) override;
  void onData(Connection& c, const u8* data, std::size_t size) override;
  void onClose(Connection& c) override;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace peers
