// The developer account window without `dbaccount-auto`: the start waits for the player, who
// starts and ends the editing of the account's line (OK, the keyboard's Enter) and decides on
// the ninth button; the start flow's command line carries the settings' server, port and
// password and the account's line, emptied as the window opened under the cursor, and the log
// shows it with the password redacted (the password never reaches the log).
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/sample_run.h"
#include "tests/e2e/window_notes.h"

namespace e2e_account {

TEST(AccountWindow, WithoutTheAutomaticSettingTheStartWaitsForThePlayersDecision) {
  // The window opens within the first hundred fields and waits; the account's line (under the
  // cursor) starts empty: OK edits it, OK again ends the editing, then down to the decision.
  const std::string script = "at 0 plug\n"
                             "at 120 tap cross\n"
                             "at +30 tap cross\n"
                             "at +10 tap down\n"
                             "at +6 tap down\n"
                             "at +6 tap down\n"
                             "at +6 tap down\n"
                             "at +6 tap down\n"
                             "at +6 tap down\n"
                             "at +6 tap down\n"
                             "at +6 tap down\n"
                             "at +10 tap cross\n";
  const e2e::SampleRun r =
      e2e::runSample("e2e_account_window", script,
                     "dbaccount-auto = off\ndbaccount-account = Sample01\ndbaccount-password = sample01\n", 400, "");
  const std::size_t line = r.log.find("account command:-net 3 -f -ip ");
  ASSERT_NE(line, std::string::npos) << e2e::windowNotes(r.log);
  const std::string shown = r.log.substr(line, r.log.find('\n', line) - line);
  EXPECT_NE(shown.find(" -pass ***** -print -accunt "), std::string::npos) << shown;
  EXPECT_EQ(shown.substr(shown.size() - 9), " -accunt ") << "the account's line, emptied as it opened";
  EXPECT_LT(r.log.find("window open: menu    dbaccwin"), line);
  EXPECT_NE(r.log.find("step: lobby", line), std::string::npos) << "the start goes on";
  EXPECT_EQ(r.log.find("sample01"), std::string::npos) << "the password never reaches the log";
}

}  // namespace e2e_account
