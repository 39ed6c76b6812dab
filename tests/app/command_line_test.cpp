// The command line as parsed, without starting the program: the options,
// the operands, and where a PATH makes the editor start.
#include "app/command_line.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/scenario.h"

namespace quelp::testing {
namespace {

// The arguments are taken by value because argv needs writable characters. The pointers lead into
// args, which ends with this call, so a result that kept them instead of copies would dangle.
CommandLine Parse(std::vector<std::string> args) {
  std::vector<char*> argv;
  static char name[] = "quelp";
  argv.push_back(name);
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The count leaves out the closing null, as main's argc does: for "-h" argv holds three entries
  // and the count is 2.
  return ParseCommandLine(static_cast<int>(argv.size()) - 1, argv.data());
}

// With an error expected, the other fields of a case are not compared.
struct OptionCase {
  std::vector<std::string> args;
  bool help;
  bool version;
  std::vector<std::string> operands;
  std::string error;
};

TEST(CommandLineTest, OptionsAndOperands) {
  // Options count after an operand too, as in "dir --help", until "--" makes the rest operands. A
  // lone "-" is an operand. In "-hx" the h is accepted, so the error names only x.
  const std::vector<OptionCase> cases = {
      {{}, false, false, {}, ""},
      {{"-h"}, true, false, {}, ""},
      {{"--help"}, true, false, {}, ""},
      {{"--he"}, true, false, {}, ""},  // an unambiguous abbreviation
      {{"-V"}, false, true, {}, ""},
      {{"--version"}, false, true, {}, ""},
      {{"dir"}, false, false, {"dir"}, ""},
      {{"dir", "--help"}, true, false, {"dir"}, ""},
      {{"a", "b"}, false, false, {"a", "b"}, ""},
      {{"--", "-h"}, false, false, {"-h"}, ""},
      {{"-"}, false, false, {"-"}, ""},
      {{"--versions"}, false, false, {}, "unknown option '--versions' (see quelp --help)"},
      {{"-x"}, false, false, {}, "unknown option '-x' (see quelp --help)"},
      {{"-hx"}, false, false, {}, "unknown option '-x' (see quelp --help)"},
      {{"--version=2"},
       false,
       false,
       {},
       "option '--version' takes no argument (see quelp --help)"},
  };
  for (const auto& c : cases) {
    std::string trace;
    // The brackets keep argument borders visible in a failure message: "--" and "-h" show as
    // [--][-h].
    for (const auto& a : c.args) trace += "[" + a + "]";
    SCOPED_TRACE(trace);
    const CommandLine cl = Parse(c.args);
    EXPECT_EQ(cl.error, c.error);
    if (!c.error.empty()) continue;
    EXPECT_EQ(cl.help, c.help);
    EXPECT_EQ(cl.version, c.version);
    EXPECT_EQ(cl.operands, c.operands);
  }
}

TEST(CommandLineTest, TheOptionsOfCheckAndFix) {
  struct Case {
    std::vector<std::string> args;
    // The four flags are filled by position in the cases below, so changing their order here would
    // silently change what the cases mean.
    bool check, fix, recursive, dryRun;
    std::vector<std::string> operands;
  };
  const std::vector<Case> cases = {
      {{"--check", "a", "b"}, true, false, false, false, {"a", "b"}},
      {{"-r", "--check", "tree"}, true, false, true, false, {"tree"}},
      {{"--fix", "--recursive", "--dry-run", "tree"}, false, true, true, true, {"tree"}},
      {{"tree", "--fix", "-r"}, false, true, true, false, {"tree"}},
  };
  for (const auto& c : cases) {
    const CommandLine cl = Parse(c.args);
    EXPECT_EQ(cl.error, "");
    EXPECT_EQ(cl.check, c.check);
    EXPECT_EQ(cl.fix, c.fix);
    EXPECT_EQ(cl.recursive, c.recursive);
    EXPECT_EQ(cl.dryRun, c.dryRun);
    EXPECT_EQ(cl.operands, c.operands);
  }
  // Kept out of the table because its cases all expect an empty error.
  EXPECT_EQ(Parse({"--fix=all"}).error, "option '--fix' takes no argument (see quelp --help)");
}

TEST(CommandLineTest, DescriptionFileNameInAnyCase) {
  for (const char* yes : {"FILE_ID.DIZ", "file_id.diz", "File_Id.Diz"})
    EXPECT_TRUE(IsDescriptionFileName(yes)) << yes;
  // The whole name has to match: one character short, a trailing blank, a hyphen for the
  // underscore or an added ending each rule it out.
  for (const char* no : {"FILE_ID.DI", "FILE_ID.DIZ ", "FILE-ID.DIZ", "", "file_id.diz.save"})
    EXPECT_FALSE(IsDescriptionFileName(no)) << no;
}

struct PathCase {
  std::vector<std::string> operands;
  std::string directory;  // expected start directory ("" none)
  // True for an archive and for a description that does not exist yet, not just for a file already
  // there.
  bool load;
  std::string error;         // "" when accepted
  std::string archive = "";  // expected archive name ("" none)
};

TEST(CommandLineTest, WhereAPathStartsTheEditor) {
  TempDir t;
  const std::string d = t.path;
  std::filesystem::create_directory(d + "/up");
  WriteFile(d + "/up/file_id.diz", "x\r\n");
  WriteFile(d + "/notes.txt", "x");
  // Being a directory outweighs the name: the editor starts inside it and loads nothing.
  std::filesystem::create_directory(d + "/FILE_ID.DIZ");  // a directory of that name
  // The file is empty, so its name alone must mark it as an archive. BUNDLE is the reverse case,
  // with no ending to go by.
  WriteFile(d + "/up/upload.zip", "");
  WriteFile(d + "/up/BUNDLE", std::string("PK\3\4", 4));  // a ZIP archive by its first bytes

  // A directory keeps the slash it was given, while a file's directory loses it, except for the
  // root, which stays "/". For a missing parent the error names the parent; where the parent is a
  // plain file it names the whole path.
  const std::vector<PathCase> cases = {
      {{}, "", false, ""},
      {{d}, d, false, ""},
      {{d + "/up/"}, d + "/up/", false, ""},
      {{d + "/up/file_id.diz"}, d + "/up", true, ""},
      {{d + "/up/FILE_ID.DIZ"}, d + "/up", true, ""},  // not there yet: a new description
      {{d + "/FILE_ID.DIZ"}, d + "/FILE_ID.DIZ", false, ""},
      {{"/FILE_ID.DIZ"}, "/", true, ""},
      {{d + "/up/upload.zip"}, d + "/up", true, "", "upload.zip"},
      {{d + "/up/BUNDLE"}, d + "/up", true, "", "BUNDLE"},
      {{"a", "b"}, "", false, "give one PATH at most, not 2 (see quelp --help)"},
      {{""}, "", false, "'': No such file or directory"},
      {{d + "/gone"}, "", false, d + "/gone: No such file or directory"},
      {{d + "/gone/FILE_ID.DIZ"}, "", false, d + "/gone: No such file or directory"},
      {{d + "/notes.txt"},
       "",
       false,
       d + "/notes.txt: neither a directory, a ZIP archive nor a file named FILE_ID.DIZ"},
      {{d + "/notes.txt/FILE_ID.DIZ"}, "", false, d + "/notes.txt/FILE_ID.DIZ: Not a directory"},
      {{d + "/up/file_id.diz/"}, "", false, d + "/up/file_id.diz/: Not a directory"},
  };
  for (const auto& c : cases) {
    // The first case has no operands, so operands[0] may not be read there.
    SCOPED_TRACE(c.operands.empty() ? "(none)" : c.operands[0]);
    StartPath start;
    // A leftover value shows that the call sets the directory itself: without operands it must
    // come back empty.
    start.directory = "stale";
    EXPECT_EQ(ResolveStartPath(c.operands, start), c.error);
    // After an error the contents of start are left unchecked, so callers should not rely on them.
    if (!c.error.empty()) continue;
    EXPECT_EQ(start.directory, c.directory);
    EXPECT_EQ(start.loadDescription, c.load);
    EXPECT_EQ(start.archive, c.archive);
  }
}

}  // namespace
}  // namespace quelp::testing
