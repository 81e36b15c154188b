// The text colour menus: the category choice ("menu    conftxtc"), the subject list
// ("textcol1") beside a sample window ("textcol2"), the colour editor ("textcol3") with red,
// green and blue in steps of 4, and the question whether every text colour goes back to its
// default ("confyn"). The colours are settings of the store; the subject tables follow them.
#pragma once

#include "console/ee/types.h"
#include "main/text/config.h"
#include "main/text/rect.h"
#include "main/ui/du_primitive.h"

class CShape;

enum NU_TEXTCOL : s32 { NU_TEXTCOL_CHAT = 0, NU_TEXTCOL_SELF = 1, NU_TEXTCOL_OTHERS = 2, NU_TEXTCOL_MISC = 3 };
enum NU_MODE : s32 { NU_MODE_NORMAL = 0, NU_MODE_RED = 1, NU_MODE_GREEN = 2, NU_MODE_BLUE = 3 };

// One colour subject: its name and sample sentence on string page 11 (-1 for an unused entry),
// its current colour and its setting.
struct NU_TEXTCOL_SUBJECT {
  s32 m_subjectNameNo;
  s32 m_sampleTextNo;
  u32 m_color;
  NU_CONFIG m_configKey;
};

// The subject tables of the four categories (11, 10, 11 and 11 entries; the used ones first).
extern NU_TEXTCOL_SUBJECT s_chatSubject[11];
extern NU_TEXTCOL_SUBJECT s_selfSubject[10];
extern NU_TEXTCOL_SUBJECT s_othersSubject[11];
extern NU_TEXTCOL_SUBJECT s_miscSubject[11];

// The table of a category and its length; null and 0 for a category outside 0..3.
NU_TEXTCOL_SUBJECT* NuTextColorSubjects(NU_TEXTCOL category, int* count = nullptr);

// Registered for the 23 colour settings: the value becomes the colour of the subject whose
// setting it is.
int TextColorConfigMenuCallback(NU_CONFIG id, int value, void* user);

class NuTextColorConfigMenu : public CDuMenuPrimitive {
 public:
  ~NuTextColorConfigMenu() override;
  void OnKeyDown(short key, short cursor) override;
};

class NuTextColorCategoryMenu : public CDuMenuPrimitive {
 public:
  ~NuTextColorCategoryMenu() override;
  void OnInitialUpdatePrimitive() override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short key, short cursor) override;

  // Whether subject `n` of the category has a name (n outside the table: no).
  bool hasName(int n) const;

  NU_TEXTCOL m_categoryNum = NU_TEXTCOL_CHAT;
  NU_TEXTCOL_SUBJECT* m_category = nullptr;
  s32 m_currentSubject = 0;
  DURECT m_menuRect;
  s32 m_subjectCount = 0;  // entries of m_category
};

class NuTextColorSampleMenu : public CDuMenuPrimitive {
 public:
  ~NuTextColorSampleMenu() override;
  void OnInitialUpdatePrimitive() override;
  void OnDrawPrimitive() override;

  DURECT m_rect;
  NU_TEXTCOL m_categoryNum = NU_TEXTCOL_CHAT;
  NU_TEXTCOL_SUBJECT* m_category = nullptr;
  s32 m_subjectNum = 0;
};

class NuTextColorColorMenu : public CDuMenuPrimitive {
 public:
  NuTextColorColorMenu();
  ~NuTextColorColorMenu() override;
  void OnInitialUpdatePrimitive() override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short key, short cursor) override;
  void OnDrawCalc(char isActive) override;
  void OnRecvRequest(unsigned int req) override;

  // 0x80000000 | red << 16 | green << 8 | blue: an edited colour always has alpha 0x80.
  static u32 _getColor(const u8 components[3]);
  void _handleNormal(short key, short cursor);
  void _handleColorAdjust(short key);

  NU_MODE m_mode = NU_MODE_NORMAL;
  NU_TEXTCOL m_categoryNum = NU_TEXTCOL_CHAT;
  NU_TEXTCOL_SUBJECT* m_category = nullptr;
  s32 m_subjectNum = 0;
  CShape* m_bar = nullptr;  // the resource's
  u32 m_barColor[3] = {0x70800000u, 0x70008000u, 0x70000080u};
  s32 m_currentCursor = 0;
  u32 m_totalColor = 0;
  u8 m_color[3] = {128, 128, 128};  // red, green, blue
  DURECT m_rect;

 private:
  NU_TEXTCOL_SUBJECT* subject() const;
  s32 m_subjectCount = 0;
};

class NuColorConfirmMenu : public CDuMenuPrimitive {
 public:
  ~NuColorConfirmMenu() override;
  void OnKeyDown(short key, short cursor) override;
};
