// The heads-up compass (not a window): the window manager's calculation pass steps and draws
// it once a frame in the zone phases.
#pragma once

// Minimal until the compass is built: there is no compass object, so nothing is drawn.
void ObCompassDraw();

class VmAtelBuff;

// The compass's tracked calls for help. Minimal until the compass is built: there is no
// compass object (l_pObCompass stays null) and no call is tracked.
class ObCompass {
 public:
  // The distance to the nearest character calling for help, its buffer in `found`; 0.0 (and
  // found left) when none.
  float SearchNearestYell(float* distance, VmAtelBuff** found);
};
extern ObCompass* l_pObCompass;

// The compass's clock: shown or hidden, or switched over. Minimal until the compass is built:
// only the setting is kept (ObCompassTimeShown), nothing is drawn.
void ObCompassFlipTime();
void ObCompassSetTime(char on);
char ObCompassTimeShown();
void ObCompassTimeReset();
