// The windows' common conversions of times, amounts and names. Only the local time is here
// so far; the other codecs follow with their windows.
#pragma once

#include "main/platform/sys/kv_services.h"

// The calendar seconds as local time of the console's time zone and summer time, in one
// static record (overwritten by each call) whose year counts from 1900.
kvTm* RoLocalTime(long sec);
