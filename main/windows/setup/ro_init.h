// The Ro window set's start-up: the game windows of the widget set, made once across their
// families in a fixed order.
#pragma once

// Creates every window object of the Ro window set whose global is still null (a second call
// creates nothing); an object that cannot be allocated leaves its global null.
void RoInit();
