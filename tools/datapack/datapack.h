// Writers for the file formats the client reads. Tests build their fixtures with these,
// and the tools build the sample installation.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace datapack {

// ---- PEX compressed pictures ---------------------------------------------------------
//
// Header: "PEX" and a zero byte, u32 decoded length (little-endian), 8 zero bytes; then a
// bit stream, bits taken from each byte least significant first, a field of n bits
// assembled least significant bit first. Items: flag 0 + 8 bits = one literal byte;
// flag 1 + 12-bit position p + 4-bit length l = copy l + 2 bytes starting 4096 - p bytes
// back in a 4096-byte window that starts as zeros. See docs/platform-files.md.

std::vector<std::uint8_t> pexCompress(const std::vector<std::uint8_t>& data);

// The fatal file-error screen's pictures, drawn procedurally (no text): a 16-entry
// palette (R, G, B, alpha bytes per word) and 4-bit pixels, two a byte, low nibble first.
struct ErrorPicture {
  std::array<std::uint32_t, 16> palette{};
  int rowBytes = 0;
  int rows = 0;
  std::vector<std::uint8_t> pixels;  // rows * rowBytes bytes, uncompressed
};
// A disc with a crossed-out mark: 576 x 128 pixels (288 bytes a row).
ErrorPicture ioErrorPicture();
// A warning triangle: 512 x 128 pixels (256 bytes a row).
ErrorPicture fatalErrorPicture();
// Ten seven-segment digit glyphs, 16 x 48 pixels each (8 bytes a row), palette with alpha.
ErrorPicture errorNumberGlyphs();

// ---- the peers' accounts file (docs/peers.md) ---------------------------------------------
//
// Identifiers are written as their check: SHA-256 over the salt and the identifier's bytes.

struct AccountsFile {
  struct Handle {
    int number = 0;
    std::string name;
    std::uint64_t id = 0;
    int open = 0, face = 0;
    std::string memo;
  };
  struct Character {
    int index = 0;
    std::string name;
    int contentsClass = 1, world = 0, id = 0;
    std::uint64_t userId = 0;
    int handle = -1;  // -1: not attached
  };
  struct Friend {
    int number = 0;
    std::uint64_t userId = 0;
    int handle = 0;
    std::string name;
    std::uint64_t handleId = 0;
    int level = 0;
    bool temporary = false;
  };
  struct Message {
    std::uint64_t from = 0;
    int fromHandle = 0;
    std::string fromName;
    int toHandle = 0;
    int type = 1;
    std::string title, body;
    bool noReply = false;
    std::vector<std::uint8_t> data;  // written as hex digits
  };
  // A character of the lobby (the lobby peer's list entry); `userId`, `world` and `id` match
  // a platform character's `userId`, `world` and `id` when the two are the same character.
  struct LobbyCharacter {
    std::string name;
    std::uint32_t userId = 0;
    int world = 0, id = 0, status = 0, renamef = 0;
    int gm = 0;  // 1: a game master's character (the lobby lets it move worlds)
    // The character-make record: model (race and gender), jobs, face, home nation, hair,
    // body size, zone, main job level and the eight graphic ids; the rest is zeros.
    int model = 0, job = 0, supportJob = 0, face = 0, town = 0, hair = 0, size = 0, zone = 0, level = 0;
    std::array<std::uint16_t, 8> gear{};
  };
  struct Account {
    std::string name;
    std::string identifier;                 // written only as its check
    std::array<std::uint8_t, 16> salt{};    // the check's salt
    std::uint64_t userId = 0;
    int userIndex = 0;
    int activeHandle = -1, activeCharacter = -1, onlineMessage = 0, open = 0, friendMode = 0, contents = 1;
    bool online = false;  // playing elsewhere: its friends see it online without a client
    std::vector<Handle> handles;
    std::vector<Character> characters;
    std::vector<Friend> friends, blacks;
    std::vector<Message> messages;
    int mails = 0;
    std::string lobbyPassword;          // the lobby's log-in without the platform; empty: none
    std::uint32_t lobbyExpansions = 1;  // the expansion bits the lobby's key reply carries
    int lobbySlots = 0;  // free character slots the lobby lists after the characters
    std::vector<LobbyCharacter> lobbyCharacters;
  };
  // A mailbox of the mail peer, its password as text, its messages' files (relative to the
  // accounts file's directory).
  struct Mailbox {
    std::string user, password;
    bool apop = false, cram = false;
    std::vector<std::string> files;
  };
  // The search server's players and auctions (docs/peers.md, "Search records").
  struct SearchCharacter {
    std::string name;
    int world = 0, id = 0, zone = 0, home = 0, job = 1, level = 1, race = 1, status = 0;
    std::uint32_t party = 0, commentType = 0;
    std::string comment;
  };
  struct AuctionItem {
    int market = 0, category = 0, item = 0, count = 0, stack = 0;
  };
  struct AuctionSale {
    int market = 0, item = 0;
    std::uint32_t price = 0, time = 0;
    std::string seller, buyer;
    bool stack = false;  // a sale of a stack (the stacks' price history)
  };
  std::vector<std::pair<int, std::string>> worlds;
  std::vector<SearchCharacter> searchCharacters;
  struct Population {
    int count = 0, world = 0, firstId = 1000, zone = 0;
  };
  std::vector<Population> populations;
  std::vector<AuctionItem> auctionItems;
  std::vector<AuctionSale> auctionSales;
  std::vector<Account> accounts;
  std::vector<Mailbox> mailboxes;
  // The mail peer's origin-token constants (the client's settings mail-origin-k1, -k2).
  bool hasMailOrigin = false;
  std::uint32_t mailOriginK1 = 0, mailOriginK2 = 0;
};
std::string accountsText(const AccountsFile& file);
std::array<std::uint8_t, 32> sha256(const std::vector<std::uint8_t>& data);

// ---- the platform's profile database files (docs/platform-online.md) -------------------------

struct ProfileTable {
  struct Column {
    std::string name;
    int type = 2;  // 1 integer, 2 text, 3 bytes
    std::uint32_t offset = 0, size = 0;
  };
  std::string name = "prof_obl";
  std::uint32_t recordSize = 288;
  // Default: the columns of the platform's "prof_obl" table.
  std::vector<Column> columns = {{"z_hid", 1, 0, 8}, {"z_name", 2, 8, 16}, {"z_memo", 2, 24, 256}, {"z_date", 1, 280, 4}};
};
std::vector<std::uint8_t> profileTableFile(const ProfileTable& table);  // ".pib"

struct ProfileForm {
  std::string table = "prof_obl";
  std::string bodyColumn = "z_memo";
  std::string fromColumn = "z_name";
  std::string fromFormat = "%s";
};
// ".pfb": the form enciphered with the library's file cipher under the 8-byte key.
std::vector<std::uint8_t> profileFormFile(const ProfileForm& form, const std::array<std::uint8_t, 8>& key);

// ---- the network configuration "netconfig" and the hosts files (docs/network.md) -------------
//
// "netconfig": one "Key<separator>Value" line a field that is set, in the key table's order,
// then one "ExRoute" line a route. Values are written as given (the reader cuts a value at its
// first blank and after 63 characters). A hosts file: one "address<TAB>name" line a pair.

struct NetconfigFields {
  std::string clientName, domainName, primaryDns, secondaryDns, gateway;
  std::string clientIp, clientMask, clientBcast;
  std::string dialUp, tonePulse, authId, authPassword;
  std::string useHostsFile, useDns, useDhcp;  // "ON", "OFF" or empty (not written)
  std::string interfaceKind;                   // "ETHER", "PPP" or empty (not written)
  std::string hostsCommon, hostsLocal;
  std::vector<std::string> exRoutes;
  std::string separator = " ";       // between key and value: " ", " : ", "\t:" ...
  std::string lineEnd = "\n";        // "\r\n" for a file from another system
  std::string comment = "netconfig";  // the first line, after "# "; empty: none
};
std::string netconfigText(const NetconfigFields& fields);

struct HostsEntry {
  std::string name;
  std::string address;  // dotted
};
std::string hostsText(const std::vector<HostsEntry>& hosts, const std::string& comment = "hosts");

}  // namespace datapack
