// Routing of the delivery box's and the auction house's answers (GP_SERV_COMMAND_PBX_RESULT,
// GP_SERV_COMMAND_AUC) to the game-state client's reply handlers and to the windows, with the
// few messages and window changes the answers' results call for. docs/zone-session.md
// ("Delivery-box and auction replies").
#pragma once

#include "console/ee/ee.h"

struct GC_ZONE;
class GP_GAME_PACKET_HEAD;
class GP_GAME;

// GP_SERV_PBX_RESULT: the fields the routing reads (the handlers read the rest).
namespace pbx_rec {
inline constexpr u32 kCommand = 4;  // u8, the request answered
inline constexpr u32 kResult = 12;  // s8
}  // namespace pbx_rec
// GP_SERV_AUC: the same.
namespace auc_rec {
inline constexpr u32 kCommand = 4;  // u8
inline constexpr u32 kResult = 6;   // s8
}  // namespace auc_rec

inline constexpr char kAucMenuId[] = "menu    auc1    ";

// The answers routed to the auction windows' fee reader (the ask-commit answer) and bid
// result reader (the window hooks' auction_fee and auction_result), which run before the
// game-state client's handler of the same answer.
int RecvAuctionFeeCalls();
int RecvAuctionResultCalls();

// Handler table 1 (registered by the zone set-up); both always 1.
char RecvReqPostReplyCommon(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvAucCommon(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
