// The zone peer's delivery box: a character's outgoing and incoming boxes, the deliveries
// arriving for it (`postarrive`), and the client's requests of command 77 against them
// (docs/zone-peer.md, "The delivery box and the auction house").
#include <algorithm>

#include "peers/zone/zone_modules.h"

namespace peers::zonepeer {

namespace {

// The delivery box the peer keeps for a character (docs/zone-peer.md, "The delivery box and
// the auction house").
struct PostSlot {
  u32 stat = 0;       // the client's slot states: 0 NONE, 1 SET ... 14 GET
  std::string name;   // the addressee (outgoing) or the sender (incoming)
  u32 id = 0, time = 0;
  s32 work = 0;       // the item's work place (outgoing), the sender's slot (incoming)
  u16 itemNo = 0;
  u32 kind = 0, stack = 0;
};
struct PostBoxes {
  std::array<PostSlot, 8> inc, out;
  std::deque<PostSlot> arriving;  // deliveries waiting to be received
  u32 nextId = 1;
};

class Post : public ZoneModuleBase {
 public:
  explicit Post(ZoneCore& c) : ZoneModuleBase(c) {
    c.onRequest(GP_CLI_COMMAND_PBX, 32, [this](Request& r) {
      const u8* p = r.p;
      r.line(" Command=" + std::to_string(p[4]) + " BoxNo=" + std::to_string(static_cast<std::int8_t>(p[5])) +
             " PostWorkNo=" + std::to_string(static_cast<std::int8_t>(p[6])) + " ItemWorkNo=" +
             std::to_string(static_cast<std::int8_t>(p[7])) + " ItemStacks=" + std::to_string(static_cast<s32>(le::load32(p + 8))) +
             (p[16] ? " TargetName=" + shown(text(p + 16, 16)) : std::string()));
      answerPbx(r.s, p);
    });
    c.onAction(ZoneAction::postarrive, [this](Session& s, const ZoneAction& a, const std::string& why) {
      heldArrival(s, a.record);
      note(s, why + " postarrive From=" + shown(text(&a.record[20], 15)) + " ItemNo=" + std::to_string(le::load16(&a.record[48])));
    });
  }

 private:
  // A delivery arriving for the session's character (a `postarrive` line).
  void heldArrival(const Session& s, const std::vector<u8>& r) {
    PostSlot a;
    a.stat = 7;  // RECV_DONE once received
    a.name = text(&r[20], 15);
    a.id = le::load32(&r[36]);
    a.time = le::load32(&r[40]);
    a.work = static_cast<s32>(le::load32(&r[44]));
    a.itemNo = le::load16(&r[48]);
    a.kind = le::load32(&r[52]);
    a.stack = le::load32(&r[56]);
    std::lock_guard lk(statsMu);
    PostBoxes& b = boxes[s.stats.uniqueNo];
    if (b.arriving.size() < 64) b.arriving.push_back(a);
  }

  static std::vector<u8> pbxRecord(const u8* req, int box, int pwork, std::int8_t result, int use, int post,
                                   int receipt, const PostSlot* slot) {
    std::vector<u8> r = record(GP_SERV_COMMAND_PBX_RESULT, 60);
    r[4] = req[4];
    r[5] = static_cast<u8>(box);
    r[6] = static_cast<u8>(pwork);
    r[7] = req[7];
    std::memcpy(&r[8], req + 8, 4);
    r[12] = static_cast<u8>(result);
    r[13] = static_cast<u8>(use);
    r[14] = static_cast<u8>(post);
    r[15] = static_cast<u8>(receipt);
    if (slot) {
      le::store32(&r[16], slot->stat);
      std::memcpy(&r[20], slot->name.data(), std::min<std::size_t>(slot->name.size(), 15));
      le::store32(&r[36], slot->id);
      le::store32(&r[40], slot->time);
      le::store32(&r[44], static_cast<u32>(slot->work));
      le::store16(&r[48], slot->itemNo);
      le::store32(&r[52], slot->kind);
      le::store32(&r[56], slot->stack);
    }
    return r;
  }

  // A request of command 77 against the character's boxes: every answer names the box and
  // slot it is about and carries the box's use count.
  void answerPbx(Session& s, const u8* p) {
    enum : u32 { NONE = 0, SET = 1, SEND_GOING = 2, SEND_DONE = 3, CANCEL_GOING = 4, CANCEL_DONE = 5, RECV_DONE = 7,
                 ACCEPTED_BY = 8, REJECTED_BY = 9, ACCEPTING = 10, ACCEPT = 11, REJECTING = 12, REJECT = 13, GET = 14 };
    const u8 com = p[4];
    const int box = static_cast<std::int8_t>(p[5]), pwork = static_cast<std::int8_t>(p[6]);
    const int iwork = static_cast<std::int8_t>(p[7]);
    const s32 stacks = static_cast<s32>(le::load32(p + 8));
    const std::string to = text(p + 16, 15);
    std::vector<std::vector<u8>> out;
    std::vector<PostSlot> taken;  // deliveries got out of the incoming box: into the inventory
    {
      std::lock_guard lk(statsMu);
      PostBoxes& b = boxes[s.stats.uniqueNo];
      auto boxOf = [&](int n) { return n == 1 ? &b.inc : n == 2 ? &b.out : nullptr; };
      auto uses = [&](int n) {
        auto* x = boxOf(n);
        return x ? static_cast<int>(std::count_if(x->begin(), x->end(), [](const PostSlot& e) { return e.stat != NONE; })) : -1;
      };
      auto slotAt = [&](int n, int w) -> PostSlot* {
        auto* x = boxOf(n);
        return x && w >= 0 && w < 8 ? &(*x)[static_cast<std::size_t>(w)] : nullptr;
      };
      auto answer = [&](std::int8_t result, int n, int w, const PostSlot* slot, int post = -1, int receipt = -1) {
        out.push_back(pbxRecord(p, n, w, result, uses(n), post, receipt, slot));
      };
      // A two-step change: the interim state, then the final one.
      auto twoStep = [&](int n, int w, PostSlot& slot, u32 interim, u32 done) {
        slot.stat = interim;
        answer(2, n, w, &slot);
        slot.stat = done;
        answer(1, n, w, &slot);
      };
      PostSlot* slot = slotAt(box, pwork);
      switch (com) {
        case 1:  // work: one slot, or every slot of the box
          if (!boxOf(box) || pwork < -1 || pwork > 7) answer(0, box, pwork, nullptr);
          else if (pwork == -1)
            for (int w = 0; w < 8; ++w) answer(1, box, w, slotAt(box, w));
          else answer(1, box, pwork, slot);
          break;
        case 2: {  // set: the named slot or the first free one
          int w = pwork;
          if (w == -1)
            for (int i = 7; i >= 0; --i)
              if (b.out[static_cast<std::size_t>(i)].stat == NONE) w = i;
          PostSlot* o = slotAt(2, w);
          if (!o) answer(-2, 2, pwork, nullptr);
          else if (to.empty() || to == s.ownName) answer(-5, 2, w, o);
          else if (o->stat != NONE) answer(-16, 2, w, o);
          else {
            *o = {SET, to, b.nextId++, ZoneCore::nowSec(s), iwork, carriedItem(s, iwork), 1, static_cast<u32>(stacks)};
            answer(1, 2, w, o);
          }
          break;
        }
        case 3:  // send
          if (!slotAt(2, pwork) || b.out[static_cast<std::size_t>(pwork)].stat != SET) answer(-17, 2, pwork, slotAt(2, pwork));
          else twoStep(2, pwork, b.out[static_cast<std::size_t>(pwork)], SEND_GOING, SEND_DONE);
          break;
        case 4:  // cancel
          if (!slotAt(2, pwork) || b.out[static_cast<std::size_t>(pwork)].stat != SEND_DONE) answer(-32, 2, pwork, slotAt(2, pwork));
          else twoStep(2, pwork, b.out[static_cast<std::size_t>(pwork)], CANCEL_GOING, CANCEL_DONE);
          break;
        case 5:  // check: the deliveries waiting (box 1) or the sent ones to confirm (box 2)
          if (box == 1) answer(1, 1, -1, nullptr, static_cast<int>(b.arriving.size()), -1);
          else if (box == 2)
            answer(1, 2, -1, nullptr, -1,
                   static_cast<int>(std::count_if(b.out.begin(), b.out.end(), [](const PostSlot& e) { return e.stat == SEND_DONE; })));
          else answer(0, box, -1, nullptr);
          break;
        case 6: {  // receive into one slot, or into the free slots (n at most; 0 as many as fit)
          if (pwork < -1 || pwork > 7) {
            answer(0, 1, pwork, nullptr);
            break;
          }
          const int want = pwork == -1 ? (iwork == 0 ? 8 : iwork) : 1;
          int got = 0;
          for (int w = pwork == -1 ? 0 : pwork; w < 8 && got < want; ++w) {
            PostSlot& in = b.inc[static_cast<std::size_t>(w)];
            if (b.arriving.empty()) break;
            if (in.stat != NONE) {
              if (pwork != -1) break;
              continue;
            }
            in = b.arriving.front();
            b.arriving.pop_front();
            in.stat = RECV_DONE;
            answer(1, 1, w, &in);
            ++got;
            if (pwork != -1) break;
          }
          if (!got) answer(b.arriving.empty() ? -22 : -16, 1, pwork, slotAt(1, pwork));
          break;
        }
        case 7: {  // confirm: the first sent delivery is taken by its addressee
          auto it = std::find_if(b.out.begin(), b.out.end(), [](const PostSlot& e) { return e.stat == SEND_DONE; });
          if (it == b.out.end()) answer(-23, 2, -1, nullptr);
          else {
            it->stat = ACCEPTED_BY;
            answer(1, 2, static_cast<int>(it - b.out.begin()), &*it);
          }
          break;
        }
        case 8:  // accept
        case 9:  // reject
          if (!slotAt(1, pwork) || b.inc[static_cast<std::size_t>(pwork)].stat != RECV_DONE)
            answer(com == 8 ? -19 : -20, 1, pwork, slotAt(1, pwork));
          else if (com == 8) twoStep(1, pwork, b.inc[static_cast<std::size_t>(pwork)], ACCEPTING, ACCEPT);
          else twoStep(1, pwork, b.inc[static_cast<std::size_t>(pwork)], REJECTING, REJECT);
          break;
        case 10:  // get: an accepted item (box 1) or a cancelled or returned one (box 2)
          if (slot && box == 1 && slot->stat == ACCEPT) {
            slot->stat = GET;
            answer(1, 1, pwork, slot);
            taken.push_back(*slot);
          } else if (slot && box == 2 && (slot->stat == CANCEL_DONE || slot->stat == REJECTED_BY)) {
            *slot = {};
            answer(1, 2, pwork, slot);
          } else {
            answer(-21, box, pwork, slot);
          }
          break;
        case 11:  // clear a finished slot
          if (slot && ((box == 1 && (slot->stat == GET || slot->stat == REJECT)) || (box == 2 && slot->stat == ACCEPTED_BY))) {
            *slot = {};
            answer(1, box, pwork, slot);
          } else {
            answer(0, box, pwork, slot);
          }
          break;
        case 12:  // query: any name but the character's own
          answer(to.empty() || to == s.ownName ? -5 : 1, -1, -1, nullptr);
          break;
        case 13:
        case 14:
        case 15: answer(1, -1, -1, nullptr); break;
        default: break;
      }
    }
    if (out.empty()) note(s, "   no such delivery-box request: not answered");
    for (std::vector<u8>& r : out) {
      const std::string what = "PBX_RESULT Command=" + std::to_string(r[4]) + " BoxNo=" +
                               std::to_string(static_cast<std::int8_t>(r[5])) + " PostWorkNo=" +
                               std::to_string(static_cast<std::int8_t>(r[6])) + " Result=" +
                               std::to_string(static_cast<std::int8_t>(r[12])) + " Stat=" + std::to_string(le::load32(&r[16]));
      queue(s, std::move(r), what);
    }
    for (const PostSlot& t : taken)
      if (!giveCarried(core, s, t.itemNo, t.stack)) note(s, "   no free inventory place for the delivery");
  }

  std::map<u32, PostBoxes> boxes;  // by the character's unique number (statsMu)
};

}  // namespace

void attachPost(ZoneCore& core) { core.add(std::make_unique<Post>(core)); }

}  // namespace peers::zonepeer
