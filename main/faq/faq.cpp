#include "main/faq/faq.h"

void FaqSystemInit() {}
