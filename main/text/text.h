// Text entry, text commands and macros, settings, user files, the task switcher and the
// platform's argument: the public interface of main/text.
#pragma once

#include "main/text/config.h"
#include "main/text/macro.h"
#include "main/text/sa_task.h"
#include "main/text/settings.h"
#include "main/text/text_input.h"
