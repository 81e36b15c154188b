// The platform message window ("menu    msgline ").
#pragma once

#include "main/ui/du_primitive.h"

// Minimal until the message windows are built: the window object only.
class RoWndMessage : public CDuMenuPrimitive {};

extern RoWndMessage* g_pRoWndMessage;  // made by RoInit
