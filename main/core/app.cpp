/*
 * Defines the application record with its start values, Japanese language included.
 */
#include "main/core/app.h"

VmApplication app = {APP_INIT, 0, LANGUAGE_JAPANESE, 1, 1};
