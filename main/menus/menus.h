// Menu drawing pieces: the entry points start-up calls.
#pragma once

void ObInit();
