// The runtime core: heaps and memory blocks, runtime classes and object bases, the task
// tree, and the core's small utilities.
#pragma once

#include "main/core/attach.h"
#include "main/core/compact.h"
#include "main/core/diag.h"
#include "main/core/hooks.h"
#include "main/core/kernel_config.h"
#include "main/core/load_task.h"
#include "main/core/mcb.h"
#include "main/core/print.h"
#include "main/core/resource.h"
#include "main/core/task.h"
#include "main/core/util.h"
