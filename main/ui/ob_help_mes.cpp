#include "main/ui/ob_help_mes.h"

ObHelpMes::ObHelpMes() = default;
int ObHelpMes::SetHelpMes(const char*, int) { return 0; }
void ObHelpMes::ClearHelpMes(int) {}
void ObHelpMes::SetLoadMes(unsigned int) {}
void ObHelpMes::ResetLoadMes(unsigned int) {}
void ObHelpMes::Exec() {}
void ObHelpMes::Draw() {}
char ObHelpMes::IsEmpty() { return 1; }
void ObHelpMes::SetDispBuffer() {}
int GetIndent(short) { return 0; }
