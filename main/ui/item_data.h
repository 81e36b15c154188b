// The item cache: item definitions by item number, loaded on demand. Minimal until the item
// windows are built: a small table that the program (or a test) fills, where an entry can be
// marked as not loaded yet so a reader retries as it would while a definition loads.
#pragma once

#include <map>
#include <string>

#include "console/ee/ee.h"

// One item definition as the texts use it.
class CDuItemDataMenber {
 public:
  std::string name;             // Japanese name
  std::string LongName;         // long English name, singular
  std::string LongNamePlural;   // long English name, plural
  std::string ShortName;        // short English name
  int Kansi = 0;                // English article kind (GetKansi)
  bool loaded = true;           // the definition has arrived
};

class CDuItemData {
 public:
  // The definition of item num, starting its loading when needed; null for an unknown item.
  CDuItemDataMenber* GetItemDataMenber(int num);
  // Whether the definition has arrived.
  int IsLoaded(const CDuItemDataMenber* m) const { return m && m->loaded ? 1 : 0; }

  // Draws the icon of an item number at x, y with a scale and a colour. Minimal until the item
  // icons are built: nothing is drawn; the last request is kept (m_lastIcon) and counted.
  void DrawIcon(unsigned short itemNumber, short x, short y, float scale, unsigned int colour);
  struct IconRequest {
    unsigned short itemNumber = 0;
    short x = 0, y = 0;
    float scale = 0.0f;
    unsigned int colour = 0;
  };
  IconRequest m_lastIcon;
  int m_iconRequests = 0;

  // Minimal table: enter or replace a definition, mark one loaded or not, forget all.
  CDuItemDataMenber& Set(int num, const CDuItemDataMenber& m);
  void SetLoaded(int num, bool loaded);
  void Clear() { items_.clear(); }

 private:
  std::map<int, CDuItemDataMenber> items_;
};
// The program's item cache: made by the framework's start-up (DuInit); before it (and in tests
// without it) a static object stands in.
extern CDuItemData* g_pDuItemData;
