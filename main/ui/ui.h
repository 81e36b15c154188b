// The window framework: window objects and the manager, logical keys, targeting and the message
// store's windows: the public interface of main/ui.
#pragma once

#include "main/text/msg_zur.h"
#include "main/text/strings.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/keys.h"
#include "main/ui/menu_mng.h"
