#include "main/net/game_cli/game_cli.h"

void gcOblMessageInit() {}
int gcOblMessageTerm(int) { return 1; }
int OblSysComAllRepeat() { return 0; }
int gcConfGmLevelGet() { return 0; }
int gcConfInvisGet() { return 0; }
