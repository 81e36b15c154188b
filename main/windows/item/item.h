// The item windows' containers: the entry points the phase machine calls around the world's
// user files (minimal until built).
#pragma once

enum SAVE_ITEM_CATEGORY : int {
  SAVE_ITEM_CATEGORY_PROPERTY = 0,
  SAVE_ITEM_CATEGORY_MYROOM = 1,
  SAVE_ITEM_CATEGORY_CLOSET = 2,
};

class UgItem {
 public:
  void Start(SAVE_ITEM_CATEGORY category, const char* file);
  void End(const char* file);
  // The container's step of a frame in the zone phases (nothing to step until the containers
  // are built).
  void Proc();
};
// Made by the framework's start-up (DuInit); before it static objects stand in for the first
// two.
extern UgItem* g_pUgItemProperty;
extern UgItem* g_pUgItemMyroom;
extern UgItem* g_pUgItemCloset;
