// Steps of the end-to-end tests: keys pressed and the screen they must
// bring, and the check that the program ended cleanly.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/tmux.h"

namespace quelp::testing {

// Presses `keys` (tmux names) and waits for `shown` to appear on the pane;
// on failure the message holds the pane.
::testing::AssertionResult PressExpect(TmuxSession& t, const std::vector<std::string>& keys,
                                       const std::string& shown);
// Types `text` as it stands and waits for `shown`.
::testing::AssertionResult TypeExpect(TmuxSession& t, const std::string& text,
                                      const std::string& shown);
// From the editor: leaves it, saves under the name the Save-as field
// offers, leaves the Save/Print menu and, from the main menu, the program.
::testing::AssertionResult SaveAsOfferedAndLeave(TmuxSession& t);
// The program has ended with `status`, left the terminal's settings as it
// found them and written nothing on standard error.
void ExpectCleanExit(TmuxSession& t, int status = 0);

}  // namespace quelp::testing
