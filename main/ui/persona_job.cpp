/*
 * Defines the global pointer g_pDuPersonaJob, null until something sets it.
 */
#include "main/ui/persona_job.h"

CDuPersonaJob* g_pDuPersonaJob = nullptr;
