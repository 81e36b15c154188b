// The search server on loopback: query packets checked and decoded, answered from the accounts
// file's search records in packets of at most 1024 bytes, the next one after each keep-alive.
// The block coding is the peer's own (docs/search.md, docs/peers.md "The search peer").
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "peers/common/accounts.h"
#include "peers/common/peer_host.h"

namespace peers {

// A player query as the peer decoded it.
struct SearchQuery {
  u8 type = 0;
  std::vector<std::pair<u8, bool>> sort;  // category, descending
  bool hasName = false, exact = false;
  std::string name;
  std::vector<int> zones;
  int home = -1, job = -1, race = -1, levelLo = -1, levelHi = -1, rankLo = -1, rankHi = -1;
  int status = 0;
  bool hasChatGroup = false, friends = false, hasMsgType = false;
  u32 chatGroup = 0, msgType = 0;
  std::vector<u16> ids;  // friend ids or the id query's ids
};

// Decodes a query block (its length byte first) and, with the friend marker, the friend tail
// behind it. Nothing and `why` for a block that does not read.
std::optional<SearchQuery> decodeSearchQuery(const u8* data, std::size_t size, std::string* why);
// The reply block of one character (anonymous ones without job, race and home).
std::vector<u8> encodeSearchResult(const SearchCharacter& c, bool repeatCategory = false);

class SearchPeer : public StreamService {
 public:
  SearchPeer(PeerHost& host, const Accounts& accounts, std::vector<Fault> faults);
  void onOpen(Connection& c) override;
  void onData(Connection& c, const u8* data, std::size_t size) override;
  void onClose(Connection& c) override;
  // Every player the peer answers from: the file's characters and the generated crowds.
  const std::vector<SearchCharacter>& players() const { return players_; }

 private:
  struct Link;
  void request(Connection& c, Link& l, const u8* p, u32 size);
  void answer(Connection& c, Link& l, u8 type, u16 hits, std::vector<std::vector<u8>> entries, bool blocks);
  void sendNext(Connection& c, Link& l);
  const Fault* fault(u8 type, Fault::Action a) const;
  PeerHost& host_;
  std::vector<SearchCharacter> players_;
  std::vector<AuctionItem> items_;
  std::vector<AuctionSale> sales_;
  std::vector<Fault> faults_;
};

}  // namespace peers
