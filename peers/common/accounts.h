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
  bool noReply = false;            // the sender forbids replies
  std::vector<std::uint8_t> data;  // the data after the body (a knock's picture), at most 16 KiB
  int line = 0;
};

// A character of the lobby: the entry the lobby peer lists, selects, creates, renames, moves and
// deletes. `userId`, `world` and `id` are the ids a platform `character` record names
// (ContentsUserId, world and id of ContentsUserSubId), so the two correspond when they agree.
struct LobbyCharacter {
  std::string name;                     // 1-15 bytes, Shift-JIS
  std::uint32_t userId = 0;             // the content id (tzvm_id); unique in the file
  int world = 0;                        // the world (a `world` record)
  int id = 0;                           // the id within the world (tzvm_id_world, 0-65535)
  int status = 0;                       // 0-65535, reported as it stands
  int renamef = 0;                      // 0-65535; not 0: one rename is allowed
  int gm = 0;                           // 1: a game master's character (it may move worlds)
  std::array<std::uint8_t, 96> make{};  // the character-make record, as on the wire
  int line = 0;
};

struct AccountStatus {
  int handle = -1, character = -1;
  int onlineMessage = 0, open = 0, friendMode = 0;
  int contentsClass = 1;
  bool online = false;  // plays from elsewhere: online to its friends without a client signed in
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
  // The lobby: the password a client without the platform signs in with (kept as text: the
  // lobby's challenge digest is computed over it), the expansion bits its key reply carries,
  // and the characters (at most 16, the lobby list's size).
  std::string lobbyPassword;  // empty: no log-in without the platform
  std::uint32_t lobbyExpansions = 1;
  // Free character slots the lobby lists after the characters (name " ", status 1); a creation
  // takes one.
  int lobbySlots = 0;
  std::vector<LobbyCharacter> lobbyCharacters;
  int line = 0;  // where it starts in the file
};

struct World {
  int id = 0;
  std::string name;
};

// A mailbox of the mail peer: POP3 log-in and SMTP delivery by its user name. The password is
// kept as text: APOP and CRAM-MD5 digests are computed over it.
struct Mailbox {
  std::string user;              // 1-63 bytes, unique
  std::string password;          // 1-63 bytes
  bool apop = false;             // may sign in with APOP
  bool cram = false;             // may authenticate to SMTP with CRAM-MD5
  std::vector<std::string> files;  // its messages at the start (mailbox-message records)
  int line = 0;
};

// The search server's players: a character online on a world with the fields its result rows
// show, and generated crowds of them (docs/peers.md, "Search records").
struct SearchCharacter {
  std::string name;  // 1-15 ASCII bytes
  int world = 0, id = 0;
  int zone = 0, home = 0, job = 0, level = 0, subJob = 0, subLevel = 0, race = 1;
  int status = 0, rank = 0;
  std::uint32_t party = 0, chatGroup = 0, globalId = 0;
  std::uint32_t alliance = 0;  // the alliance the character's party is in
  std::uint32_t commentType = 0;
  std::string comment;  // at most 127 bytes
  int line = 0;
};
struct SearchPopulation {
  int world = 0, count = 0, firstId = 0, zone = 0;
  int line = 0;
};
struct AuctionItem {
  int market = 0, category = 0, item = 0, count = 0, stack = 0;
};
struct AuctionSale {
  int market = 0, item = 0;
  bool stack = false;
  std::uint32_t price = 0, time = 0;
  std::string seller, buyer;
};

struct Accounts {
  std::vector<SearchCharacter> searchCharacters;
  std::vector<SearchPopulation> searchPopulations;
  std::vector<AuctionItem> auctionItems;
  std::vector<AuctionSale> auctionSales;
  std::vector<Account> accounts;
  std::vector<World> worlds;
  std::vector<Mailbox> mailboxes;
  // The SMTP origin token's constants (the client's developer settings mail-origin-k1, -k2).
  bool hasMailOrigin = false;
  std::uint32_t mailOriginK1 = 0, mailOriginK2 = 0;
  const Mailbox* mailbox(const std::string& user) const;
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
