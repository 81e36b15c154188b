// The handle-name windows' own rules: the name cut by language, the header's scrolling and
// cursor keys at the ends of the list and into the cancel row, the yes/no dialog's cancel (the
// confirmation only), the cancel row's keys and the naming field's result on its row only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/core/app.h"
#include "main/text/text_input_types.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/windows/lobby/dialogs.h"
#include "main/windows/lobby/hn_menu.h"
#include "tests/main/core/res_fixture.h"

namespace hn_test {

// A name of up to seven letters stays whole. Of the eight letters of "Eighteen", Japanese keeps
// seven and adds two dots, the other languages keep six and add three, so a cut name is nine
// characters long either way.
TEST(HandleNameWindows, NamesAreCutByLanguage) {
  const LANGUAGE saved = app.lang_kind;
  struct Case {
    LANGUAGE lang;
    const char* name;
    const char* shown;
  } cases[] = {
      {LANGUAGE_JAPANESE, "Seventy", "Seventy"},   {LANGUAGE_JAPANESE, "Eighteen", "Eightee.."},
      {LANGUAGE_ENGLISH, "Seventy", "Seventy"},    {LANGUAGE_ENGLISH, "Eighteen", "Eighte..."},
      {LANGUAGE_ALL, "FifteenLetters!", "Fiftee..."}, {LANGUAGE_ENGLISH, "", ""},
  };
  for (const Case& c : cases) {
    app.lang_kind = c.lang;
    // Room enough for the longest expected result, nine characters and the terminator.
    char out[16];
    EfHnCutName(c.name, out);
    EXPECT_STREQ(out, c.shown) << c.name << " in " << c.lang;
  }
  // The language is global, so it is put back for later tests; the loop uses EXPECT rather than
  // ASSERT, so a failed case still gets here.
  app.lang_kind = saved;
}

// The header with its cursor and list position; no instance (keys only).
struct Head {
  // The entry under the cursor is base + row. Rows 0 to 2 show entries and row 3 is the cancel
  // row, so with base at most 61 the last entry is 61 + 2 = 63.
  int base, row;
  // 1 is the change loop, where row 3 can be reached; 0 is the selection loop, where it cannot.
  unsigned mode;
};

TEST(HandleNameWindows, TheHeaderScrollsWithinTheListAndReachesTheCancelRowOnlyInTheChangeLoop) {
  struct Case {
    const char* what;
    Head at;
    // For the pointer, the button is the row plus one: button 3 gives row 2, and button 4 gives
    // the cancel row or, in mode 0, changes nothing.
    short key, button;
    // Both OK and the cancel row set isEnd; tocansel tells them apart.
    int base, row, isEnd, tocansel;
  } cases[] = {
      {"up moves the cursor", {10, 2, 0}, kEfKeyUp, 0, 10, 1, 0, 0},
      {"up at the top row scrolls", {10, 0, 0}, kEfKeyUp, 0, 9, 0, 0, 0},
      {"up at the very top does nothing", {0, 0, 0}, kEfKeyUp, 0, 0, 0, 0, 0},
      {"down at the bottom row scrolls", {10, 2, 0}, kEfKeyDown, 0, 11, 2, 0, 0},
      {"down at the end without the cancel row", {61, 2, 0}, kEfKeyDown, 0, 61, 2, 0, 0},
      {"down at the end into the cancel row", {61, 2, 1}, kEfKeyDown, 0, 61, 3, 1, 1},
      {"page down near the end stops at 61", {60, 1, 0}, kEfKeyRight, 0, 61, 1, 0, 0},
      {"page up near the top stops at 0", {2, 1, 0}, 24, 0, 0, 1, 0, 0},
      {"scroll arrow down at 61 does nothing", {61, 0, 0}, 23, 0, 61, 0, 0, 0},
      {"the pointer on a row", {5, 0, 0}, kEfKeyPlaced, 3, 5, 2, 0, 0},
      {"the pointer on the cancel row, change loop", {5, 0, 1}, kEfKeyPlaced, 4, 5, 3, 1, 1},
      {"the pointer on the cancel row, selection loop", {5, 0, 0}, kEfKeyPlaced, 4, 5, 0, 0, 0},
      {"OK ends", {5, 1, 0}, kEfKeyOk, 2, 5, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restest::run([&] {
      CEfHnHead* saved = g_pEfHnHead;
      auto* h = new CEfHnHead;
      g_pEfHnHead = h;
      h->m_cursorybase = c.at.base;
      h->m_cursory = c.at.row;
      h->m_mode = c.at.mode;
      h->m_stop = 0;
      h->OnKeyDown(c.key, c.button);
      EXPECT_EQ(h->m_cursorybase, c.base);
      EXPECT_EQ(h->m_cursory, c.row);
      EXPECT_EQ(h->m_IsEnd, c.isEnd);
      EXPECT_EQ(static_cast<int>(h->m_tocansel), c.tocansel);
      // Restored before the delete, so the global does not keep pointing at a freed header.
      g_pEfHnHead = saved;
      delete h;
    });
  }
}

TEST(HandleNameWindows, CancelEndsTheConfirmationOnlyAndTheCancelRowKnowsItsKeys) {
  restest::run([] {
    auto* y = new CEfHnYesNo;
    for (int msg = 0; msg <= 4; ++msg) {
      y->m_msg = msg;
      // One dialog serves all five messages, so both fields are set again each time; 1 differs
      // from cancel's -1, which shows whether the key was taken.
      y->m_IsEnd = 0;
      y->m_select = 1;
      y->OnKeyDown(kEfKeyCancel, 2);
      EXPECT_EQ(y->m_IsEnd, msg == 0 ? 1 : 0) << msg;
      EXPECT_EQ(y->m_select, msg == 0 ? -1 : 1) << msg;
    }
    // m_msg is still 4 from the loop, so this checks OK on a message that ignores cancel. Button 1
    // must turn m_select from 1 to 0.
    y->m_IsEnd = 0;
    y->OnKeyDown(kEfKeyOk, 1);
    EXPECT_EQ(y->m_select, 0);
    EXPECT_EQ(y->m_IsEnd, 1);
    delete y;

    auto* c = new CEfHnCancel;
    struct Case {
      short key;
      int isEnd, select;
    } cases[] = {{kEfKeyUp, 1, 0}, {kEfKeyCancel, 1, 0}, {kEfKeyOk, 1, 1}, {kEfKeyDown, 0, -5}};
    for (const Case& k : cases) {
      c->m_IsEnd = 0;
      // -5 is no answer of the row's, so finding it afterwards means the key left m_select alone,
      // as down must.
      c->m_select = -5;
      c->OnKeyDown(k.key, 1);
      EXPECT_EQ(c->m_IsEnd, k.isEnd) << k.key;
      EXPECT_EQ(c->m_select, k.select) << k.key;
    }
    delete c;
  });
}

// m_select holds the cursor's row before the callback and the answer after it: from row 0, decided
// gives 1 and both other results give 2. On rows 1 and 2 the expected value is the starting row,
// with m_IsEnd still 0.
TEST(HandleNameWindows, TheFieldsResultEndsTheNamingOnlyWhileTheCursorIsOnIt) {
  struct Case {
    int row;
    NU_TEXTINPUT result;
    int isEnd, select;
  } cases[] = {
      {0, NU_TEXTINPUT_DECIDED, 1, 1},   {0, NU_TEXTINPUT_CANCELLED, 1, 2}, {0, NU_TEXTINPUT_ESCDECIDED, 1, 2},
      {1, NU_TEXTINPUT_DECIDED, 0, 1},   {2, NU_TEXTINPUT_CANCELLED, 0, 2},
  };
  for (const Case& c : cases) {
    restest::run([&] {
      auto* n = new CEfHnName;
      n->m_select = c.row;
      // The window is passed as the last argument; the middle one is null, so these results must
      // be handled without it.
      CEfHnName::clbk(c.result, nullptr, n);
      EXPECT_EQ(n->m_IsEnd, c.isEnd) << c.row << " " << c.result;
      EXPECT_EQ(n->m_select, c.select) << c.row << " " << c.result;
      delete n;
    });
  }
}

}  // namespace hn_test
