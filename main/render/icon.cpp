#include "main/render/icon.h"

int QeIcon::total = 0;
int QeIcon::drawn = 0;

void QeIcon::SysIdle() { drawn = 0; }
void QeMsgZur::SysInit() {}
