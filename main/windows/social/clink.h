// The chat group's item window ("menu    link5   ") and member list ("menu    link12  ").
#pragma once

#include "main/ui/du_primitive.h"

// Minimal until the chat-group windows are built: the window object only.
class RoWndClinkItem : public CDuMenuPrimitive {};
// Minimal until the chat-group windows are built: the window object only.
class RoWndClinkList : public CDuMenuPrimitive {};

extern RoWndClinkItem* g_pRoWndClinkItem;  // made by RoInit
extern RoWndClinkList* g_pRoWndClinkList;  // made by RoInit
