/*
 * Builds and queues the client's post-box requests (command 77), and applies the server's replies
 * (75) to the slot copies kept in the zone's PostSys. The SendReqPost functions check their
 * arguments, take a record from request() and fill it in; they return 0 when nothing was queued.
 * The ReplyReqPost handlers pass the received record through reply(), which updates a slot with
 * updatePostBoxCli() and notes the command and result. Changes show up as bits in Post_DirtyBit,
 * and the two checkPostBoxCli_dirty functions hand out the changed slots one at a time, clearing
 * each bit as they go.
 */
#include "main/net/game_cli/gc_post.h"

#include <cstring>
#include <iterator>

#include "console/bytes/bytes.h"
#include "main/net/game_cli/gc_record_view.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_print.h"

namespace {

using namespace post_com;
using namespace post_stat;

constexpr const char* kSource = "gcpost";
constexpr const char* kShortText = "pRecv->Size() < sizeof(GP_SERV_PBX_RESULT)\n";  // a reply too short

// GP_CLI_PBX (command 77, 32 bytes) and GP_SERV_PBX_RESULT (75, 60 bytes): the same first 16
// bytes; the request ends with a name, the reply with the named slot's 44-byte state.
class GP_CLI_PBX {
  // The offsets count from the start of the record. Bytes 0 to 3 have no accessor here, and
  // request() leaves them alone when it clears the rest.
  GC_REC_VIEW(GP_CLI_PBX, 32)
  GC_REC_U8(Command, 4)
  GC_REC_S8(BoxNo, 5)
  GC_REC_S8(PostWorkNo, 6)
  GC_REC_S8(ItemWorkNo, 7)
  GC_REC_S32(ItemStacks, 8)
  GC_REC_S8(Result, 12)
  GC_REC_S8(ResParam1, 13)
  GC_REC_S8(ResParam2, 14)
  GC_REC_S8(ResParam3, 15)
  GC_REC_BYTES(TargetName, 16, 16)
};
static_assert(sizeof(GP_CLI_PBX) == 32);

class GP_SERV_PBX_RESULT {
  GC_REC_VIEW(GP_SERV_PBX_RESULT, 60)
  GC_REC_U8(Command, 4)
  GC_REC_S8(BoxNo, 5)
  GC_REC_S8(PostWorkNo, 6)
  GC_REC_S8(ItemWorkNo, 7)
  GC_REC_S32(ItemStacks, 8)
  GC_REC_S8(Result, 12)
  GC_REC_S8(ResParam1, 13)
  GC_REC_S8(ResParam2, 14)
  GC_REC_S8(ResParam3, 15)
  GC_REC_BYTES(Represent, 16, 44)
};
static_assert(sizeof(GP_SERV_PBX_RESULT) == 60);

// A slot's state as the reply carries it (Represent): Stat, the name (16 bytes), RequestID,
// RequestTime, ItemWorkNo, then the item: ItemNo, Kind, Stack.
class GP_PBX_STATE {
  // Represent() is read through this view. ItemNo takes bytes 32 and 33 and Kind starts at 36, so
  // bytes 34 and 35 belong to no field.
  GC_REC_VIEW(GP_PBX_STATE, 44)
  GC_REC_U32(Stat, 0)
  GC_REC_BYTES(Name, 4, 16)
  GC_REC_U32(RequestID, 20)
  GC_REC_U32(RequestTime, 24)
  GC_REC_S32(ItemWorkNo, 28)
  GC_REC_U16(ItemNo, 32)
  GC_REC_U32(Kind, 36)
  GC_REC_U32(Stack, 40)
};
// Keeps the view exactly as long as the reply's Represent field, so reading the last field, Stack
// at 40 to 43, cannot run past the record.
static_assert(sizeof(GP_PBX_STATE) == GP_SERV_PBX_RESULT::kRepresentSize);

// Guards both the array index in slotOf() and the bit shifts on Post_DirtyBit, so -1, which some
// requests accept as a slot number, fails here.
bool slotOk(int pwork) { return pwork >= 0 && pwork < kGcPostBoxNum; }
bool boxOk(int box) { return box == GC_POST_BOX_INC || box == GC_POST_BOX_OUT; }

// A request slot of command 77 with the defaults every request sends, committed at once
// (the record leaves with the next datagram); null when the queue has none.
GP_CLI_PBX* request(u8 command) {
  GP_GAME* g = gcZoneSendQueSearch(GP_CLI_COMMAND_PBX, 1, 0);
  if (!g) return nullptr;
  // The record is already queued when the caller gets it, so the remaining fields must be set
  // straight away, before the next datagram goes out.
  gcZoneSendQueSet(g, GP_CLI_PBX::kSize, 0);
  GP_CLI_PBX* r = GP_CLI_PBX::at(g);
  // Clears from byte 4 on, past the bytes the queue calls deal with. Result, the three ResParam
  // fields and TargetName therefore go out as zero unless a caller sets them.
  std::memset(r->bytes() + 4, 0, GP_CLI_PBX::kSize - 4);
  r->SetCommand(command);
  // -1 marks a field the sub-command does not use. SendReqPost_check, for instance, sets only
  // BoxNo and leaves the slot, work number and stacks at -1.
  r->SetBoxNo(-1);
  r->SetPostWorkNo(-1);
  r->SetItemWorkNo(-1);
  r->SetItemStacks(-1);
  return r;
}

// A name into the request's 16 bytes: at most 15 characters and the terminator, zero-padded,
// the first letter upper-cased.
void putName(GP_CLI_PBX* r, const char* name) {
  unsigned char* to = r->TargetName();
  std::memset(to, 0, GP_CLI_PBX::kTargetNameSize);
  // The last index written is 14, so to[15] keeps the zero from the memset. A 20-character name is
  // cut to its first 15.
  for (unsigned i = 0; i + 1 < GP_CLI_PBX::kTargetNameSize && name[i] != 0; ++i) to[i] = static_cast<unsigned char>(name[i]);
  // Only ASCII a to z is changed: "abc" becomes "Abc", while a leading digit or an empty name
  // stays as it is.
  if (to[0] >= 'a' && to[0] <= 'z') to[0] = static_cast<unsigned char>(to[0] - 'a' + 'A');
}

// The request of a plain sub-command for a box and a slot.
signed char boxSlotRequest(const char* name, u8 command, int box, int pwork, int iwork = -1) {
  GP_CLI_PBX* r = request(command);
  if (!r) {
    wng_print("%s(), NULL = gcZoneSendQueSearch()\n", name);
    return 0;
  }
  r->SetBoxNo(static_cast<s8>(box));
  r->SetPostWorkNo(static_cast<s8>(pwork));
  r->SetItemWorkNo(static_cast<s8>(iwork));
  return 1;
}

GC_POST_SYS* block(GC_ZONE* z) { return z ? &z->PostSys : nullptr; }

// Returns a pointer into the zone's own arrays, or null for a bad slot or a box that is neither
// incoming nor outgoing.
GC_POST_BOX* slotOf(GC_POST_SYS& p, int box, int pwork) {
  if (!slotOk(pwork)) return nullptr;
  if (box == GC_POST_BOX_OUT) return &p.PostBoxCli_out[pwork];
  if (box == GC_POST_BOX_INC) return &p.PostBoxCli_inc[pwork];
  return nullptr;
}

// The use count of box `box` from ResParam1 (-1: not reported).
void useCount(GC_POST_SYS& p, int box, int count) {
  // Only -1 is skipped. A count of 0 is a real value: it is stored and flagged like any other.
  if (count == -1) return;
  if (box == GC_POST_BOX_INC) {
    p.Post_UseCount_inc = count;
    p.Post_DirtyBit |= kPostDirtyIncCount | kPostDirtyChanged;
  } else if (box == GC_POST_BOX_OUT) {
    p.Post_UseCount_out = count;
    p.Post_DirtyBit |= kPostDirtyOutCount | kPostDirtyChanged;
  }
}

// Which slot a handler updates: the box the reply names, or a fixed one.
enum class Target { named, outgoing, incoming, none };

// What the twelve handlers share. `updates(result)` tells whether the result updates a slot;
// the slot is in the fixed box or the named one, its change bits and the use count follow the
// reply's BoxNo. Returns whether a slot was updated (-1: the record was not read).
int reply(GC_ZONE* z, GP_GAME* g, Target target, bool (*updates)(int result), bool quietResult = false) {
  const auto* rec = gcRecordAs<GP_SERV_PBX_RESULT>(g, gcShortErrorText(kSource, __LINE__, kShortText));
  // Nothing in the zone has been touched yet. Callers turn -1 into a return of 0 and must not read
  // the record again in that case.
  if (!rec) return -1;
  const GP_SERV_PBX_RESULT& r = *rec;
  const int box = r.BoxNo(), pwork = r.PostWorkNo(), result = r.Result();
  wng_print("<%s: %d %d %d, %d, %s: %d %d %d>\n", getPBXcomStr(r.Command()), box, pwork, r.ItemWorkNo(),
            static_cast<int>(r.ItemStacks()), getPBXresStr(result), r.ResParam1(), r.ResParam2(), r.ResParam3());
  GC_POST_SYS* p = block(z);
  int updated = 0;
  // Box and slot numbers come from the server, so they are checked before any indexing. A result
  // that `updates` turns down leaves the slot and the use count as they were.
  if (p && target != Target::none && updates(result) && boxOk(box) && slotOk(pwork)) {
    // `from` picks the array that is written, while `box` goes on to select the change bit and the
    // use count. A send reply with box GC_POST_BOX_OUT and slot 2 writes PostBoxCli_out[2] and, if
    // Stat changed, sets bit 2.
    const int from = target == Target::outgoing ? GC_POST_BOX_OUT : target == Target::incoming ? GC_POST_BOX_INC : box;
    GC_POST_BOX* client = slotOf(*p, from, pwork);
    if (client && updatePostBoxCli(z, box, pwork, client, r.Represent())) {
      useCount(*p, box, r.ResParam1());
      updated = 1;
    }
  }
  // Results other than SUCCESS (1) and INTERIM (2) are logged a second time by name, unless the
  // caller expects such a result and passes quietResult.
  if (result != 1 && result != 2 && !quietResult) wng_print(" %s\n", getPBXresStr(result));
  // Done for failed results too, so code watching kPostDirtyReply also learns of a refusal. Only
  // the latest reply is kept; the next one overwrites it.
  if (p) {
    p->Post_LastCommand = r.Command();
    p->Post_LastResult = result;
    p->Post_DirtyBit |= kPostDirtyReply;
  }
  return updated;
}

bool onSuccess(int result) { return result == 1; }
bool onSuccessOrInterim(int result) { return result == 1 || result == 2; }

struct Name {
  int code;
  const char* name;
};
// The codes are sparse and partly negative, so getPBXresStr() searches the table by code. The
// order of entries does not matter as long as no code appears twice.
constexpr Name kResults[] = {
    {2, "INTERIM"}, {1, "SUCCESS"}, {0, "FAIL"}, {-1, "ON_REQUEST"}, {-2, "BOXFULL"}, {-3, "BOXEMPTY"},
    {-4, "NOBOX"}, {-5, "NOADDRESS"}, {-6, "LIMITED"}, {-16, "PBOX_IN_USE"}, {-17, "PBOX_NOT_FOR_SEND"},
    {-18, "PBOX_WAS_NOT_SEND"}, {-19, "PBOX_NOT_FOR_ACPT"}, {-20, "PBOX_NOT_FOR_RJCT"}, {-21, "PBOX_NOT_FOR_GET"},
    {-22, "POST_EMPTY"}, {-23, "RCPT_EMPTY"}, {-32, "CANCEL_NOTFOUND"}, {-33, "CANCEL_NOT_MATCH_NAMES"},
    {-34, "CANCEL_NOT_MATCH_ID"}, {-35, "CANCEL_NOT_MATCH_TIME"}, {-36, "CANCEL_NOT_MATCH_PWORK_NO"},
    {-37, "CANCEL_NOT_MATCH_CONTENT"}, {-40, "CONFIRM_ILLIGAL_PWORK_NO"}, {-41, "CONFIRM_ILLIGAL_PWORK_STATE"},
    {-42, "CONFIRM_NOT_MATCH_NAMES"}, {-43, "CONFIRM_NOT_MATCH_ID"}, {-44, "CONFIRM_NOT_MATCH_TIME"},
    {-45, "CONFIRM_NOT_MATCH_CONTENT"}, {-46, "CONFIRM_UNEXPECTED_SUBJECT"}, {-64, "ERROR_IN_ITEMSYS"},
    {-65, "NO_ITEM_IN_WORK"}, {-66, "ITEMWORK_IN_USE"}, {-67, "ITEMWORK_LOCKED"}, {-68, "LESS_ITEM_STACKS"},
    {-69, "NOT_POSTABLE_ITEM"}, {-70, "YOU_ALREADY_HAVE_LORE"}, {-71, "PROB_INVENTRY_FULL"},
};
// Indexed directly by command number, so the order must follow the COM_ values: entry 2 is
// "COM_SET". A new command has to be added at its own index.
constexpr const char* kComs[] = {"COM_NONE",    "COM_WORK",   "COM_SET",       "COM_SEND",      "COM_CANCEL",
                                 "COM_CHECK",   "COM_RECV",   "COM_CONFIRM",   "COM_ACCEPT",    "COM_REJECT",
                                 "COM_GET",     "COM_CLEAR",  "COM_QUERY",     "COM_DELI_OPEN", "COM_POST_OPEN",
                                 "COM_POSTAL_CLOSE"};
// Indexed by a slot's Stat, so the order must follow the state values: entry 0 is "NONE" and entry
// 14 is "GET".
constexpr const char* kStats[] = {"NONE",        "SET",         "SEND_GOING", "SEND_DONE", "CANCEL_GOING",
                                  "CANCEL_DONE", "RECV_INC",    "RECV_DONE",  "ACCEPTED_BY", "REJECTED_BY",
                                  "ACCEPTING",   "ACCEPT",      "REJECTING",  "REJECT",      "GET"};

// Tells dump_postboxCLI() to read the slot's tag as a Send. The range test relies on SET to
// CANCEL_DONE being consecutive values.
bool sendSide(u32 stat) { return (stat >= SET && stat <= CANCEL_DONE) || stat == ACCEPTED_BY || stat == REJECTED_BY; }
bool recvSide(u32 stat) { return stat == RECV_DONE || (stat >= ACCEPTING && stat <= GET); }

}  // namespace

// ---- requests ------------------------------------------------------------------------------------

signed char SendReqPost_work(int box, int pwork) {
  wng_print("SendReqPost_work( %d, %d)\n", box, pwork);
  if (box != GC_POST_BOX_INC && box != GC_POST_BOX_OUT && box != -1) return 0;
  if (pwork < -1 || pwork >= kGcPostBoxNum) return 0;
  // Box -1 stands for the incoming box and is replaced before sending. Slot -1 is also accepted,
  // but goes to the server as -1.
  return boxSlotRequest("SendReqPost_work", COM_WORK, box == -1 ? GC_POST_BOX_INC : box, pwork);
}

// The box argument is only logged; the request always names the outgoing box. Slot -1 is allowed,
// but the work number must be at least 0 and the stack count at least 1.
signed char SendReqPost_set(int box, int pwork, int iwork, int stacks, const char* to) {
  wng_print("SendReqPost_set() box:%d  Wno:%d iX#:%d @%d To:%s\n", box, pwork, iwork, stacks, to ? to : "NULL");
  if (pwork < -1 || pwork >= kGcPostBoxNum) return 0;
  if (iwork < 0 || iwork > kGcPostItemWorkMax) return 0;
  if (stacks <= 0 || !to) return 0;
  const std::size_t len = strnlen(to, kGcPostNameSize);
  // The length is taken before putName() could shorten the name, so a name that is too long is
  // refused rather than sent cut off. Lengths 3 to 15 pass.
  if (len < 3 || len > 15) return 0;
  GP_CLI_PBX* r = request(COM_SET);
  if (!r) {
    wng_print("SendReqPost_set(), NULL = gcZoneSendQueSearch()\n");
    return 0;
  }
  r->SetBoxNo(GC_POST_BOX_OUT);
  r->SetPostWorkNo(static_cast<s8>(pwork));
  r->SetItemWorkNo(static_cast<s8>(iwork));
  r->SetItemStacks(stacks);
  putName(r, to);
  return 1;
}

// Needs a definite slot, so -1 is refused, unlike in SendReqPost_set. The box argument is only
// logged; cancel works the same way.
signed char SendReqPost_send(int box, int pwork) {
  wng_print("SendReqPost_send( %d, %d)\n", box, pwork);
  if (!slotOk(pwork)) return 0;
  return boxSlotRequest("SendReqPost_send", COM_SEND, GC_POST_BOX_OUT, pwork);
}

signed char SendReqPost_cancel(int box, int pwork) {
  wng_print("SendReqPost_cancel( %d, %d)\n", box, pwork);
  if (!slotOk(pwork)) return 0;
  return boxSlotRequest("SendReqPost_cancel", COM_CANCEL, GC_POST_BOX_OUT, pwork);
}

signed char SendReqPost_check(int box) {
  wng_print("SendReqPost_check( %d )\n", box);
  // A box outside the range is turned into -1 and the request is still sent, where the other
  // requests would return 0.
  if (box < -1 || box > GC_POST_BOX_OUT) box = -1;
  GP_CLI_PBX* r = request(COM_CHECK);
  if (!r) {
    wng_print("SendReqPost_check( %d ), NULL = gcZoneSendQueSearch()\n", box);
    return 0;
  }
  r->SetBoxNo(static_cast<s8>(box));
  return 1;
}

signed char SendReqPost_recv(int box, int pwork, int n) {
  wng_print("SendReqPost_recv( %d, %d, %d)\n", box, pwork, n);
  if (pwork < -1 || pwork >= kGcPostBoxNum) return 0;
  if (pwork == -1 && (n < 0 || n > kGcPostBoxNum)) return 0;
  // ItemWorkNo carries a count here. With slot -1 it is n, so (box, -1, 3) sends slot -1 and 3;
  // with a definite slot n is ignored, so (box, 2, 5) sends slot 2 and 1.
  return boxSlotRequest("SendReqPost_recv", COM_RECV, GC_POST_BOX_INC, pwork, pwork == -1 ? n : 1);
}

signed char SendReqPost_confirm() {
  wng_print("SendReqPost_confirm()\n");
  return boxSlotRequest("SendReqPost_confirm", COM_CONFIRM, -1, -1);
}

// The box argument is only logged, since accepting and rejecting always name the incoming box. A
// definite slot is required.
signed char SendReqPost_accept(int box, int pwork) {
  wng_print("SendReqPost_accept( %d, %d)\n", box, pwork);
  if (!slotOk(pwork)) return 0;
  return boxSlotRequest("SendReqPost_accept", COM_ACCEPT, GC_POST_BOX_INC, pwork);
}

signed char SendReqPost_reject(int box, int pwork) {
  wng_print("SendReqPost_reject( %d, %d)\n", box, pwork);
  if (!slotOk(pwork)) return 0;
  return boxSlotRequest("SendReqPost_reject", COM_REJECT, GC_POST_BOX_INC, pwork);
}

signed char SendReqPost_get(int box, int pwork, int iwork) {
  wng_print("SendReqPost_get( %d, %d, %d)\n", box, pwork, iwork);
  if (box != GC_POST_BOX_INC && box != GC_POST_BOX_OUT && box != -1) return 0;
  if (pwork < -1 || pwork >= kGcPostBoxNum) return 0;
  // Unlike in SendReqPost_set, a work number of -1 is accepted and sent as it is. The upper bound
  // kGcPostItemWorkMax is itself a valid number.
  if (iwork < -1 || iwork > kGcPostItemWorkMax) return 0;
  return boxSlotRequest("SendReqPost_get", COM_GET, box == -1 ? GC_POST_BOX_INC : box, pwork, iwork);
}

signed char SendReqPost_clear(int box, int pwork) {
  wng_print("SendReqPost_clear( %d, %d)\n", box, pwork);
  // Has no -1 shorthand: both the box and the slot must be given exactly, or nothing is sent.
  if (!boxOk(box) || !slotOk(pwork)) return 0;
  return boxSlotRequest("SendReqPost_clear", COM_CLEAR, box, pwork);
}

signed char SendReqPost_query(const char* whom) {
  if (!whom) {
    wng_print("SendReqPost_query() whom=NULL\n");
    return 0;
  }
  wng_print("SendReqPost_query() whom=%.15s\n", whom);
  GP_CLI_PBX* r = request(COM_QUERY);
  if (!r) {
    wng_print("SendReqPost_query(), NULL = gcZoneSendQueSearch()\n");
    return 0;
  }
  // There is no length check here as there is in SendReqPost_set; putName() keeps the first 15
  // characters of a longer name.
  putName(r, whom);
  return 1;
}

signed char SendReq_Post_Delivery_Control(int com) {
  // Checked before the cast to u8, so no other number can be narrowed into a valid-looking
  // command. The record needs nothing beyond request()'s defaults, so its pointer is only tested.
  if (com != COM_DELI_OPEN && com != COM_POST_OPEN && com != COM_POSTAL_CLOSE) return 0;
  wng_print("SendReq_PostDeliveryControl(%d)\n", com);
  if (!request(static_cast<u8>(com))) {
    wng_print("SendReq_PostDeliveryControl(%d), NULL = gcZoneSendQueSearch()\n", com);
    return 0;
  }
  return 1;
}

// ---- replies ---------------------------------------------------------------------------------------

char ReplyReqPost_work(GC_ZONE* pZone, GP_GAME* pRecv) {
  const int updated = reply(pZone, pRecv, Target::named, onSuccess);
  if (updated < 0) return 0;
  // Reading the record without another size check is sound only because reply() has already
  // accepted it by returning 0 or more.
  const GP_SERV_PBX_RESULT& r = *GP_SERV_PBX_RESULT::at(pRecv);
  if (!boxOk(r.BoxNo()) || !slotOk(r.PostWorkNo())) wng_print("(!work, box=%d, pWno=%d\n", r.BoxNo(), r.PostWorkNo());
  if (!updated) wng_print("<fail> PWno=%d iWno=%d", r.PostWorkNo(), r.ItemWorkNo());
  return 1;
}

char ReplyReqPost_set(GC_ZONE* pZone, GP_GAME* pRecv) {
  // INTERIM does not update the slot here. The send, cancel, recv, accept and reject handlers do
  // accept it, and so can store an in-between state.
  return reply(pZone, pRecv, Target::outgoing, onSuccess) < 0 ? 0 : 1;
}

char ReplyReqPost_send(GC_ZONE* pZone, GP_GAME* pRecv) {
  return reply(pZone, pRecv, Target::outgoing, onSuccessOrInterim) < 0 ? 0 : 1;
}

char ReplyReqPost_cancel(GC_ZONE* pZone, GP_GAME* pRecv) {
  return reply(pZone, pRecv, Target::outgoing, onSuccessOrInterim) < 0 ? 0 : 1;
}

char ReplyReqPost_check(GC_ZONE* pZone, GP_GAME* pRecv) {
  // Target::none makes reply() only log and record the result, since this reply brings arrival
  // counts in ResParam2 and ResParam3 rather than a slot.
  if (reply(pZone, pRecv, Target::none, onSuccess) < 0) return 0;
  const GP_SERV_PBX_RESULT& r = *GP_SERV_PBX_RESULT::at(pRecv);
  GC_POST_SYS* p = block(pZone);
  if (!p || r.Result() != 1) return 1;
  const int post = r.ResParam2(), receipt = r.ResParam3();
  // Exactly one of the two counts must be present, with -1 meaning absent. (3, -1) stores 3 as the
  // post arrivals and (-1, 2) stores 2 as the receipts; (-1, -1) or (3, 2) is only logged.
  if (post != -1 && receipt == -1) {
    p->Post_postArrival = post;
    p->Post_DirtyBit |= kPostDirtyPost;
    wng_print(" %d in \"post\" box.\n", post);
  } else if (post == -1 && receipt != -1) {
    p->Post_receiptArrival = receipt;
    p->Post_DirtyBit |= kPostDirtyReceipt;
    wng_print(" %d in \"receipt\" box.\n", receipt);
  } else {
    wng_print("(%d,%d)<check request wrong>\n", post, receipt);
  }
  return 1;
}

char ReplyReqPost_recv(GC_ZONE* pZone, GP_GAME* pRecv) {
  return reply(pZone, pRecv, Target::incoming, onSuccessOrInterim) < 0 ? 0 : 1;
}

char ReplyReqPost_confirm(GC_ZONE* pZone, GP_GAME* pRecv) {
  // "RCPT_EMPTY": no slot, but the use count is new.
  const GP_SERV_PBX_RESULT* r = gcRecordAs<GP_SERV_PBX_RESULT>(pRecv);
  // r is null when the record could not be read. Then `empty` is false and reply() returns -1, so
  // r is not dereferenced below.
  const bool empty = r && r->Result() == -23;
  if (reply(pZone, pRecv, Target::outgoing, onSuccess, empty) < 0) return 0;
  // onSuccess turns down -23, so reply() has not applied the use count and this cannot apply it
  // twice.
  if (empty && pZone) useCount(pZone->PostSys, r->BoxNo(), r->ResParam1());
  return 1;
}

char ReplyReqPost_accept(GC_ZONE* pZone, GP_GAME* pRecv) {
  return reply(pZone, pRecv, Target::incoming, onSuccessOrInterim) < 0 ? 0 : 1;
}

char ReplyReqPost_reject(GC_ZONE* pZone, GP_GAME* pRecv) {
  return reply(pZone, pRecv, Target::incoming, onSuccessOrInterim) < 0 ? 0 : 1;
}

char ReplyReqPost_get(GC_ZONE* pZone, GP_GAME* pRecv) {
  if (reply(pZone, pRecv, Target::named, onSuccess) < 0) return 0;
  const GP_SERV_PBX_RESULT& r = *GP_SERV_PBX_RESULT::at(pRecv);
  if (!boxOk(r.BoxNo()) || !slotOk(r.PostWorkNo())) wng_print("(!get, box=%d, pWno=%d\n", r.BoxNo(), r.PostWorkNo());
  return 1;
}

char ReplyReqPost_clear(GC_ZONE* pZone, GP_GAME* pRecv) {
  const int updated = reply(pZone, pRecv, Target::named, onSuccess);
  if (updated < 0) return 0;
  const GP_SERV_PBX_RESULT& r = *GP_SERV_PBX_RESULT::at(pRecv);
  // Runs after reply(), so the dump shows the slot as the update left it. It is printed even if
  // the server refused to clear, and then shows the unchanged copy.
  if (pZone && boxOk(r.BoxNo()) && slotOk(r.PostWorkNo()))
    dump_postboxCLI(r.BoxNo(), r.PostWorkNo(), slotOf(pZone->PostSys, r.BoxNo(), r.PostWorkNo()), "<clearing postWork>");
  return 1;
}

char ReplyReqPost_query(GC_ZONE* pZone, GP_GAME* pRecv) {
  // The answer changes no slot; apart from the log, it can be seen only in Post_LastCommand,
  // Post_LastResult and the reply bit.
  return reply(pZone, pRecv, Target::none, onSuccess) < 0 ? 0 : 1;
}

// ---- the copy ---------------------------------------------------------------------------------------

const char* getPBXresStr(int code) {
  for (const Name& n : kResults)
    if (n.code == code) return n.name;
  return "(unknown)";
}

const char* getPBXcomStr(int command) {
  return command >= 0 && command < static_cast<int>(std::size(kComs)) ? kComs[command] : "COM_???";
}

const char* getPBXstatStr(u32 stat) { return stat < std::size(kStats) ? kStats[stat] : "???"; }

// Copies a 44-byte state into `client`. `box` and `pwork` serve only to choose the change bit, so
// the caller must pass the matching slot. Returns 1 whenever the copy was made, whether or not
// anything differed.
char updatePostBoxCli(GC_ZONE* pZone, int box, int pwork, GC_POST_BOX* client, const unsigned char* state) {
  if (!pZone || !client || !state || !slotOk(pwork)) return 0;
  GC_POST_SYS& p = pZone->PostSys;
  const GP_PBX_STATE& r = *GP_PBX_STATE::at(state);
  const u32 stat = r.Stat();
  // Must be compared before Stat is overwritten. Only a change of Stat sets a bit: a new Stack
  // under the same Stat is copied without being flagged.
  const bool changed = stat != client->Stat;
  client->Stat = stat;
  // Both sides share their layout: the name, the two words and the slot or work number.
  GC_POST_SEND& side = client->pbox_tag.Send;
  std::memcpy(side.To, r.Name(), kGcPostNameSize);
  side.To[kGcPostNameSize - 1] = 0;  // a name has at most 15 characters; the copy always ends
  side.RequestID = r.RequestID();
  side.RequestTime = r.RequestTime();
  side.ItemWorkNo = r.ItemWorkNo();
  // An empty slot gets zeroed item fields, whatever item data the reply carries.
  if (stat == NONE) {
    client->ItemNo = 0;
    client->Kind = 0;
    client->Stack = 0;
  } else {
    client->ItemNo = r.ItemNo();
    client->Kind = r.Kind();
    client->Stack = r.Stack();
  }
  if (changed) {
    // Outgoing slots use the bits from 0 up and incoming ones those from 12 up: slot 2 is bit 2 or
    // bit 14. More than 12 slots per box would make the two ranges overlap.
    if (box == GC_POST_BOX_OUT) p.Post_DirtyBit |= (1u << pwork) | kPostDirtyChanged;
    else if (box == GC_POST_BOX_INC) p.Post_DirtyBit |= (1u << (12 + pwork)) | kPostDirtyChanged;
  }
  return 1;
}

// Returns the lowest changed outgoing slot and clears its bit, so call it repeatedly until it
// gives -1. With bits 1 and 3 set, three calls return 1, 3 and -1. The kPostDirty flags are not
// cleared here.
int checkPostBoxCli_dirty_outgo(GC_ZONE* pZone) {
  if (!pZone) return -1;
  u32& bits = pZone->PostSys.Post_DirtyBit;
  for (int i = 0; i < kGcPostBoxNum; ++i) {
    if (bits & (1u << i)) {
      bits &= ~(1u << i);
      return i;
    }
  }
  return -1;
}

// The incoming counterpart, with bits starting at 12: bit 14 is returned as slot 2. A null zone
// gives -1, the same as no change.
int checkPostBoxCli_dirty_income(GC_ZONE* pZone) {
  if (!pZone) return -1;
  u32& bits = pZone->PostSys.Post_DirtyBit;
  for (int i = 0; i < kGcPostBoxNum; ++i) {
    if (bits & (1u << (12 + i))) {
      bits &= ~(1u << (12 + i));
      return i;
    }
  }
  return -1;
}

void dump_postboxCLI(int box, int pwork, const GC_POST_BOX* client, const char* title) {
  (void)pwork;
  if (!client) return;
  wng_print("%s\n", title ? title : "");
  const char* which = box == GC_POST_BOX_INC ? "Inc" : box == GC_POST_BOX_OUT ? "Out" : "???";
  wng_print("[%s %1d] Stat:%s\n", which, box, getPBXstatStr(client->Stat));
  // A state on neither side, such as NONE, prints just the Stat line. The precision in %.16s keeps
  // the name print within 16 characters.
  if (sendSide(client->Stat)) {
    const GC_POST_SEND& s = client->pbox_tag.Send;
    wng_print(" To:%.16s ID:%d t:%d\n", s.To, static_cast<int>(s.RequestID), static_cast<int>(s.RequestTime));
    wng_print(" iW#:%d (i# %d, %d)\n", static_cast<int>(s.ItemWorkNo), client->ItemNo, static_cast<int>(client->Stack));
  } else if (recvSide(client->Stat)) {
    const GC_POST_RECV& r = client->pbox_tag.Recv;
    wng_print(" From:%.16s ID:%d t:%d\n", r.From, static_cast<int>(r.RequestID), static_cast<int>(r.RequestTime));
    wng_print(" PBno:%d (i# %d, %d)\n", static_cast<int>(r.OpponentPBoxNo), client->ItemNo, static_cast<int>(client->Stack));
  }
}
