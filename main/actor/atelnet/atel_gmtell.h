// Game-master tells. Minimal until they are built: nothing is waiting to be told.
#pragma once

// Forgets the tells of the previous zone.
void GmTellInit();
// Once a frame: answers the tells waiting.
void GmTellTask();
