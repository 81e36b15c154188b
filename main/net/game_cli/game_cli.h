// The game's glue to the platform services: the calls of the phase machine (minimal until
// built).
#pragma once

void gcOblMessageInit();
// Stops the platform message service step by step; 1 when stopped, 0 while stopping.
int gcOblMessageTerm(int force);
// Repeats every pending platform command once; how many are still pending.
int OblSysComAllRepeat();

// The player's own GM level as the zone connection holds it; 0 when not connected (always 0
// until the zone connection is built).
int gcConfGmLevelGet();
// The player's "invisible" setting (0 or 1) as the zone connection holds it; 0 when not
// connected (always 0 until the zone connection is built).
int gcConfInvisGet();
