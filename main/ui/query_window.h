// The choice window ("menu    query   "): question lines, the choices with their answer numbers
// and a cursor; the player decides or cancels. One object of each kind is made on first use
// and re-used; the window manager opens and closes it by its id, and each creation starts it
// empty and undecided. It draws nothing yet; Decide and Cancel stand in for the player's keys
// (the tests and the sample's drivers call them).
#pragma once

#include <string>
#include <vector>

#include "main/ui/du_primitive.h"

class CDuQueryWindow : public CDuMenuPrimitive {
 public:
  static constexpr int kUndecided = 0;
  static constexpr int kCancelled = 255;

  // Each creation of the window: no lines, no cursor, undecided.
  void OnInitialUpdatePrimitive() override;

  // A question line.
  void AddComment(const char* line);
  // A choice line whose answer is `number` (1 to 254).
  void AddItem(const char* line, int number);
  // Puts the cursor on the index-th shown choice (ignored outside the choices).
  void SetCursol(int index);
  // 0 while undecided, 255 when cancelled, else the number of the chosen line.
  int IsOK() const { return result_; }

  // The player's keys: chooses the index-th shown choice (false outside the choices), or
  // cancels.
  bool Decide(int index);
  void Cancel() { result_ = kCancelled; }

  struct Item {
    std::string line;
    int number;
  };
  const std::vector<std::string>& Comments() const { return comments_; }
  const std::vector<Item>& Items() const { return items_; }
  // The shown choice under the cursor; -1 before SetCursol.
  int Cursol() const { return cursol_; }

 private:
  std::vector<std::string> comments_;
  std::vector<Item> items_;
  int cursol_ = -1;
  int result_ = kUndecided;
};

// The game master's question window ("menu    gmtell  "): a choice window whose question is
// the tell's title and whose choices are its answers.
class CDuGMTellWindow final : public CDuQueryWindow {
 public:
  void ParamInit() { OnInitialUpdatePrimitive(); }
};

// The window objects of "menu    query   " and "menu    gmtell  " (null until made).
extern CDuQueryWindow* g_pDuQueryWindow;
extern CDuGMTellWindow* g_pDuGMTellWindow;

// The windows' menu ids.
inline constexpr char kDuQueryMenuId[] = "menu    query   ";
inline constexpr char kDuGMTellMenuId[] = "menu    gmtell  ";
