// The menu drawing layer's shapes: the six shared shape files of the window parts (l_ShapeTbl,
// chosen by language), the window manager's frame shapes, a prepared list of shadowed texts
// and the small frame-counted shape animation of the help line.
#pragma once

#include "console/ee/types.h"
#include "main/render/menu_shape.h"

// The window layer's name for one menu shape (a view of the shape's bytes, nothing more).
class CShape : public QeMenuShape {};
static_assert(sizeof(CShape) == sizeof(QeMenuShape));
// Shape i of file f as the window layer's shape; null without a file or past its count.
CShape* DuShapeOf(QeMenuShapeFile* f, int i);

// One text of a prepared text list.
struct OBGRATEXT {
  char* pText;
  s32 x;
  s32 y;
};

// One step of a shape animation: shape `cmd` for `param` frames; cmd -1 ends the list.
struct OBGRAANM {
  s32 cmd;
  s32 param;
};

// Groups of the shared shape table: 0 window parts, 1 compass, 2 scroll bar (0 top cap,
// 1 track, 2 bottom cap, 3 thumb), 3 key tops, 4 frames, 5 magic icons.
inline constexpr int kObGraShapeGroups = 6;
extern QeMenuShapeFile* l_ShapeTbl[kObGraShapeGroups];
// The 16-character names of the groups' shape files, Japanese and English, each ended by a
// null entry.
extern char* l_ShapeResource[kObGraShapeGroups + 1];
extern char* l_ShapeResourceE[kObGraShapeGroups + 1];

// Fills l_ShapeTbl from the language's name list (KvLanguage: Japanese or English); with
// any other language the table is left empty.
void ObGraInitShape();
// Shape n of group's file; null past its shape count or without a file.
CShape* ObGraGetShape(int group, int n);
// The group's file, null when not loaded (or group outside 0..5).
QeMenuShapeFile* ObGraGetShapeData(int group);
// Shape n of the window manager's frame shape file (0 inactive background, 9 active
// background, 1-8 corners and edges); null without the file or past its count.
CShape* ObGraGetFrameShape(int n);
// Draws count texts of the list at (x + item x, y + item y), shadowed, in 0x80808080.
void ObGraDrawText(OBGRATEXT* items, int x, int y, int count);

// A shape animation over a step list it does not own.
class ObAnm {
 public:
  void Set(QeMenuShapeFile* file, OBGRAANM* steps);
  // Once a frame: the current step's frames run down by the last frame's count.
  void Exec();
  CShape* GetShape();
  void Draw(int x, int y);

  QeMenuShapeFile* m_pShape = nullptr;
  OBGRAANM* m_pDat = nullptr;
  s32 m_idx = -1;
  s32 m_wait = 0;
};
