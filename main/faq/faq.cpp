#include "main/faq/faq.h"

// Minimal until [79]: the help-desk window is not built, so there is no window object to make.
void FaqSystemInit() {}
