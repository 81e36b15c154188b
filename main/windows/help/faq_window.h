// The help desk's main window: the globals the window table names. Each is made by the help desk's
// start-up as its window is built; null until then.
#pragma once

class CDuMenuPrimitive;

extern CDuMenuPrimitive* g_pFaqMainWindow;
