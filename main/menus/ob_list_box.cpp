/*
 * Provides the storage of the shared list box pointer, which starts out null.
 */
#include "main/menus/ob_list_box.h"

ObListBox* g_pObMenuBuff = nullptr;
