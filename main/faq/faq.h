// The help desk's service: its entry points (main/faq/fdt_vm.h). The window is the help
// family's (main/windows/help/faq_window.h).
#pragma once

#include "main/faq/fdt_vm.h"
