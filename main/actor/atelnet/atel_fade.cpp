#include "main/actor/atelnet/atel_fade.h"

s8 CliZoneFadeOutFlag = 0;
s8 CliZoneFadeInFlag = 0;

void CliLocalTask() {
  CliZoneFadeOutFlag = 0;
  CliZoneFadeInFlag = 0;
}
