// Runs the whole program on the headless platform from a script of keys,
// until the program ends or the script is used up and the program sits
// waiting; the test then looks at the screen, the sounds and the files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "app/app_context.h"
#include "platform/keys.h"
#include "platform/testing/headless_platform.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace quelp::testing {

struct Scenario {
  HeadlessPlatform platform;
  Services sv{platform};
  AppContext app{sv};

  // What follows the banner (a FILE_ID.DIZ named on the command line loads at once).
  FirstScreen first = FirstScreen::MainMenu;
  bool ended = false;  // the user left the program from the main menu
  int status = -1;     // its exit status then

  // Each character one key.
  Scenario& type(const std::string& text) {
    platform.pushText(text);
    return *this;
  }
  Scenario& key(const KeyString& k, bool shift = false) {
    platform.pushKey(k, shift);
    return *this;
  }
  // The keys of a text of key names (`<C-End>d:\\work<Enter>`).
  Scenario& keys(std::string_view names) {
    platform.pushKeys(names);
    return *this;
  }
  Scenario& escape() { return key(kEscapeKey); }
  Scenario& enter() { return key(kEnterKey); }
  Scenario& up() { return key(kUpKey); }

  // Runs the program once; returns whether it ended (rather than waiting
  // for more keys).
  bool run() {
    try {
      status = RunProgram(app, first);
      ended = true;
    } catch (const ScriptEnd&) {
      ended = false;
    }
    return ended;
  }

  std::string row(int r) const;                      // screen row r (1-based), UTF-8
  std::string rowText(int r, int c1, int c2) const;  // columns c1..c2 of row r
  int attr(int r, int c) const { return platform.page.at(r, c).attr; }
};

// Makes `letter` a drive whose root and current directory is `hostDir`;
// the drive is returned so a test can set its conditions.
Drive& AddDrive(HeadlessPlatform& platform, char letter, const std::string& hostDir);

}  // namespace quelp::testing
