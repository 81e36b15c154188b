// The title, character-making, lobby, patch and installer screens' windows: the globals the
// window table names, each with its class. The lobby's are made by EfInit (the OK dialog and
// the picture window by the framework's start-up) and null until then; the installer's are
// made as the installer's windows are built.
#pragma once

#include "main/windows/lobby/char_make.h"
#include "main/windows/lobby/dialogs.h"
#include "main/windows/lobby/lobby_menu.h"
#include "main/windows/lobby/net_phase.h"
#include "main/windows/lobby/patch.h"
#include "main/windows/lobby/select_menu.h"
#include "main/windows/lobby/title.h"

class CDuMenuPrimitive;

extern CDuMenuPrimitive* g_nuIBarMenu;
extern CDuMenuPrimitive* g_nuIHelpMenu;
extern CDuMenuPrimitive* g_nuIOkMenu;
extern CDuMenuPrimitive* g_nuIReturnMenu;
extern CDuMenuPrimitive* g_nuIWarnMenu;
extern CDuMenuPrimitive* g_nuIWindowMenu;
extern CDuMenuPrimitive* g_nuIYesNoMenu;
extern CDuMenuPrimitive* g_nuIStopMenu;
