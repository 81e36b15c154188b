// Item definitions for tests as the item cache holds them once their reads have landed: records
// written with the datapack writer (scrambled, as the files store them) copied into the
// definitions the cache made for the request, without a file manager (a request is then listed
// unread, and the bytes arrive as the file worker would write them). The body must run on the
// console's heaps (uitest::onElementHeap): definitions and list nodes live in the element heap.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "main/core/app.h"
#include "main/files/file_manager.h"
#include "main/ui/item_data.h"
#include "tools/datapack/item_data.h"

namespace itemtest {

// A cache of the language, installed as g_pDuItemData while the scope lives; the application's
// language and the offset table are put back at its end.
class CacheScope {
 public:
  explicit CacheScope(bool english = false) {
    savedCache_ = g_pDuItemData;
    savedTable_ = g_pItemDataSourceOffsetTable;
    savedLang_ = app.lang_kind;
    app.lang_kind = english ? LANGUAGE_ENGLISH : LANGUAGE_JAPANESE;
    cache_.reset(new CDuItemData);
    g_pDuItemData = cache_.get();
  }
  ~CacheScope() {
    cache_.reset();
    g_pDuItemData = savedCache_;
    g_pItemDataSourceOffsetTable = savedTable_;
    app.lang_kind = savedLang_;
  }
  CacheScope(const CacheScope&) = delete;
  CacheScope& operator=(const CacheScope&) = delete;
  CDuItemData& cache() { return *cache_; }

 private:
  std::unique_ptr<CDuItemData> cache_;
  CDuItemData* savedCache_ = nullptr;
  const ITEMDATARESOURCE_OFFSETTABLE* savedTable_ = nullptr;
  LANGUAGE savedLang_ = LANGUAGE_JAPANESE;
};

// Whether the cache reads the English layouts (money keeps the Japanese one).
inline bool englishRecord(const CDuItemData& cache, std::uint32_t itemNo) {
  return cache.m_pTable == g_ItemDataOffsetTableUs && itemNo != 0xFFFF;
}

// The record as the item's data file stores it.
inline std::vector<std::uint8_t> storedRecord(const CDuItemData& cache, const datapack::ItemRecord& r) {
  datapack::ItemGroup g{};
  EXPECT_TRUE(datapack::itemGroupOf(r.itemNo, &g)) << r.itemNo;
  std::string error;
  std::vector<std::uint8_t> b = datapack::itemRecord(r, g.layout, englishRecord(cache, r.itemNo), &error);
  EXPECT_FALSE(b.empty()) << error;
  return b;
}

// Asks the cache for the item (as if there were no file manager: the request is listed unread)
// and lands its record in the definition; the definition.
inline CDuItemDataMenber* land(CDuItemData& cache, const datapack::ItemRecord& r) {
  VmFileManager* const files = g_vmFileManager;
  g_vmFileManager = nullptr;
  CDuItemDataMenber* m = cache.GetItemDataMenber(r.itemNo);
  g_vmFileManager = files;
  EXPECT_NE(m, nullptr) << r.itemNo;
  if (!m) return nullptr;
  const std::vector<std::uint8_t> b = storedRecord(cache, r);
  if (b.size() == sizeof m->m_Buff) std::memcpy(m->m_Buff, b.data(), b.size());
  return m;
}

// A potion (item 0x1001): Japanese name, English names and article, a usable stack of 12.
inline datapack::ItemRecord potion() {
  datapack::ItemRecord r;
  r.itemNo = 0x1001;
  r.kind = 7;  // SAVE_ITEM_KIND_USEITEM
  r.stackMax = 12;
  r.name = "\x83\x7C\x81\x5B\x83\x56\x83\x87\x83\x93";  // "ポーション"
  r.enName = "Potion";
  r.fullName = "potion";
  r.fullNamePlural = "potions";
  r.kansiType = 0;
  r.help = {"Restores a little health."};
  return r;
}

}  // namespace itemtest
