#include "main/windows/status/persona_job.h"

CDuPersonaJob* g_pDuPersonaJob = nullptr;
