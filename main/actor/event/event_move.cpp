#include "main/actor/event/event.h"
