// The help desk: the window object start-up makes (minimal until [79]), and the service's
// entry points (main/faq/fdt_vm.h).
#pragma once

#include "main/faq/fdt_vm.h"

void FaqSystemInit();  // creates the help-desk window object
