#include "main/motion/motion.h"

void PaInit() {}
