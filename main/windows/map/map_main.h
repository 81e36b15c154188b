// The area map window: the event scripts and the map-mark opcodes open and close it and place,
// name and show its marks. Minimal until the map windows are built: the window object records
// how it was opened and its marks, and draws nothing.
#pragma once

#include <vector>

#include "console/ee/types.h"
#include "main/ui/du_primitive.h"

class RoWndMapMain : public CDuMenuPrimitive {
 public:
  // One mark on the map: its group and number, place (world x, z), name and whether it shows.
  struct Mark {
    int group = 0;
    int mark = 0;
    float x = 0.0f;
    float z = 0.0f;
    char name[32] = {};
    bool shown = false;
  };

  RoWndMapMain(int mode, int zone, int floor) : m_mode(mode), m_zone(zone), m_floor(floor) {}

  // Closes the window: g_pRoWndMapMain becomes null and this object is deleted.
  void Close();
  // Places mark `mark` of `group` at (x, z); an existing one moves there.
  void AddMark(int group, int mark, float x, float z);
  // Names an existing mark (cut to 31 bytes); nothing when it does not exist.
  void RenameMark(int group, int mark, const char* name);
  // Shows an existing mark; nothing when it does not exist.
  void ShowMark(int group, int mark);

  // The mark of group/mark, or null.
  const Mark* FindMark(int group, int mark) const;
  const std::vector<Mark>& Marks() const { return m_marks; }
  int Mode() const { return m_mode; }
  int Zone() const { return m_zone; }
  int Floor() const { return m_floor; }

 private:
  Mark* Find(int group, int mark);

  int m_mode;
  int m_zone;
  int m_floor;
  std::vector<Mark> m_marks;
};

// The open area map window; null while none is open.
extern RoWndMapMain* g_pRoWndMapMain;

// Opens the area map of `zone` (floor -1: the floor the map chooses) in `mode`; a window
// already open is closed first.
void OpenMap2(int mode, int zone, int floor);
