#include "main/ui/ob_data.h"

#include <map>
#include <string>

ObDataMagic* g_pObDataMagic = nullptr;
int g_ObDataMagicNum = 0;
ObDataAbility* g_pObDataAbility = nullptr;
int g_ObDataAbilityNum = 0;

namespace {

struct KeyItem {
  std::string name;
  int kansi = -1;
};
std::map<int, KeyItem>& keyItems() {
  static std::map<int, KeyItem> items;
  return items;
}

}  // namespace

const char* ObMenuEvitemGetName2(int itemnum) {
  auto it = keyItems().find(itemnum);
  return it == keyItems().end() ? "" : it->second.name.c_str();
}

const char* ObMenuEvitemGetKansi2(int itemnum) {
  auto it = keyItems().find(itemnum);
  static const char* const kArticles[] = {"a", "an", "the", "some"};
  if (it == keyItems().end() || it->second.kansi < 0 || it->second.kansi >= 4) return nullptr;
  return kArticles[it->second.kansi];
}

void ObMenuEvitemSet(int itemnum, const char* name, int kansi) { keyItems()[itemnum] = {name ? name : "", kansi}; }

void ObMenuEvitemClear() { keyItems().clear(); }
