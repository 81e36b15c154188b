#include "main/ui/du_log_window.h"

const u32 stringctrl_color[17] = {0,          0,          0x40009060, 0x60903838, 0x60907070, 0x80802090,
                                  0x60808010, 0x606090C0, 0,          0,          0,          0,
                                  0,          0,          0,          0,          0};

void CDuDrawMessageWindow::OnInitialUpdatePrimitive() {}
void CDuDrawMessageWindow::OnDrawCalc(char) {}
void CDuDrawMessageWindow::OnDrawPrimitive() {}
void CDuDrawMessageWindow::OnKeyDown(short, short) {}
void CDuDrawMessageWindow::OnRecvRequest(unsigned int) {}
void CDuDrawMessageWindow::DuDrawStringWithCtrl(const s16*, short, int, short, short, unsigned char, char,
                                                const DURECT*) {}
void CDuDrawMessageWindow::drawString(const s16*, const DU_LOGDATAHEDDER&, short, short, unsigned char, char,
                                      const DURECT*) {}
void CDuDrawMessageWindow::SetSiz(const DURECT&) {}
void CDuDrawMessageWindow::ReleaseSiz() {}
void CDuDrawMessageWindow::LogDraw(DURECT, short, short, short) {}
void CDuDrawMessageWindow::kaipageDraw(short, short) {}
void CDuDrawMessageWindow::AddLine() {}
void CDuDrawMessageWindow::SetModeVARIABLE(char) {}
void CDuDrawMessageWindow::SetDrawMaxLine(short) {}
void CDuDrawMessageWindow::SetDrawMinLine(short) {}
void CDuDrawMessageWindow::SetTimeForDECREMENTLINE(float) {}
int NuMenuConfigCallback(NU_CONFIG, int, void*) { return 1; }
