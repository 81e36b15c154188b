#include "main/rozeva/rozeva.h"

MhRozeva* g_pMhRozeva = nullptr;

void MhRozeva::Update() {}
void MhRozeva::Draw(int) {}
int MhOverlayState() { return 0; }
