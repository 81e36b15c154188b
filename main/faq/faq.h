// The help desk: the entry point start-up calls (minimal until built).
#pragma once

void FaqSystemInit();  // creates the help-desk window object
