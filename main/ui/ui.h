// The window framework's texts and formatting: the public interface of main/ui.
#pragma once

#include "main/ui/strings.h"
