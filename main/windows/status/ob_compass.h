// The heads-up compass (not a window): the window manager's calculation pass steps and draws
// it once a frame in the zone phases.
#pragma once

// Minimal until the compass is built: there is no compass object, so nothing is drawn.
void ObCompassDraw();
