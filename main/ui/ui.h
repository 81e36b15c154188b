// The window framework, logical keys and texts, the title and lobby screens and the item
// windows' containers: the public interface of main/ui.
#pragma once

#include "main/text/msg_zur.h"
#include "main/text/strings.h"
#include "main/ui/db_account.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/item.h"
#include "main/ui/keys.h"
#include "main/ui/menu_mng.h"
#include "main/ui/title.h"
