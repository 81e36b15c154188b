// Menu drawing pieces: the entry points start-up calls.
#pragma once

// Start-up of the menu drawing layer: the menu packet, the shared shape table, the menus and
// the compass, in this order; the compass's result.
int ObInit();
// The menus' start-up (minimal until the menus are built: the knocked-out window only); 1.
int ObMenuInit();
// The compass's start-up (minimal until the compass is built: nothing to prepare); 1.
int ObCompassInit();
