// The window framework's start-up and end: DuInit makes the in-game window objects once, in a
// fixed order, and hands the window manager its table; DuEnd deletes them at shutdown.
#pragma once

void DuInit();
void DuEnd();
