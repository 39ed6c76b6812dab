// Random walks through the whole program: menus, prompts, fields and the
// editor get keys drawn from everything the program answers to, and the
// program must neither crash nor write a malformed description file nor
// draw over the frames of the main screen.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/testing/printer_scripted.h"
#include "support/key_text.h"
#include "support/scenario.h"

namespace quelp::testing {
namespace {

std::vector<std::pair<KeyString, bool>> KeyPool() {
  std::vector<std::pair<KeyString, bool>> pool;
  // Escape, "3" and "E" end the program at the main menu; they are rare
  // so that a walk gets far.
  for (const KeyEvent& k : Keys("12CLYNSPRDOT abc-.0 xyz<Enter><BS><Tab><C-n><C-p><C-y>"))
    pool.push_back({k.key, false});
  for (char c : std::string("abcdefgh ijklmnop qrstuvw xyz ABC 12 - ."))
    pool.push_back({KeyString(1, c), false});
  // The extended keys, each without and with the Shift flag.
  for (const KeyEvent& k :
       Keys("<Up><Down><Left><Right><Home><End><PgUp><PgDn><Ins><Del><C-Left><C-Right><C-End>"
            "<C-Home><C-PgUp><C-PgDn><S-Tab><A-c><A-r><F1>")) {
    pool.push_back({k.key, false});
    pool.push_back({k.key, true});
  }
  pool.push_back({"0", true});
  pool.push_back({".", true});
  return pool;
}

TEST(RandomWalkTest, TheProgramSurvivesRandomKeys) {
  const auto pool = KeyPool();
  size_t keysUsed = 0;
  for (unsigned seed = 1; seed <= 300; ++seed) {
    Scenario s;
    TempDir dir;
    AddDrive(s.platform, 'D', dir.path);
    s.platform.driveTable.current = 'D';
    WriteFile(dir.file("FILE_ID.DIZ"), "Title - v1\r\nsecond line of text\r\n\r\nfourth\r\n");
    std::mt19937 rng(seed);
    // Every other walk has a printer that now and then refuses a character.
    if (seed % 2) {
      ScriptedPrinter& printer = AddScriptedPrinter(s.platform);
      std::uniform_int_distribution<int> refuse(0, 19);
      for (int i = 0; i < 5000; ++i) printer.script.push_back(refuse(rng) ? 0x90 : 0x08 | 0x10);
    }
    std::uniform_int_distribution<size_t> pick(0, pool.size() - 1);
    std::uniform_int_distribution<int> rare(0, 99);
    for (int i = 0; i < 3000; ++i) {
      const int r = rare(rng);
      if (r == 0) {
        s.escape();
      } else if (r == 1) {
        s.type(r % 2 ? "3" : "E");
      } else {
        const auto& k = pool[pick(rng)];
        s.key(k.first, k.second);
      }
    }
    s.run();
    SCOPED_TRACE(seed);
    keysUsed += 3000 - s.platform.keysLeft();
    // Whatever was saved is a description file: at most ten lines of at
    // most 45 characters, each ended by CR LF.
    const std::string saved = ReadFile(dir.file("FILE_ID.DIZ"));
    int lines = 0;
    for (size_t from = 0; from < saved.size(); ++lines) {
      const size_t end = saved.find("\r\n", from);
      ASSERT_NE(end, std::string::npos) << "a line without CR LF";
      EXPECT_LE(end - from, 45u);
      from = end + 2;
    }
    EXPECT_LE(lines, 10);
    // The frames beside the message box are drawn once and never covered,
    // except by the help window.
    if (!s.ended && s.rowText(2, 22, 22) != "\xC9") {
      EXPECT_EQ(s.rowText(1, 52, 55), "\xBF  \xDA");
      EXPECT_EQ(s.rowText(3, 52, 55), "\xB3  \xB3");
      EXPECT_EQ(s.rowText(3, 63, 72), "Quelp v1.0");
    }
  }
  EXPECT_GT(keysUsed, 100000u);
}

}  // namespace
}  // namespace quelp::testing
