// Menu drawing pieces: the entry points start-up calls.
#pragma once

// Start-up of the menu drawing layer: the menu packet, the shared shape table, the menus and
// the compass, in this order; the compass's result.
int ObInit();
// The menus' start-up: the knocked-out window (when the framework has none), the quest and
// mission logs, the key items (their text blocks prepared), the spell, ability and
// status-effect menus, and the shared yes/no question; 1.
int ObMenuInit();
// The compass's start-up: a fresh compass object (l_pObCompass); 1.
int ObCompassInit();
