// The zone peer's datagrams: the plain log-in and the enciphered exchange taken (counters,
// acknowledgements, repeats, refusals), and each answer sent with the faults in force
// (docs/zone-peer.md).
#include <algorithm>

#include "peers/zone/zone_core.h"

namespace peers {

using namespace zonepeer;

// ---- receiving -------------------------------------------------------------------------------

// Frees the records the client's acknowledgement covers.
void ZonePeer::Impl::acknowledge(Session& s, u16 ack) {
  if (!s.stats.checkCnt || newer(ack, s.stats.checkCnt)) s.stats.checkCnt = ack;
  while (!s.pending.empty()) {
    const u16 sent = subSendCnt(s.pending.front().bytes.data());
    if (sent == 0 || static_cast<u16>(ack - sent) >= 0x8000u) break;
    if (subId(s.pending.front().bytes.data()) == GP_SERV_COMMAND_LOGIN) s.loginPending = false;
    s.pending.pop_front();
  }
  // A record sent after one still waiting may be covered too.
  for (auto it = s.pending.begin(); it != s.pending.end();) {
    const u16 sent = subSendCnt(it->bytes.data());
    if (sent != 0 && static_cast<u16>(ack - sent) < 0x8000u) {
      if (subId(it->bytes.data()) == GP_SERV_COMMAND_LOGIN) s.loginPending = false;
      it = s.pending.erase(it);
    } else {
      ++it;
    }
  }
}

// The sub-packets of a taken datagram, each new one passed on once.
void ZonePeer::Impl::walk(Session& s, const u8* body, std::size_t len, bool plain, const u8* head, u16 youBefore,
                          bool haveBefore) {
  std::size_t at = 0;
  while (at + 4 <= len) {
    const u8* p = body + at;
    const unsigned size = subSize(p);
    if (size == 0) {
      note(s, "a sub-packet of length 0: the rest of the datagram is ignored");
      return;
    }
    if (at + size > len) {
      note(s, "a sub-packet of " + std::to_string(size) + " bytes runs past the datagram: the rest is ignored");
      return;
    }
    if (haveBefore && !newer(subSendCnt(p), youBefore)) {
      ++s.stats.repeats;
    } else if (s.stats.state == ZoneSessionStats::loggingIn && subId(p) != GP_CLI_COMMAND_LOGIN) {
      // Before a log-in nothing is taken: the client sends its requests again.
    } else {
      request(s, p, size, plain, head);
      if (s.stats.state == ZoneSessionStats::ended) return;
    }
    at += size;
  }
}

void ZonePeer::Impl::plainDatagram(Session*& sp, u16 port, const u8* data, std::size_t size,
                                   const std::function<void(std::vector<u8>)>& reply) {
  const u8* body = data + kHead;
  std::size_t len = size - kPlainMin;
  const std::array<u8, 16> d = md5(body, len);
  if (!std::equal(d.begin(), d.end(), data + size - kDigest)) return refuse(*sp, "a plain datagram whose digest does not match");
  static const u8 kEmpty[5] = {1, 8, 0, 0, 0};  // an empty body still takes the coded form
  if (len == 5 && std::equal(body, body + 5, kEmpty)) len = 0;
  const GP_GAME_PACKET_HEAD* h = GP_GAME_PACKET_HEAD::at(data);
  const u16 cnt = h->MyCnt();
  bool hasLogin = false;
  for (std::size_t at = 0; at + 4 <= len && subSize(body + at); at += subSize(body + at))
    if (subId(body + at) == GP_CLI_COMMAND_LOGIN) hasLogin = true;
  Session* s = sp;
  if (s->stats.state == ZoneSessionStats::active || s->stats.state == ZoneSessionStats::ended) {
    if (!hasLogin) return refuse(*s, "a plain datagram after the log-in");
    close(*s, "closed: the client logs in again");
    s = sp = &fresh(port);
  } else if (s->stats.state == ZoneSessionStats::answered && s->haveYou && !newer(cnt, s->stats.youCnt)) {
    if (cnt == 1 && hasLogin) {  // the client started a new connection
      close(*s, "closed: the client started over");
      s = sp = &fresh(port);
    } else {
      return refuse(*s, "datagram " + std::to_string(cnt) + " is not newer than " + std::to_string(s->stats.youCnt));
    }
  }
  s->headSec = h->GameTime();
  s->headMs = h->ntTime();
  const bool answeredBefore = s->stats.state == ZoneSessionStats::answered;
  if (answeredBefore) acknowledge(*s, h->YouCnt());
  walk(*s, body, len, true, data, s->stats.youCnt, s->haveYou);
  if (s->stats.state != ZoneSessionStats::answered) return;  // refused: nothing taken, no answer
  ++s->stats.datagramsIn;
  s->stats.youCnt = cnt;
  s->haveYou = true;
  fireTimes(*s);
  send(*s, reply);
}

void ZonePeer::Impl::codedDatagram(Session& s, const u8* data, std::size_t size,
                                   const std::function<void(std::vector<u8>)>& reply) {
  if (s.stats.state == ZoneSessionStats::ended) {
    if (!s.notedAfterEnd) note(s, "a datagram after NETEND: not answered");
    s.notedAfterEnd = true;
    return;
  }
  if (s.stats.state != ZoneSessionStats::answered && s.stats.state != ZoneSessionStats::active)
    return refuse(s, "an enciphered datagram before the log-in");
  const int n = enAcvGet(textBuf.data(), static_cast<unsigned>(textBuf.size()), &s.acv, &tree, data,
                         static_cast<unsigned>(size), codec);
  if (n == 0) return refuse(s, "its digest does not match");
  if (n < static_cast<int>(kHead)) return refuse(s, "it does not decode");
  const GP_GAME_PACKET_HEAD* h = GP_GAME_PACKET_HEAD::at(textBuf.data());
  if (h->MyCertificate(0) != s.certificate[0] || h->MyCertificate(1) != s.certificate[1])
    return refuse(s, "its certificate is not the session's");
  const u16 cnt = h->MyCnt();
  if (s.haveYou && !newer(cnt, s.stats.youCnt))
    return refuse(s, "datagram " + std::to_string(cnt) + " is not newer than " + std::to_string(s.stats.youCnt));
  if (s.stats.state == ZoneSessionStats::answered) s.stats.state = ZoneSessionStats::active;
  s.headSec = h->GameTime();
  s.headMs = h->ntTime();
  acknowledge(s, h->YouCnt());
  const u16 youBefore = s.stats.youCnt;
  const bool haveBefore = s.haveYou;
  ++s.stats.datagramsIn;
  s.stats.youCnt = cnt;
  s.haveYou = true;
  walk(s, textBuf.data() + kHead, static_cast<std::size_t>(n) - kHead, false, textBuf.data(), youBefore, haveBefore);
  if (s.endAfter) {
    close(s, "<- NETEND: closed");
    return;
  }
  fireTimes(s);
  send(s, reply);
}

// ---- sending ---------------------------------------------------------------------------------

// Sub-packets that spoil the datagram they end (the oversize faults); empty when none is due.
std::vector<u8> ZonePeer::Impl::spoilers(Session& s, std::vector<u8>& plain, std::string* what) {
  std::vector<u8> extra;
  auto stamp = [&](std::vector<u8>& r) { le::store16(&r[2], s.stats.myCnt); };
  if (fault(ZoneFault::oversizeActIndex)) {
    bool login = false;
    for (std::size_t at = kHead; at + 4 <= plain.size(); at += subSize(&plain[at]))
      if (subId(&plain[at]) == GP_SERV_COMMAND_LOGIN) {
        le::store16(&plain[at + kLoginActIndex], kOversizeIndex);
        login = true;
      }
    if (!login) {
      std::vector<u8> r(76, 0);
      le::store32(&r[4], 0x00FFFFFFu);
      le::store16(&r[8], kOversizeIndex);
      r[10] = 0x1F;
      const char name[] = "Oversize";
      r.resize(72 + sizeof name, 0);
      std::memcpy(&r[72], name, sizeof name);
      zone::finishRecord(r, GP_SERV_COMMAND_CHAR_PC);
      stamp(r);
      extra.insert(extra.end(), r.begin(), r.end());
    }
    *what += login ? " the log-in record's ActIndex 1792" : " a character at 1792";
    use(ZoneFault::oversizeActIndex);
  }
  if (fault(ZoneFault::oversizeCount)) {
    for (std::size_t at = kHead; at + 4 <= plain.size(); at += subSize(&plain[at]))
      if (subId(&plain[at]) == GP_SERV_COMMAND_FRAGMENTS && plain[at + 4] == 3 && plain[at + 5] == 0) {
        le::store32(&plain[at + 20], le::load32(&plain[at + 20]) + 512);
        *what += " a fragment's size 512 bytes past its text";
        use(ZoneFault::oversizeCount);
        break;
      }
  }
  if (fault(ZoneFault::oversizeString)) {
    std::vector<u8> r(260, 'A');
    std::memset(&r[4], 0, 9);
    le::store16(&r[10], 1);  // MesNo
    const char key[] = "string2 ";
    std::memcpy(&r[13], key, sizeof key - 1);
    zone::finishRecord(r, GP_SERV_COMMAND_MESSAGE);
    stamp(r);
    extra.insert(extra.end(), r.begin(), r.end());
    *what += " a message without its end";
    use(ZoneFault::oversizeString);
  }
  if (fault(ZoneFault::oversizeZeroSize2)) {
    std::vector<u8> z = record(GP_SERV_COMMAND_SYSTEMMES, 4);
    z[1] &= 1;  // Size2 0
    std::vector<u8> m = record(GP_SERV_COMMAND_SYSTEMMES, 16);
    le::store16(&m[12], 999);
    stamp(z);
    stamp(m);
    extra.insert(extra.end(), z.begin(), z.end());
    extra.insert(extra.end(), m.begin(), m.end());
    *what += " a sub-packet of Size2 0";
    use(ZoneFault::oversizeZeroSize2);
  }
  if (fault(ZoneFault::oversizeSize2)) {
    std::vector<u8> r = record(GP_SERV_COMMAND_SYSTEMMES, 16);
    r.resize(8);  // 16 bytes announced, 8 there
    stamp(r);
    extra.insert(extra.end(), r.begin(), r.end());
    *what += " a last sub-packet past the end";
    use(ZoneFault::oversizeSize2);
  }
  return extra;
}

// Codes head and sub-packets into a datagram; its length, or 0 when it does not fit.
std::size_t ZonePeer::Impl::code(Session& s, const std::vector<u8>& plain, u8* out) {
  codecSec = s.headSec;
  codecMs = s.headMs;
  const int n = enAcvSet(out, kMaxDatagram, &s.acv, plain.data(), static_cast<unsigned>(plain.size()), &table, codec);
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

void ZonePeer::Impl::corrupt(Session& s, std::vector<u8>& d, std::string* what) {
  if (fault(ZoneFault::corruptHead) && s.stats.checkCnt) {
    // The head lies outside the digest: the number the client last acknowledged makes the
    // datagram stale to it, whatever it carries.
    le::store16(d.data(), s.stats.checkCnt);
    *what += " corrupt head";
    use(ZoneFault::corruptHead);
  }
  if (fault(ZoneFault::corruptBody)) {
    d[kHead + 1 + rng() % (d.size() - kHead - 1 - kDigest)] ^= static_cast<u8>(1u << (rng() % 8));
    *what += " corrupt body";
    use(ZoneFault::corruptBody);
  }
  if (fault(ZoneFault::corruptDigest)) {
    d[d.size() - 1 - rng() % kDigest] ^= static_cast<u8>(1u << (rng() % 8));
    *what += " corrupt digest";
    use(ZoneFault::corruptDigest);
  }
  if (fault(ZoneFault::corruptBitcount)) {
    // A bit count past the content, sealed with a digest that checks.
    char* c = reinterpret_cast<char*>(d.data() + kHead);
    const unsigned len = static_cast<unsigned>(d.size() - kHead);
    const unsigned content = len - static_cast<unsigned>(kDigest);
    blowfishDecryptString(&s.acv.keyStructure, c, len);
    le::store32(c + content - 4, 8u * content + 8u);
    const std::array<u8, 16> digest = md5(reinterpret_cast<const u8*>(c), content);
    std::memcpy(c + content, digest.data(), kDigest);
    blowfishEncryptString(&s.acv.keyStructure, c, len);
    *what += " corrupt bitcount";
    use(ZoneFault::corruptBitcount);
  }
  if (fault(ZoneFault::truncate)) {
    const std::size_t to = fault(ZoneFault::truncate)->f.value;
    *what += " truncate " + std::to_string(to) + (d.size() > to ? "" : " (shorter already)");
    if (d.size() > to) d.resize(to);
    use(ZoneFault::truncate);
  }
}

// One datagram to the client: the waiting records that fit, behind a fresh head; then the
// faults in force decide what goes out.
void ZonePeer::Impl::send(Session& s, const std::function<void(std::vector<u8>)>& reply) {
  if (s.silenceUntil && elapsed(s) < s.silenceUntil) {
    if (!s.silenced) note(s, "fault silence: no answer until " + std::to_string(s.silenceUntil) + " ms");
    s.silenced = true;
    return;
  }
  if (s.silenced) note(s, "fault silence over");
  s.silenced = false;
  s.silenceUntil = 0;

  if (!s.stats.myCnt) s.stats.myCnt = 1;
  const u16 cnt = s.stats.myCnt;
  std::vector<u8> plain(kHead, 0);
  GP_GAME_PACKET_HEAD* h = GP_GAME_PACKET_HEAD::at(plain.data());
  h->SetMyCnt(cnt);
  h->SetYouCnt(s.stats.youCnt);
  h->SetntTime(s.headMs);  // the peer's clock is the client's, as its heads show it
  h->SetGameTime(s.headSec);
  h->SetPacketFlag(1);
  std::vector<Outgoing*> packed;
  for (Outgoing& o : s.pending) {
    if (plain.size() + o.bytes.size() > kHead + kPlainBodyMax) break;
    const std::size_t before = plain.size();
    plain.insert(plain.end(), o.bytes.begin(), o.bytes.end());
    if (subSendCnt(o.bytes.data()) == 0) le::store16(&plain[before + 2], cnt);  // its first datagram
    const unsigned bytes = static_cast<unsigned>(plain.size() - kHead);
    const int coded = huffman_packet_encoded_length(reinterpret_cast<const char*>(plain.data() + kHead), bytes, &table);
    if (49u + std::min<unsigned>(static_cast<unsigned>(coded), bytes) > kMaxDatagram) {
      plain.resize(before);
      break;
    }
    packed.push_back(&o);
  }
  std::string spoiled;
  std::vector<u8> extra = spoilers(s, plain, &spoiled);
  std::vector<u8> withExtra = plain;
  withExtra.insert(withExtra.end(), extra.begin(), extra.end());
  std::vector<u8> d(kMaxDatagram);
  std::size_t n = code(s, withExtra, d.data());
  if (!n && !extra.empty()) {
    spoiled += " (left out: the datagram was full)";
    n = code(s, plain, d.data());
  }
  while (!n && !packed.empty()) {  // the estimate was short: one record less
    plain.resize(plain.size() - packed.back()->bytes.size());
    packed.pop_back();
    n = code(s, plain, d.data());
  }
  if (!n) {
    note(s, "datagram " + std::to_string(cnt) + " does not code: not sent");
    return;
  }
  d.resize(n);
  for (Outgoing* o : packed)  // stamped as they went out
    if (subSendCnt(o->bytes.data()) == 0) le::store16(&o->bytes[2], cnt);
  s.stats.myCnt = nextCnt(cnt);

  std::string what;
  if (!spoiled.empty()) what += " oversize:" + spoiled;
  corrupt(s, d, &what);
  std::vector<std::vector<u8>> out;
  if (fault(ZoneFault::stale) && !s.lastSent.empty()) {
    out.push_back(s.lastSent);
    what += " stale (the last datagram again first)";
    use(ZoneFault::stale);
  }
  bool lost = false;
  if (ActiveFault* f = fault(ZoneFault::drop)) {
    lost = rng() % 100 < f->f.value;
    if (lost) what += " drop";
    use(ZoneFault::drop);
  }
  if (!lost && fault(ZoneFault::reorder)) {
    if (s.held.empty()) {
      s.held = d;
      s.heldAfter = fault(ZoneFault::reorder)->f.value;
      what += " reorder (held back)";
      use(ZoneFault::reorder);
      lost = true;
    }
  }
  if (!lost) {
    out.push_back(d);
    if (fault(ZoneFault::duplicate)) {
      out.push_back(d);
      what += " duplicate";
      use(ZoneFault::duplicate);
    }
  }
  if (!s.held.empty() && !lost && s.heldAfter && --s.heldAfter == 0) {
    out.push_back(s.held);
    s.held.clear();
    what += " (the held datagram after it)";
  }
  if (fault(ZoneFault::foreignSender) && !out.empty()) {
    host.sendDatagram(foreignPort, s.stats.clientPort, out.back());
    what += " foreign-sender (a copy from port " + std::to_string(foreignPort) + " first)";
    use(ZoneFault::foreignSender);
  }
  if (!what.empty()) note(s, "datagram " + std::to_string(cnt) + " fault:" + what);
  for (auto& b : out) {
    ++s.stats.datagramsOut;
    reply(b);
  }
  s.lastSent = d;
}

// ---- the entry -------------------------------------------------------------------------------

void ZonePeer::Impl::datagram(u16 port, const u8* data, std::size_t size,
                              const std::function<void(std::vector<u8>)>& reply) {
  auto it = sessions.find(port);
  Session* s = it != sessions.end() ? it->second.get() : &fresh(port);
  std::snprintf(codecWhere, sizeof codecWhere, "%s", prefix(*s).c_str());
  if (size < kPlainMin || size > kMaxDatagram) {
    refuse(*s, "a datagram of " + std::to_string(size) + " bytes (44-1400 taken)");
  } else if (GP_GAME_PACKET_HEAD::at(data)->PacketFlag() == 0) {
    plainDatagram(s, port, data, size, reply);
  } else {
    codedDatagram(*s, data, size, reply);
  }
  publish();
}

}  // namespace peers
