// The loopback search server (docs/peers.md, "The search peer").
#include "peers/search/search_peer.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace peers {

namespace {

constexpr u32 kMagic = 0x545A564Du;  // "MVZT" read little-endian
// Header layout, all little-endian: record size at 0 (32 bits), magic at 4, packet size at 8 (16
// bits), sequence byte at 10, type at 11, checksum at 12, hit count at 14. The body starts at 16.
constexpr u32 kHead = 16;
constexpr u32 kPacketMax = 1024;

u16 get16(const u8* p) { return static_cast<u16>(p[0] | p[1] << 8); }
// The top byte is widened to u32 before its shift, because shifting a byte of 0x80 or more by 24
// as a signed int would overflow.
u32 get32(const u8* p) { return static_cast<u32>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<u32>(p[3]) << 24; }
// The put functions overwrite bytes in place, so the vector must already reach past the field. The
// add functions below append instead.
void put16(std::vector<u8>& v, std::size_t at, u16 x) {
  v[at] = static_cast<u8>(x);
  v[at + 1] = static_cast<u8>(x >> 8);
}
void put32(std::vector<u8>& v, std::size_t at, u32 x) {
  for (int i = 0; i < 4; ++i) v[at + i] = static_cast<u8>(x >> (8 * i));
}
void add16(std::vector<u8>& v, u16 x) {
  v.push_back(static_cast<u8>(x));
  v.push_back(static_cast<u8>(x >> 8));
}
void add32(std::vector<u8>& v, u32 x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<u8>(x >> (8 * i)));
}

// The packet checksum: 16-bit little-endian words summed, folded once into 17 bits, inverted.
u16 checksum(const u8* p, std::size_t n) {
  // An odd last byte counts as the high half of a word: bytes 01 02 03 sum to 0x0201 + 0x0300 =
  // 0x0501 and give 0xFAFE. A sum of zero also answers 0xFFFF, so the result is never 0.
  u64 s = 0;
  std::size_t i = 0;
  for (; i + 1 < n; i += 2) s += get16(p + i);
  if (i < n) s += static_cast<u64>(p[i]) << 8;
  s = (s & 0xFFFF) + ((s >> 16) & 0xFFFF);
  s += (s >> 16) & 0xFFFF;
  return (s > 0 && s < 0xFFFF) ? static_cast<u16>(0xFFFF - s) : 0xFFFF;
}

// Reads fields bit by bit, the highest bit of each byte first, across byte borders. The buffer is
// borrowed and must outlive the reader.
class BitIn {
 public:
  BitIn(const u8* p, std::size_t n) : p_(p), n_(n) {}
  std::size_t left() const { return n_ * 8 - at_; }
  // The length is checked before anything moves, so a failed take leaves both the position and *v
  // as they were. From the byte 0xB0 (1011 0000), take(3) yields 5.
  bool take(int w, u32* v) {
    if (left() < static_cast<std::size_t>(w)) return false;
    u32 r = 0;
    for (int i = 0; i < w; ++i, ++at_) r = r << 1 | ((p_[at_ / 8] >> (7 - at_ % 8)) & 1u);
    *v = r;
    return true;
  }

 private:
  const u8* p_;
  std::size_t n_, at_ = 0;
};

// The counterpart of BitIn: fields are packed highest bit first, and the unused low bits of the
// last byte stay zero.
class BitOut {
 public:
  // Only the low w bits of v are written; higher ones are lost. put(1, 5) then put(100, 8) makes
  // the bytes 0B 20, which block() returns as 02 0B 20.
  void put(u32 v, int w) {
    for (int i = w - 1; i >= 0; --i) {
      if (bits_ % 8 == 0) bytes_.push_back(0);
      if ((v >> i) & 1u) bytes_.back() |= static_cast<u8>(0x80 >> (bits_ % 8));
      ++bits_;
    }
  }
  // The leading byte counts the bytes after it, not itself, so a block can describe at most 255 of
  // them.
  std::vector<u8> block() const {
    std::vector<u8> b;
    b.push_back(static_cast<u8>(bytes_.size()));
    b.insert(b.end(), bytes_.begin(), bytes_.end());
    return b;
  }

 private:
  std::vector<u8> bytes_;
  std::size_t bits_ = 0;
};

// These names are matched against the kind of a configured fault as well as written to the
// transcript, so renaming one stops faults that use the old name.
std::string kindName(u8 type) {
  switch (type) {
    case 0: return "search";
    case 1: return "id";
    case 2: return "group";
    case 3: return "zone-search";
    case 5: return "history";
    case 6: return "stack-history";
    case 7: return "exact-search";
    case 8: return "comment";
    case 16: return "keep-alive";
    case 21: return "items";
    default: return "type" + std::to_string(type);
  }
}

// Folds the eight stored races into the codes that queries filter and sort by: 1 and 2 become 0, 3
// and 4 become 1, 5 and 6 become 2, 7 becomes 3, 8 becomes 4. Anything outside 1 to 8 becomes 5.
int searchRace(int race) {
  static const int kCode[] = {5, 0, 0, 1, 1, 2, 2, 3, 4};
  return race >= 1 && race <= 8 ? kCode[race] : 5;
}

// With prefix set, a may be longer than b: "Crowd12" matches "crowd1". The size test comes first
// because the loop indexes a by the length of b.
bool sameNoCase(const std::string& a, const std::string& b, bool prefix) {
  if (prefix ? a.size() < b.size() : a.size() != b.size()) return false;
  for (std::size_t i = 0; i < b.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Every filter that is set must pass. A negative number, an empty list or a clear flag means the
// filter is not set, and a query with none set matches everybody.
bool matches(const SearchCharacter& c, const SearchQuery& q) {
  if (q.hasName && !q.name.empty() && !sameNoCase(c.name, q.name, !q.exact)) return false;
  if (!q.zones.empty() && std::find(q.zones.begin(), q.zones.end(), c.zone) == q.zones.end()) return false;
  // A character with this status bit fails any filter on home, job, race or level, so a search
  // cannot reveal what encodeSearchResult leaves out for the same bit. Rank is still compared.
  const bool anonymous = (c.status & 0x4000) != 0;
  if (q.home >= 0 && (anonymous || c.home != q.home)) return false;
  if (q.job >= 0 && (anonymous || c.job != q.job)) return false;
  if (q.race >= 0 && (anonymous || searchRace(c.race) != q.race)) return false;
  if (q.levelLo >= 0 && (anonymous || c.level < q.levelLo || c.level > q.levelHi)) return false;
  if (q.rankLo >= 0 && (c.rank < q.rankLo || c.rank > q.rankHi)) return false;
  if (q.status != 0 && (c.status & q.status) == 0) return false;
  if (q.hasChatGroup && c.chatGroup != q.chatGroup) return false;
  if (q.hasMsgType && (c.commentType & q.msgType) == 0) return false;
  if (q.friends && std::find(q.ids.begin(), q.ids.end(), static_cast<u16>(c.id)) == q.ids.end()) return false;
  return true;
}

// The sort key for a category code. An unlisted code gives 0 for both sides, which is a tie, so
// the next key decides. Names (code 0) are compared by the caller.
int field(const SearchCharacter& c, int code) {
  switch (code) {
    case 1: return c.zone;
    case 2: return c.home;
    case 3: return c.job;
    case 4: return c.level;
    case 5: return searchRace(c.race);
    case 6: return c.status;
    case 16: return c.rank;
    default: return 0;
  }
}

}  // namespace

// Parses a length byte, that many bytes of bit-packed categories, and, if the friends category
// occurred, a list of ids after them. On failure it returns nullopt and writes the reason through
// why, which must not be null.
std::optional<SearchQuery> decodeSearchQuery(const u8* data, std::size_t size, std::string* why) {
  if (size < 1 || size < 1u + data[0]) {
    *why = "the query block runs past the packet";
    return std::nullopt;
  }
  SearchQuery q;
  BitIn in(data + 1, data[0]);
  bool nameSeen = false;
  u32 code = 0, v = 0, w = 0;
  // Fewer than 5 remaining bits cannot hold a category code, so they are padding.
  while (in.left() >= 5) {
    if (!in.take(5, &code)) break;
    // These two categories carry a bare 32-bit value and category 12 carries nothing. They must be
    // handled before the two flag bits are read, or the reader would lose its place in the stream.
    if (code == 11 || code == 17) {
      if (!in.take(32, &v)) break;
      (code == 11 ? q.hasChatGroup : q.hasMsgType) = true;
      (code == 11 ? q.chatGroup : q.msgType) = v;
      continue;
    }
    if (code == 12) {
      q.friends = true;
      continue;
    }
    u32 desc = 0, value = 0;
    if (!in.take(1, &desc) || !in.take(1, &value)) break;  // padding
    if (code == 0 && nameSeen) break;                        // zero padding reads as a second NAME
    // Zones come as a run of heads with the same code. The first adds the sort key and a zone;
    // later ones only add zones, and one without a value adds nothing. Zones 100 and 101 thus give
    // two zones but one sort key.
    if (code == 1 && !q.sort.empty() && q.sort.back().first == 1 && !q.zones.empty()) {
      if (value && in.take(8, &v)) q.zones.push_back(static_cast<int>(v));
      continue;  // a further zone of the list, or its closing head
    }
    // Each ordinary head becomes a sort key in order of arrival, with or without a value. A head
    // without a value only sorts and does not filter.
    q.sort.emplace_back(static_cast<u8>(code), desc != 0);
    if (!value) {
      nameSeen |= code == 0;
      continue;
    }
    bool ok = true;
    switch (code) {
      case 0: {
        nameSeen = true;
        u32 exact = 0, n = 0;
        ok = in.take(1, &exact) && in.take(4, &n);
        q.hasName = true;
        q.exact = exact != 0;
        // Characters are 7 bits each and the count has 4 bits, so a name holds at most 15.
        for (u32 i = 0; ok && i < n; ++i) {
          ok = in.take(7, &v);
          if (ok) q.name.push_back(static_cast<char>(v));
        }
        break;
      }
      case 1: ok = in.take(8, &v); if (ok) q.zones.push_back(static_cast<int>(v)); break;
      // The fields may be assigned before ok is tested, since a failed read returns nullopt below
      // and the half-filled query is discarded.
      case 2: ok = in.take(2, &v); q.home = static_cast<int>(v); break;
      case 3: ok = in.take(5, &v); q.job = static_cast<int>(v); break;
      case 4: ok = in.take(8, &v) && in.take(8, &w); q.levelLo = static_cast<int>(v); q.levelHi = static_cast<int>(w); break;
      case 5: ok = in.take(4, &v); q.race = static_cast<int>(v); break;
      case 6: ok = in.take(16, &v); q.status = static_cast<int>(v); break;
      case 16: ok = in.take(8, &v) && in.take(8, &w); q.rankLo = static_cast<int>(v); q.rankHi = static_cast<int>(w); break;
      // The width of an unknown category's value is not known, so it cannot be skipped and the
      // whole query is refused.
      default: *why = "a value for category " + std::to_string(code); return std::nullopt;
    }
    if (!ok) {
      *why = "the query block ends inside a value";
      return std::nullopt;
    }
  }
  // The ids follow the bit block: a 16-bit count, then 16 bits each. With a block length of 3 the
  // count is at offset 4 and two ids need 10 bytes in all. The count is read only once its own two
  // bytes are known to be there.
  if (q.friends) {
    const std::size_t at = 1u + data[0];
    if (size < at + 2 || size < at + 2 + 2u * get16(data + at)) {
      *why = "the friend ids run past the packet";
      return std::nullopt;
    }
    for (u16 i = 0, n = get16(data + at); i < n; ++i) q.ids.push_back(get16(data + at + 2 + 2 * i));
  }
  return q;
}

// Each category is a bare 5-bit code followed by its value, without the two flag bits a query head
// has. At its longest an entry takes 321 bits, so 41 bytes and the length byte, well within what
// block() can describe.
std::vector<u8> encodeSearchResult(const SearchCharacter& c, bool repeatCategory) {
  BitOut b;
  b.put(0, 5);
  // The length field has 4 bits, so longer names are cut to 15 characters.
  const std::size_t n = std::min<std::size_t>(c.name.size(), 15);
  b.put(static_cast<u32>(n), 4);
  for (std::size_t i = 0; i < n; ++i) b.put(static_cast<u8>(c.name[i]) & 0x7Fu, 7);
  b.put(1, 5), b.put(static_cast<u32>(c.zone), 8);
  if (!(c.status & 0x4000)) {
    b.put(2, 5), b.put(static_cast<u32>(c.home), 2);
    b.put(3, 5), b.put(static_cast<u32>(c.job), 5), b.put(static_cast<u32>(c.subJob), 5);
    b.put(4, 5), b.put(static_cast<u32>(c.level), 8), b.put(static_cast<u32>(c.subLevel), 8);
    b.put(5, 5), b.put(static_cast<u32>(c.race), 4);
  }
  b.put(6, 5), b.put(static_cast<u32>(c.status), 16);
  b.put(8, 5), b.put(static_cast<u32>(c.id), 16);
  // The comma keeps both puts under the one condition; as two statements, the value would be
  // written even when its code was not. Zero means absent for these three fields.
  if (c.rank) b.put(16, 5), b.put(static_cast<u32>(c.rank), 8);
  if (c.globalId) b.put(14, 5), b.put(c.globalId, 32);
  if (c.commentType) b.put(17, 5), b.put(c.commentType, 32);
  // Serves the repeatCategory fault: the zone code appears a second time in the same entry.
  if (repeatCategory) b.put(1, 5), b.put(255, 8);
  return b.block();
}

struct SearchPeer::Link {
  // Bytes received but not yet cut into records; it may end in the middle of one.
  std::vector<u8> in;
  std::vector<std::vector<u8>> pending;  // packets held for the client's keep-alives
};

SearchPeer::SearchPeer(PeerHost& host, const Accounts& accounts, std::vector<Fault> faults)
    : host_(host), players_(accounts.searchCharacters), items_(accounts.auctionItems), sales_(accounts.auctionSales) {
  // Faults meant for other peers are dropped here, so fault() need not look at the peer name.
  for (Fault& f : faults)
    if (f.peer == "search") faults_.push_back(f);
  // The generated crowds: every attribute from the player's number.
  for (const SearchPopulation& g : accounts.searchPopulations)
    for (int i = 0; i < g.count; ++i) {
      SearchCharacter c;
      // The unsigned product wraps, so the same number gives the same player on every run. For i =
      // 0, h is 12345: zone 120 if the group names none, home 1, job 4, level 4, race 1.
      const u32 h = static_cast<u32>(i) * 2654435761u + 12345u;
      c.name = "Crowd" + std::to_string(g.firstId + i);
      c.world = g.world;
      c.id = g.firstId + i;
      c.zone = g.zone ? g.zone : 100 + static_cast<int>(h % 29);
      c.home = static_cast<int>((h >> 5) % 3);
      c.job = 1 + static_cast<int>((h >> 8) % 15);
      c.level = 1 + static_cast<int>((h >> 12) % 75);
      c.race = 1 + static_cast<int>((h >> 20) % 8);
      players_.push_back(c);
    }
}

// onData casts this state back to Link without a check, so it must be set before any data arrives.
void SearchPeer::onOpen(Connection& c) { c.state = std::make_shared<Link>(); }
void SearchPeer::onClose(Connection&) {}

// Returns the first match in configured order, or null. The pointer refers into faults_ and holds
// only while that list is unchanged.
const Fault* SearchPeer::fault(u8 type, Fault::Action a) const {
  for (const Fault& f : faults_)
    if (f.action == a && (f.kind == "any" || f.kind == kindName(type))) return &f;
  return nullptr;
}

// Data may arrive in pieces or several records at once. Bytes are collected and each complete
// record is handed to request(); a partial one waits for the next call.
void SearchPeer::onData(Connection& c, const u8* data, std::size_t size) {
  auto& l = *std::static_pointer_cast<Link>(c.state);
  l.in.insert(l.in.end(), data, data + size);
  // Eight bytes are enough to check size and magic, so a bad record is refused before its body
  // arrives. The closing test stops later records from being handled once a request has closed the
  // connection.
  while (l.in.size() >= 8 && !c.closing()) {
    const u32 rec = get32(l.in.data());
    if (rec < kHead || rec > kPacketMax || get32(l.in.data() + 4) != kMagic) {
      host_.transcript().add("search#" + std::to_string(c.id()) + " bad record size=" + std::to_string(rec));
      c.close();
      return;
    }
    if (l.in.size() < rec) return;
    std::vector<u8> pkt(l.in.begin(), l.in.begin() + rec);
    l.in.erase(l.in.begin(), l.in.begin() + rec);
    request(c, l, pkt.data(), rec);
  }
}

void SearchPeer::request(Connection& c, Link& l, const u8* p, u32 size) {
  const std::string who = "search#" + std::to_string(c.id());
  std::vector<u8> copy(p, p + size);
  // The checksum covers the packet with its own field as zero, so that field is cleared in a copy
  // and the received value is compared from the original.
  put16(copy, 12, 0);
  std::string bad;
  // The size is carried twice and both must agree. The sequence byte must be 0x80, the mark
  // answer() puts on a last packet, so a request is always a single packet.
  if (get16(p + 8) != size) bad = "pktSize " + std::to_string(get16(p + 8)) + " of a " + std::to_string(size) + "-byte record";
  else if (p[10] != 0x80) bad = "seq " + hex32(p[10]);
  else if (checksum(copy.data(), size) != get16(p + 12)) bad = "checksum " + hex32(get16(p + 12));
  if (!bad.empty()) {
    host_.transcript().add(who + " bad packet " + bad);
    c.close();
    return;
  }
  const u8 type = p[11];
  const u8* d = p + kHead;
  const u32 n = size - kHead;
  // A keep-alive asks for the next held packet, so it must be handled before the clearing below.
  // Any other request abandons what was left of the previous answer.
  if (type == 16) {
    host_.transcript().add(who + " keep-alive pending=" + std::to_string(l.pending.size()));
    sendNext(c, l);
    return;
  }
  l.pending.clear();
  std::vector<std::vector<u8>> entries;
  u16 hits = 0;
  bool blocks = true;
  const bool repeat = fault(type, Fault::repeatCategory) != nullptr;
  std::string what;
  switch (type) {
    case 0: case 3: case 7: {
      std::string why;
      auto q = decodeSearchQuery(d, n, &why);
      if (!q) {
        host_.transcript().add(who + " bad query " + why);
        c.close();
        return;
      }
      if (type != 3) q->zones.clear();  // only a limited search keeps to its zones
      std::vector<const SearchCharacter*> found;
      for (const SearchCharacter& s : players_)
        if (matches(s, *q)) found.push_back(&s);
      // Keys are tried in the order the query gave them. If all tie, the stable sort keeps the
      // order of players_, so answers are repeatable. Name order is case-sensitive, unlike the
      // name filter.
      std::stable_sort(found.begin(), found.end(), [&](const SearchCharacter* a, const SearchCharacter* b) {
        for (auto [code, desc] : q->sort) {
          if (code == 0) {
            const int r = a->name.compare(b->name);
            if (r != 0) return desc ? r > 0 : r < 0;
            continue;
          }
          const int x = field(*a, code), y = field(*b, code);
          if (x != y) return desc ? x > y : x < y;
        }
        return false;
      });
      for (const SearchCharacter* s : found) entries.push_back(encodeSearchResult(*s, repeat));
      // The header's hit field has 16 bits, so the count stops at 65535 instead of wrapping.
      hits = static_cast<u16>(std::min<std::size_t>(found.size(), 0xFFFF));
      what = " name=" + shown(q->name) + " zones=" + std::to_string(q->zones.size()) +
             (q->friends ? " friends=" + std::to_string(q->ids.size()) : "");
      break;
    }
    case 1: {
      const u16 count = n >= 2 ? get16(d) : 0;
      if (n < 2 || count > 20 || n < 2u + 2u * count) {
        host_.transcript().add(who + " bad id query");
        c.close();
        return;
      }
      // Entries follow the order of the ids asked for. An id given twice is answered twice, and an
      // unknown one yields no entry.
      for (u16 i = 0; i < count; ++i)
        for (const SearchCharacter& s : players_)
          if (s.id == get16(d + 2 + 2 * i)) entries.push_back(encodeSearchResult(s, repeat));
      hits = static_cast<u16>(entries.size());
      what = " ids=" + std::to_string(count);
      break;
    }
    case 2: {
      if (n != 12) {
        host_.transcript().add(who + " bad group query");
        c.close();
        return;
      }
      const u32 party = get32(d), alliance = get32(d + 4), chat = get32(d + 8);
      // A zero group number means it was not asked for; without that test it would match everyone
      // who has no group. A character who fits several groups is listed once.
      for (const SearchCharacter& s : players_)
        if ((party && s.party == party) || (alliance && s.alliance == alliance) || (chat && s.chatGroup == chat))
          entries.push_back(encodeSearchResult(s, repeat));
      hits = static_cast<u16>(entries.size());
      what = " party=" + std::to_string(party) + " alliance=" + std::to_string(alliance) + " chat-group=" +
             std::to_string(chat);
      break;
    }
    case 8: {
      if (n != 2) {
        host_.transcript().add(who + " bad comment query");
        c.close();
        return;
      }
      // A comment entry is raw: id, length, then the text. Having no block length byte, it is also
      // exempt from the overrunEntry fault.
      blocks = false;
      for (const SearchCharacter& s : players_)
        if (s.id == get16(d) && s.id != 0) {
          std::vector<u8> e;
          add16(e, static_cast<u16>(s.id));
          add16(e, static_cast<u16>(s.comment.size()));
          e.insert(e.end(), s.comment.begin(), s.comment.end());
          entries.push_back(e);
          break;
        }
      hits = static_cast<u16>(entries.size());
      what = " id=" + std::to_string(get16(d));
      break;
    }
    case 21: case 5: case 6: {
      // The order of the tests matters: n < 8 goes first so that the count at d + 2 can be read.
      // For type 21 that count says how many 8-byte records follow; for the histories the same
      // field is the item.
      if (n < 8 || (type == 21 && n != 8u + 8u * get16(d + 2)) || (type != 21 && n != 8)) {
        host_.transcript().add(who + " bad auction query");
        c.close();
        return;
      }
      blocks = false;
      const u16 maxCount = get16(d), second = get16(d + 2);
      const u8 market = d[4];
      if (type == 21) {
        const u16 category = get16(d + 6);
        // A maximum of zero means no limit. Each entry is 10 bytes.
        for (const AuctionItem& i : items_)
          if (i.market == market && i.category == category && (maxCount == 0 || entries.size() < maxCount)) {
            std::vector<u8> e;
            add16(e, static_cast<u16>(i.item));
            add32(e, static_cast<u32>(i.count));
            add32(e, static_cast<u32>(i.stack));
            entries.push_back(e);
          }
        what = " category=" + std::to_string(category);
      } else {
        // All sales share one entry: the item, then up to ten sales of 40 bytes, 402 bytes at
        // most. The hit count is therefore 0 or 1, not the number of sales.
        std::vector<u8> e;
        add16(e, second);
        int k = 0;
        for (const AuctionSale& s : sales_)
          if (s.market == market && s.item == second && s.stack == (type == 6) && k < 10) {
            ++k;
            add32(e, s.price);
            add32(e, s.time);
            for (const std::string* t : {&s.seller, &s.buyer}) {
              std::vector<u8> f(16, 0);
              // Copying at most 15 bytes into the zeroed 16 leaves at least one zero at the end of
              // each name.
              std::memcpy(f.data(), t->data(), std::min<std::size_t>(t->size(), 15));
              e.insert(e.end(), f.begin(), f.end());
            }
          }
        if (k > 0) entries.push_back(e);
        what = " item=" + std::to_string(second);
      }
      hits = static_cast<u16>(entries.size());
      break;
    }
    default:
      host_.transcript().add(who + " bad packet type " + std::to_string(type));
      c.close();
      return;
  }
  host_.transcript().add(who + " " + kindName(type) + what + " -> hits=" + std::to_string(hits));
  // Both faults act after the transcript line, so the request is still recorded. drop closes the
  // connection; silent leaves it open with no answer.
  if (fault(type, Fault::drop)) {
    c.close();
    return;
  }
  if (fault(type, Fault::silent)) return;
  answer(c, l, type, hits, std::move(entries), blocks);
}

// Packs entries into packets, fills in the headers, applies the configured faults, then sends the
// first packet and holds the rest. No entries still gives one packet, a bare header with zero
// hits.
void SearchPeer::answer(Connection& c, Link& l, u8 type, u16 hits, std::vector<std::vector<u8>> entries, bool blocks) {
  const Fault* per = fault(type, Fault::perPacket);
  std::vector<std::vector<u8>> packets;
  auto start = [&] {
    std::vector<u8> p(kHead, 0);
    p[11] = type;
    put16(p, 14, hits);
    packets.push_back(std::move(p));
  };
  start();
  int inPacket = 0;
  for (std::vector<u8>& e : entries) {
    // Entries are never split. Block entries keep one byte free: of 42-byte blocks 23 fit, as a
    // 24th would reach exactly 1024. With a perPacket value of 2, five entries make three packets.
    const bool full = packets.back().size() + e.size() + (blocks ? 1 : 0) > kPacketMax || (per && inPacket >= per->value);
    // The count test lets the first entry into a packet whatever its size, so no header-only
    // packet is left behind, even with a perPacket value of 0.
    if (full && inPacket > 0) {
      start();
      inPacket = 0;
    }
    packets.back().insert(packets.back().end(), e.begin(), e.end());
    ++inPacket;
  }
  // Sizes and the last-packet mark are known only once all entries are placed. The faults below
  // come after this loop because it would overwrite the header bytes they change.
  for (std::size_t i = 0; i < packets.size(); ++i) {
    std::vector<u8>& p = packets[i];
    put32(p, 0, static_cast<u32>(p.size()));
    put32(p, 4, kMagic);
    put16(p, 8, static_cast<u16>(p.size()));
    p[10] = static_cast<u8>(i + 1 == packets.size() && !fault(type, Fault::noLast) ? 0x80 : 0);
  }
  if (fault(type, Fault::overrunEntry) && blocks && packets[0].size() > kHead) {
    // The first block's length names more bytes than its packet holds.
    const std::size_t room = packets[0].size() - kHead - 1;
    packets[0][kHead] = static_cast<u8>(std::min<std::size_t>(255, room + 8));
  }
  if (fault(type, Fault::badMagic)) put32(packets[0], 4, 0x21212121u);
  // Replaces the whole answer with one record a byte above the limit, so nothing remains to be
  // held.
  if (fault(type, Fault::oversize)) {
    packets.assign(1, std::vector<u8>(kPacketMax + 1, 0));
    put32(packets[0], 0, kPacketMax + 1);
    put32(packets[0], 4, kMagic);
    put16(packets[0], 8, static_cast<u16>(kPacketMax + 1));
    packets[0][10] = 0x80;
    packets[0][11] = type;
  }
  l.pending.assign(packets.begin() + 1, packets.end());
  std::vector<u8> first = std::move(packets[0]);
  if (const Fault* f = fault(type, Fault::delay)) {
    // The packet is captured by copy because the local one is gone when the timer fires. Delay
    // wins over split if both are set, and both touch only the first packet.
    c.after(static_cast<u32>(f->value), [&c, first] { c.send(first); });
  } else if (const Fault* s = fault(type, Fault::split)) {
    // An odd size puts the extra byte in the second part: 17 bytes go out as 8 and 9.
    const std::size_t half = first.size() / 2;
    c.sendPaced({std::vector<u8>(first.begin(), first.begin() + static_cast<long>(half)),
                 std::vector<u8>(first.begin() + static_cast<long>(half), first.end())},
                static_cast<u32>(s->value));
  } else {
    c.send(std::move(first));
  }
}

// Sends one held packet per keep-alive, oldest first. With none held, the keep-alive gets no
// reply.
void SearchPeer::sendNext(Connection& c, Link& l) {
  if (l.pending.empty()) return;
  std::vector<u8> p = std::move(l.pending.front());
  l.pending.erase(l.pending.begin());
  c.send(std::move(p));
}

}  // namespace peers
