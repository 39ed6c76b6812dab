// A ZIP archive where a directory can stand, through the whole program:
// load its FILE_ID.DIZ, edit, save, and the archive afterwards, for
// archives made by Info-ZIP's zip and by libzip.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "services/zip_fixture.h"
#include "support/scenario.h"

namespace quelp::testing {
namespace {

// Three lines, the middle one empty. loadEditSave moves down twice to reach the last, so a change
// in the number of lines breaks its key script.
const std::string kDiz = "Quelp 1.0 - an editor\r\n\r\nfor descriptions\r\n";

// Bytes that do not compress to nothing, so the members' data is worth comparing.
std::string Program() {
  std::string bytes;
  // The fixed seed gives the same bytes on every run, and unsigned arithmetic wraps without
  // undefined behaviour.
  unsigned x = 12345;
  for (int i = 0; i < 20000; ++i) {
    x = x * 1103515245 + 12345;
    // About one byte in seven comes from the generator's bits and the others are letters from A to
    // D, so the data shrinks but stays sizeable.
    bytes += static_cast<char>((x >> 16) % 7 == 0 ? (x >> 8) & 0xff : 'A' + (x >> 20) % 4);
  }
  return bytes;
}

struct ArchiveFlow : Scenario {
  ArchiveFlow() {
    // dir is a member and already exists when the constructor body runs, so drive D can be rooted
    // in it.
    AddDrive(platform, 'D', dir.path);
    platform.driveTable.current = 'D';
  }
  // Load from the archive, add a word to line 3, leave the editor, save
  // under the name offered and leave the Save/Print menu.
  ArchiveFlow& loadEditSave(const std::string& entry) {
    // Leaves the program's last prompts to the caller, which adds the final keys and then calls
    // run().
    keys("2<A-c>").type(entry).enter();
    keys("<Down><Down><End>");
    type("and more").escape().type("1").enter().type("3");
    return *this;
  }
  std::string message(int r) const {
    // Trailing blanks are cut but leading ones stay, which is why the messages expected below
    // begin with three.
    std::string text = rowText(r, 2, 51);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
  TempDir dir;
};

// Every member but the description as it was: data as stored, CRC, method,
// time, and the order of all.
void ExpectOthersKept(const std::string& before, const std::string& after, const std::string& diz) {
  EXPECT_EQ(MemberNames(after), MemberNames(before));
  for (const std::string& name : MemberNames(before)) {
    if (name == diz) continue;
    const MemberInfo old = Member(before, name), now = Member(after, name);
    // Compares the stored bytes and not the unpacked content: a member unpacked and compressed
    // anew could hold the same content and still differ here.
    EXPECT_EQ(now.compressed, old.compressed) << name;
    EXPECT_EQ(now.crc, old.crc) << name;
    EXPECT_EQ(now.method, old.method) << name;
    EXPECT_EQ(now.mtime, old.mtime) << name;
  }
}

TEST(ArchiveFlowTest, RoundTripsThroughArchivesOfZipAndOfLibzip) {
  for (const bool infoZip : {true, false}) {
    SCOPED_TRACE(infoZip ? "Info-ZIP" : "libzip");
    ArchiveFlow s;
    if (infoZip) {
      WriteFile(s.dir.file("PROG.EXE"), Program());
      WriteFile(s.dir.file("file_id.diz"), kDiz);
      WriteFile(s.dir.file("README.TXT"), "Read me.\r\n");
      // The cd keeps paths out of the member names. The loose files are removed so that only the
      // archive can supply the description; rm runs only if zip succeeded.
      ASSERT_EQ(Shell("cd '" + s.dir.path +
                      "' && zip -q upload.zip PROG.EXE file_id.diz README.TXT && rm PROG.EXE "
                      "file_id.diz README.TXT"),
                0);
    } else {
      WriteFile(s.dir.file("upload.zip"), MakeZip({{"PROG.EXE", Program()},
                                                   {"file_id.diz", kDiz},
                                                   {"README.TXT", "Read me.\r\n", true}}));
    }
    // Has to be read before the run, which rewrites the archive in place.
    const std::string before = ReadFile(s.dir.file("upload.zip"));
    const time_t start = std::time(nullptr);
    s.loadEditSave("d:\\upload.zip").escape();
    EXPECT_TRUE(s.run());

    const std::string after = ReadFile(s.dir.file("upload.zip"));
    // A separate tool checks the structure and the CRCs, so an error shared by the program and the
    // test's own ZIP reader would still show.
    EXPECT_EQ(Shell("unzip -tqq '" + s.dir.file("upload.zip") + "'"), 0);
    ExpectOthersKept(before, after, "file_id.diz");
    const MemberInfo diz = Member(after, "file_id.diz");
    EXPECT_EQ(diz.bytes, "Quelp 1.0 - an editor\r\n\r\nfor descriptions and more\r\n");
    // ZIP's basic time field counts in steps of two seconds, so the stored time may lie slightly
    // before start.
    EXPECT_GE(diz.mtime, start - 2);
    EXPECT_LE(diz.mtime, std::time(nullptr) + 2);
  }
}

TEST(ArchiveFlowTest, MessagesNameTheDescriptionAsAFileInTheArchive) {
  ArchiveFlow s;
  // The name on disk is in upper case and the one typed below in lower case; the lookup must match
  // them, and the message shows the name from the disk.
  WriteFile(s.dir.file("UPLOAD.ZIP"), MakeZip({{"FILE_ID.DIZ", kDiz}}));
  s.keys("2<A-c>d:\\upload.zip<Enter>");
  // The keys end while the editor is still open, so run() returns false and the screen can be
  // examined.
  EXPECT_FALSE(s.run());
  EXPECT_EQ(s.message(2), "   Working on D:\\UPLOAD.ZIP\\FILE_ID.DIZ.");
  EXPECT_NE(s.row(7).find("Quelp 1.0 - an editor"), std::string::npos) << s.row(7);
}

TEST(ArchiveFlowTest, AnArchiveWithoutOneGetsANewDescription) {
  ArchiveFlow s;
  const std::string before = MakeZip({{"PROG.EXE", Program()}});
  WriteFile(s.dir.file("UPLOAD.ZIP"), before);
  s.keys("2<A-c>d:\\upload.zip<Enter>");
  s.keys("New - text<Down><Esc>1<Enter>3<Esc>");
  EXPECT_TRUE(s.run());
  const std::string after = ReadFile(s.dir.file("UPLOAD.ZIP"));
  // The new member goes after the existing ones and gets its name in upper case.
  EXPECT_EQ(MemberNames(after), (std::vector<std::string>{"PROG.EXE", "FILE_ID.DIZ"}));
  EXPECT_EQ(Member(after, "FILE_ID.DIZ").bytes, "New - text\r\n");
  EXPECT_EQ(Member(after, "PROG.EXE").compressed, Member(before, "PROG.EXE").compressed);
}

TEST(ArchiveFlowTest, ADamagedArchiveIsReportedWithAbortRetryAndKept) {
  ArchiveFlow s;
  std::string damaged = MakeZip({{"PROG.EXE", Program()}, {"FILE_ID.DIZ", kDiz}});
  // A ZIP archive keeps its central directory at the end, so cutting off the second half removes
  // the list of members.
  damaged.resize(damaged.size() / 2);
  WriteFile(s.dir.file("UPLOAD.ZIP"), damaged);
  s.keys("2<A-c>d:\\upload.zip<Enter>");
  EXPECT_FALSE(s.run());
  EXPECT_EQ(s.message(3), "   Disk media error.");
  EXPECT_EQ(s.message(4), "   Press <esc> to abort; press <enter> to retry.");
  // The same session goes on from the error prompt: the first Esc answers it with abort, and the
  // program then ends without a save.
  s.escape().escape();
  EXPECT_TRUE(s.run());
  // An aborted load must leave the file byte for byte as it was, damage included.
  EXPECT_EQ(ReadFile(s.dir.file("UPLOAD.ZIP")), damaged);
}

}  // namespace
}  // namespace quelp::testing
