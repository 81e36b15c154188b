#include "main/rozeva/rozeva.h"

MhRozeva* g_pMhRozeva = nullptr;

MhRozeva::MhRozeva()
    : m_flags(kMhRozevaUsable),
      m_memAvail(0),
      m_raceNdx(0),
      m_bodyNdx(0),
      m_headNdx(0),
      m_sizeNdx(0),
      m_camNdx(0),
      m_hairNdx(0),
      m_jobNdx(0) {
  for (int i = 0; i < kMhRozevaJobs; ++i) m_jobTable[i] = {kMhJobEntryStart, i};
}
MhRozeva::~MhRozeva() = default;

void MhRozeva::Update() {}
void MhRozeva::Draw(int) {}
void MhRozeva::SetVisible(int, int, int, int) {}
void MhRozeva::SetRace(int, int) {}
void MhRozeva::SetHead(int) {}
void MhRozeva::SetSize(int) {}
void MhRozeva::SetCamera(int) {}
void MhRozeva::SetHairShader(int) {}
void MhRozeva::SetFlags(u32 flags, int doSet) {
  if (doSet == -1) m_flags ^= flags;
  else if (doSet == 0) m_flags &= ~flags;
  else m_flags |= flags;
}
int MhRozeva::IsCheatActive(u32 cheatFlag) const { return (m_flags & cheatFlag) ? 1 : 0; }
int MhRozeva::IsJobSelected() const { return (m_flags & kMhRozevaJobSelected) ? 1 : 0; }
void MhRozeva::SetJobsActive(int) {}
void MhRozeva::SetJobLock(int) {}
int MhRozeva::GetClosestJob() { return 0; }
int MhRozeva::GetJobInfo(int, int, int*, float*) { return -1; }
void MhRozeva::OverlayCallback(int) {}
int MhRozeva::_rozevaInit() { return 0; }
int MhRozeva::_rozevaFini() { return 1; }

void MhRozevaCreate() {}
void MhRozevaDelete() {}

bool MhOverlayParseHdr(const u8*, u32, MhOverlayHdr*) { return false; }
int MhOverlayCheckHdr(const MhOverlayHdr&, u32, u32, u32) { return -1; }
int MhOverlayRequest(int, MhRozeva*) { return -1; }
int MhOverlayFini() { return 0; }
int MhOverlayState() { return 0; }
u32 MhOverlayGetAddress() { return 0; }
u32 MhOverlayGetSize() { return 0; }
void MhOverlayFinish(u32, u32) {}
