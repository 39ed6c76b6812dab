// The emergency file: a new file in the first place that takes it, never
// over what is there, and a line that says where the text went or why no
// place took it.
#include "platform/emergency_file.h"
#include "support/files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace quelp {
namespace {

namespace fs = std::filesystem;

using Dir = testing::TempDir;
using testing::ReadFile;

struct Outcome {
  bool written = false;
  std::string path, notice;
};

// The pointers in places borrow from dirs, which outlives the call. Both buffers are read even
// after a failure, so the writer must leave a terminated string in each.
Outcome Write(const std::vector<std::string>& dirs, const std::string& data) {
  std::vector<const char*> places;
  for (const auto& d : dirs) places.push_back(d.c_str());
  char path[PATH_MAX];
  char notice[kEmergencyNoticeRoom];
  Outcome o;
  o.written =
      WriteEmergencyFile(places.data(), static_cast<int>(places.size()), "FILE_ID.DIZ", data.data(),
                         data.size(), path, sizeof path, notice, sizeof notice);
  o.path = path;
  o.notice = notice;
  return o;
}

TEST(EmergencyFile, TheFirstPlaceThatTakesIt) {
  Dir a, b;
  // The first directory was never created, so the writer has to move on to b.
  const Outcome o = Write({a.file("missing"), b.path}, "text\r\n");
  ASSERT_TRUE(o.written);
  EXPECT_EQ(o.path, b.file("FILE_ID.DIZ.save"));
  EXPECT_EQ(ReadFile(o.path), "text\r\n");
  struct stat st {};
  ASSERT_EQ(stat(o.path.c_str(), &st), 0);
  // The mask keeps the set-id and sticky bits too, so the mode must be exactly owner read and
  // write.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(o.notice, "quelp: unsaved description written to " + o.path);
}

TEST(EmergencyFile, NeverOverAFileOrThroughALink) {
  Dir a;
  std::ofstream(a.file("FILE_ID.DIZ.save")) << "older";
  std::ofstream(a.file("target")) << "not mine";
  ASSERT_EQ(symlink(a.file("target").c_str(), a.file("FILE_ID.DIZ.save.1").c_str()), 0);
  // This link dangles: an open that followed it would create the file nowhere. With .save, .save.1
  // and .save.2 all taken, the text must land in .save.3.
  ASSERT_EQ(symlink(a.file("nowhere").c_str(), a.file("FILE_ID.DIZ.save.2").c_str()), 0);
  const Outcome o = Write({a.path}, "new");
  EXPECT_EQ(o.path, a.file("FILE_ID.DIZ.save.3"));
  EXPECT_EQ(ReadFile(a.file("FILE_ID.DIZ.save")), "older");
  EXPECT_EQ(ReadFile(a.file("target")), "not mine");
  EXPECT_FALSE(fs::exists(a.file("nowhere")));
  EXPECT_EQ(ReadFile(o.path), "new");
}

TEST(EmergencyFile, NoPlaceNamesEachReason) {
  Dir a;
  std::ofstream(a.file("plain")) << "x";
  const Outcome o = Write({a.file("gone"), a.file("plain")}, "text");
  EXPECT_FALSE(o.written);
  EXPECT_EQ(o.path, "");
  EXPECT_EQ(o.notice, "quelp: the unsaved description could not be written: " + a.file("gone") +
                          ": no such directory; " + a.file("plain") + ": not a directory");
  // With an empty list the count is 0, and the notice gives a general reason instead of one for
  // each place.
  EXPECT_EQ(Write({}, "text").notice,
            "quelp: the unsaved description could not be written: no place to write it");
}

// A file that cannot be written whole (here the file-size limit stands in
// for a full disk) is removed, and the next place is tried.
TEST(EmergencyFile, AFileThatCannotBeWrittenWholeIsRemoved) {
  Dir a, b;
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  // The limit is set in a child because it holds for the whole process, and a lowered hard limit
  // cannot be raised again without privilege.
  const pid_t pid = fork();
  if (pid == 0) {
    // By default this signal would kill the child at the limit; ignored, the write fails with an
    // error the writer can report.
    signal(SIGXFSZ, SIG_IGN);
    // Only 10 of the 100 bytes fit, so a file is begun in each place before the failure. The limit
    // does not apply to the pipe.
    rlimit limit{10, 10};
    setrlimit(RLIMIT_FSIZE, &limit);
    const Outcome o = Write({a.path, b.path}, std::string(100, 'x'));
    const std::string report = (o.written ? "written " : "refused ") + o.notice;
    ssize_t n = write(pipeFds[1], report.data(), report.size());
    // Leaves without running the destructors of a and b, which the parent still has to inspect.
    _exit(n == static_cast<ssize_t>(report.size()) ? 0 : 1);
  }
  // While the parent holds its own write end open, the read loop below would never see end of
  // file.
  close(pipeFds[1]);
  std::string report;
  char buf[1024];
  for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) > 0;) report.append(buf, n);
  close(pipeFds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_EQ(report, "refused quelp: the unsaved description could not be written: " + a.path +
                        ": file too large; " + b.path + ": file too large");
  EXPECT_TRUE(fs::is_empty(a.path));
  EXPECT_TRUE(fs::is_empty(b.path));
}

}  // namespace
}  // namespace quelp
