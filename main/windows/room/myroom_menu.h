// The room menus the server or an event asks for: in the room the room menu (the layout menu
// in layout mode), elsewhere the Pufkin's outside menu.
#pragma once

// outside 0: in the room; else where the Pufkin serves outside it.
void OpenMyroomMenu(int outside);
