#include "main/windows/map/map_main.h"

#include <cstring>

RoWndMapMain* g_pRoWndMapMain = nullptr;

void RoWndMapMain::Close() {
  if (g_pRoWndMapMain == this) g_pRoWndMapMain = nullptr;
  delete this;
}

RoWndMapMain::Mark* RoWndMapMain::Find(int group, int mark) {
  for (Mark& m : m_marks) {
    if (m.group == group && m.mark == mark) return &m;
  }
  return nullptr;
}

const RoWndMapMain::Mark* RoWndMapMain::FindMark(int group, int mark) const {
  return const_cast<RoWndMapMain*>(this)->Find(group, mark);
}

void RoWndMapMain::AddMark(int group, int mark, float x, float z) {
  Mark* m = Find(group, mark);
  if (!m) {
    m_marks.push_back(Mark{});
    m = &m_marks.back();
    m->group = group;
    m->mark = mark;
  }
  m->x = x;
  m->z = z;
}

void RoWndMapMain::RenameMark(int group, int mark, const char* name) {
  Mark* m = Find(group, mark);
  if (!m || !name) return;
  std::strncpy(m->name, name, sizeof(m->name) - 1);
  m->name[sizeof(m->name) - 1] = '\0';
}

void RoWndMapMain::ShowMark(int group, int mark) {
  if (Mark* m = Find(group, mark)) m->shown = true;
}

void OpenMap2(int mode, int zone, int floor) {
  if (g_pRoWndMapMain) g_pRoWndMapMain->Close();
  g_pRoWndMapMain = new RoWndMapMain(mode, zone, floor);
}
