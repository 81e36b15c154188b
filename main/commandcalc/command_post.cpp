// The developer words that drive the delivery box and the auction house one request at a time,
// without their windows (docs/commands.md, "Delivery box and auction words").
#include <cstring>

#include "main/commandcalc/command_handlers.h"
#include "main/commandcalc/command_helpers.h"
#include "main/commandcalc/command_table.h"
#include "main/commandcalc/commandcalc.h"
#include "main/net/game_cli/gc_auction.h"
#include "main/net/game_cli/gc_post.h"
#include "main/net/sys_ps2/nt_print.h"
#include "main/text/strings.h"

namespace {

constexpr int kOutBox = 2, kIncBox = 1;
constexpr int kIllegalNameText = 99;  // page 9

const char* word(int i) { return i < argc ? argv[i] : nullptr; }
int number(int i) { return atonN(word(i)); }
int numberOr0(int i) {
  const int n = number(i);
  return n == -1 ? 0 : n;
}

// The box a word names (0 for any other word and for none).
int box(int i) {
  const TOKEN_TBL* row = word(i) ? SearchTokenTable(subtbl_com_pbx_box, word(i)) : nullptr;
  return row ? row->num : 0;
}

// Word i as a player's name (normalised in place); false after the refusal line.
bool legalName(int i) {
  char* w = i < argc ? argv[i] : nullptr;
  if (w && getLegalPCname(w) == 1) return true;
  if (const char* text = VmStrGet(9, kIllegalNameText)) log_print("%s", text);
  return false;
}

// A delivery-box word: the request when the word count fits, "post param error." when it does
// not or the request was refused; it succeeds either way.
template <class Send>
int postWord(int cmdnum, bool countFits, Send send) {
  if (!countFits || send() == 0) wng_print("post param error.");
  return cmdnum;
}

}  // namespace

int cmdf_COM_PBX_WORK(char*, char*, int cmdnum) {
  return postWord(cmdnum, argc == 2 || argc == 3, [] { return SendReqPost_work(box(1), number(2)); });
}
int cmdf_COM_PBX_SET(char*, char*, int cmdnum) {
  if (!legalName(3)) return -cmdnum;
  return postWord(cmdnum, argc == 4 || argc == 5, [] { return SendReqPost_set(kOutBox, number(1), number(2), number(4), argv[3]); });
}
int cmdf_COM_PBX_SEND(char*, char*, int cmdnum) {
  return postWord(cmdnum, argc == 2, [] { return SendReqPost_send(kOutBox, number(1)); });
}
int cmdf_COM_PBX_CANCEL(char*, char*, int cmdnum) {
  return postWord(cmdnum, argc == 2, [] { return SendReqPost_cancel(kOutBox, number(1)); });
}
int cmdf_COM_PBX_CHECK(char*, char*, int cmdnum) {
  SendReqPost_check(-1);
  return cmdnum;
}
int cmdf_COM_PBX_RECV(char*, char*, int cmdnum) {
  return postWord(cmdnum, argc == 2, [] { return SendReqPost_recv(kIncBox, number(1), -1); });
}
int cmdf_COM_PBX_CONFIRM(char*, char*, int cmdnum) {
  SendReqPost_confirm();
  return cmdnum;
}
int cmdf_COM_PBX_ACCEPT(char*, char*, int cmdnum) {
  return postWord(cmdnum, argc == 2, [] { return SendReqPost_accept(kIncBox, number(1)); });
}
int cmdf_COM_PBX_REJECT(char*, char*, int cmdnum) {
  return postWord(cmdnum, argc == 2, [] { return SendReqPost_reject(kIncBox, number(1)); });
}
int cmdf_COM_PBX_GET(char*, char*, int cmdnum) {
  return postWord(cmdnum, argc == 4, [] { return SendReqPost_get(box(1), number(2), number(3)); });
}
int cmdf_COM_PBX_CLEAR(char*, char*, int cmdnum) {
  return postWord(cmdnum, argc == 3, [] { return SendReqPost_clear(box(1), number(2)); });
}
int cmdf_COM_PBX_QUERY(char*, char*, int cmdnum) {
  if (!legalName(1)) return -cmdnum;
  return postWord(cmdnum, argc == 2, [] { return SendReqPost_query(argv[1]); });
}

int cmdf_COM_AUCTEST(char*, char*, int cmdnum) {
  wng_print("cmdf_COM_AUCTEST()\n");
  const TOKEN_TBL* row = word(1) ? SearchTokenTable(subtbl_com_auctest, word(1)) : nullptr;
  if (!row) return cmdnum;
  switch (row->num) {
    case 1: SendAuction_Transfer(word(1), static_cast<int>(std::strlen(word(1)))); break;
    case 2: SendAuction_MenuControl(row->type); break;
    case 3: SendAuction_work(number(2)); break;
    case 4: SendAuction_LotIn(number(2), number(3), number(4), numberOr0(5)); break;
    case 5: SendAuction_LotCancel(number(2)); break;
    case 6: SendAuction_LotCheck(number(2)); break;
    case 7: SendAuction_Bid(number(2), number(3), number(4), numberOr0(5)); break;
    case 8: SendAuction_Get(number(2)); break;
    case 9: SendAuction_Clear(number(2)); break;
    case 10: {
      const int a = number(2);
      int b = number(3);
      if (a != -1 && b == -1) b = a;
      dumpAucBoxWork(a, b);
      break;
    }
    case 11: SendAuction_AskCommit(number(2), number(3), number(4), numberOr0(5)); break;
    case 12: SendAuction_Info(); break;
    default: break;
  }
  return cmdnum;
}
