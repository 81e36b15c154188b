// The lobby peer: the server side of the lobby protocol (docs/lobby-protocol.md, "Server").
// It signs a client in (with the platform's authentication code, or an account and its lobby
// password), lists the account's characters and the worlds, creates, renames, moves and
// deletes characters in its own copy of the accounts, and hands the selected character over to
// the zone server, registering the zone log-in key in the host's session registry.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "peers/common/accounts.h"
#include "peers/common/peer_host.h"

namespace peers {

// Commands: the client's requests and the server's replies.
enum LobbyCommand : u32 {
  kLbLogin = 38,          // lpkt_lobby_login3
  kLbGetCharacters = 31,  // lpkt_get_chr2
  kLbWorldList = 36,      // lpkt_query_world_list
  kLbSelect = 7,          // lpkt_select_chr
  kLbRename = 40,         // lpkt_renamechr
  kLbMove = 43,           // lpkt_movegmchr
  kLbDelete = 20,         // lpkt_deletechr
  kLbCreatePre = 34,      // lpkt_makechr_pre
  kLbCreate = 33,         // lpkt_makechr2
  kLbKeyReply = 5,        // lpkt_key
  kLbCharactersReply = 32,  // lpkt_chr_info2
  kLbWorldsReply = 35,    // lpkt_world_list
  kLbNextLoginReply = 11,  // lpkt_next_login
  kLbAck = 3,
  kLbErrorReply = 4,      // lpkt_tzvm_ng
};

inline constexpr u32 kLbHeaderSize = 28;
inline constexpr u32 kLbPacketMax = 4032;
inline constexpr u32 kLbEntrySize = 140;  // lpkt_chr_info_sub2
inline constexpr u32 kLbWorldSize = 20;   // lpkt_world_name
inline constexpr u32 kLbMakeSize = 96;    // TC_OPERATION_MAKE

// The codes of the peer's error replies.
enum LobbyError : u32 {
  kLbBadDigest = 301,        // a password field that is not the digest under the peer's key
  kLbRefusedLogin = 302,     // unknown account or authentication code, or no lobby password
  kLbOutOfOrder = 303,       // a request before the log-in, a second log-in, a create without its create-pre
  kLbNoSuchCharacter = 304,  // the ids name no character of the account
  kLbNoRename = 305,         // the character's renamef is 0
  kLbBadName = 313,          // a name of 0 or more than 15 bytes
  kLbNameTaken = 316,        // the name is in use in that world
  kLbNoSuchWorld = 322,      // the world is not one of the file's
  kLbNoRoom = 324,           // the account has 16 characters already
  kLbDisabled = 340,         // a deletion of a disabled character (status 2)
  kLbNotGameMaster = 341,    // a world move of a character the accounts file does not mark gm=1
};

// The request's name, as faults and the transcript write it ("login", "get-characters", ...);
// empty for a command that is no request.
std::string lobbyRequestName(u32 command);
// Why a fault cannot apply to the lobby's requests (an unknown kind, an action that has no
// meaning there); empty when it can.
std::string lobbyFaultProblem(const Fault& f);

// Where reply 11 sends the client: the zone server and the search server.
struct LobbyHandOver {
  std::array<u8, 4> zoneAddress{127, 0, 0, 1};  // octets, first first
  u16 zonePort = 54100;
  std::array<u8, 4> searchAddress{127, 0, 0, 1};
  u16 searchPort = 54002;
};

class LobbyPeer : public StreamService {
 public:
  // `accounts` is the peer's own copy: creations, renames, moves and deletions change it.
  // Faults of other peers are ignored.
  LobbyPeer(PeerHost& host, Accounts accounts, std::vector<Fault> faults = {});
  ~LobbyPeer() override;

  // Call before the host starts.
  void setHandOver(const LobbyHandOver& h);

  // The account's lobby characters as the peer holds them now (any thread); nothing for an
  // unknown account.
  std::optional<std::vector<LobbyCharacter>> characters(const std::string& account) const;

  void onOpen(Connection& c) override;
  void onData(Connection& c, const u8* data, std::size_t size) override;
  void onClose(Connection& c) override;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace peers
