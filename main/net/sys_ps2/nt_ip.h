// IP configuration and address conversions (minimal until built).
#pragma once

#include "console/ee/types.h"

u16 htons(u16 v);
u32 StrToIP(char* pStr);
void ntIP_SET_OBLCMN();
int ntIPinitIPservice(char* conf_filename);
int ntIPserviceEnd();
