// The game's entry: what the console's main thread runs with the platform's arguments.
#pragma once

int ee_main(int argc, char** argv);
