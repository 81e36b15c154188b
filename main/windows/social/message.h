// The platform message window ("menu    msgline ").
#pragma once

#include "main/ui/du_primitive.h"

struct TzWCaReplyInfo;

// Minimal until the message windows are built: the window object, and a friend request that is
// only noted (on the host log) and kept.
class RoWndMessage : public CDuMenuPrimitive {
 public:
  // Opens the message window that sends a friend request to the player of a search reply
  // (`unknownonly`: only to one not yet a friend).
  void Send(const TzWCaReplyInfo* info, char unknownonly);
  // Sends a knock (a notice with the sender's face) to the player of a search reply. Minimal
  // until the message windows are built: noted on the host log with its name kept.
  void Knock(const TzWCaReplyInfo* info, int race, int face);
  char m_sentTo[16] = {};  // the last player a request was opened for
};

extern RoWndMessage* g_pRoWndMessage;  // made by RoInit
