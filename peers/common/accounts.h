// The accounts file the peers serve from: accounts with their identifiers (as salted digests),
// handle names, characters, friends, black lists, left messages, waiting messages and lobby
// characters, and the worlds. A text format of ours (docs/peers.md).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace peers {

struct AccountHandle {
  int number = 0;        // 0-63
  std::string name;      // at most 15 bytes, Shift-JIS
  std::uint64_t id = 0;  // 44 bits
  int openLevel = 0;     // 0-3
  int faceIcon = 0;      // 0-65535
  std::string memo;      // the left message friends can read (at most 255 bytes)
};

struct AccountCharacter {
  int index = 0;                // 0-63
  std::string name;             // at most 15 bytes
  int contentsClass = 1;        // 0-65535
  int world = 0;                // 0-65535
  int id = 0;                   // 0-65535
  std::uint64_t userId = 0;     // the contents' own id of the character
  int handle = -1;              // the handle name it is attached to, -1 none
  int line = 0;
};

struct AccountFriend {
  int number = 0;               // 0-199 (friends) or 0-99 (black list)
  std::uint64_t userId = 0;     // the friend's platform user id (44 bits)
  int handle = 0;               // the friend's handle-name number
  std::uint64_t handleId = 0;
  std::string name;             // the friend's handle name
  int level = 0;                // 0-7
  bool temporary = false;
};

struct AccountMessage {
  std::uint64_t from = 0;       // sender's user id
  int fromHandle = 0;
  std::string fromName;
  int toHandle = 0;
  int type = 1;                 // 0-31
  std::string title;
  std::string body;
  int line = 0;
};

struct AccountStatus {
  int handle = -1, character = -1;
  int onlineMessage = 0, open = 0, friendMode = 0;
  int contentsClass = 1;
};

struct Account {
  std::string name;                         // the account (at most 63 bytes)
  std::array<std::uint8_t, 16> salt{};      // identifier check: SHA-256(salt || identifier)
  std::array<std::uint8_t, 32> digest{};
  bool hasIdentifier = false;
  std::uint64_t userId = 0;
  int userIndex = 0;
  AccountStatus status;
  std::vector<AccountHandle> handles;
  std::vector<AccountCharacter> characters;
  std::vector<AccountFriend> friends;
  std::vector<AccountFriend> blacks;
  std::vector<AccountMessage> messages;
  int newMails = 0;  // platform mails the server holds: announced after each sign-in
  // Lobby characters: NAME=VALUE pairs the lobby peer reads.
  std::vector<std::map<std::string, std::string>> lobbyCharacters;
  int line = 0;  // where it starts in the file
};

struct World {
  int id = 0;
  std::string name;
};

struct Accounts {
  std::vector<Account> accounts;
  std::vector<World> worlds;
  const Account* find(const std::string& name) const;
  Account* find(const std::string& name);
  Account* findUser(std::uint64_t userId);
};

// Parses the file; nothing and "accounts line N: ..." on the first fault.
std::optional<Accounts> parseAccounts(const std::string& text, std::string* error);

// The identifier check: SHA-256 over the salt and the identifier's bytes.
std::array<std::uint8_t, 32> identifierDigest(const std::array<std::uint8_t, 16>& salt,
                                              const std::string& identifier);
bool identifierMatches(const Account& a, const std::string& identifier);

}  // namespace peers
