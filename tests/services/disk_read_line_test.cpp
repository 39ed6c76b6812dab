/*
 * Reads files line by line through a caller's buffer, mostly of 50 bytes, and checks which bytes
 * end a line. A read fills the buffer from the file, cuts out the first line and steps the file
 * position back to where the next one begins, so consecutive reads on one handle depend on each
 * other. The code after each read is 0 for a whole line, kBufferTooSmall for one cut at the
 * buffer's end and kInputPastEnd when nothing is left.
 */
#include <string>
#include <utility>
#include <vector>

#include "services/disk_fixture.h"

namespace quelp::testing {
namespace {

using Reads = std::vector<std::pair<std::string, int>>;  // (line, code) per read

struct ReadCase {
  // Becomes part of the test's name, so it must be unique and made of letters, digits and
  // underscores only.
  const char* what;
  std::string bytes;
  // The number of entries is also the number of reads made.
  Reads reads;
};

// DiskTest is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class ReadLineTest : public DiskTest, public ::testing::WithParamInterface<ReadCase> {};

// The lengths are set against the 50-byte buffer. 49 letters and a CR fill it, leaving the LF
// outside, yet the line is whole. 50 letters leave no room for a line end: the code is
// kBufferTooSmall and the next read finds the bare line end as an empty line. 45 letters with six
// or seven CRs reach 51 or 52 bytes, so the run of CRs goes on past the buffer.
const std::string k45(45, 'a');
const std::string k49(49, 'b');
const std::string k50(50, 'c');
const std::string k60 = std::string(50, 'd') + std::string(10, 'e');

// A run of CRs with an LF after it is one line end, but an LF followed by a CR is two. Byte 0x1A
// is dropped at the end of a line and kept inside it. The literal with 0x1A is split before "B",
// since B is a hex digit and would join the escape.
INSTANTIATE_TEST_SUITE_P(
    LineEnds, ReadLineTest,
    ::testing::Values(
        ReadCase{"crlf", "ONE\r\nTWO\r\n", {{"ONE", 0}, {"TWO", 0}, {"", disk::kInputPastEnd}}},
        ReadCase{"lf_only", "ONE\nTWO\n", {{"ONE", 0}, {"TWO", 0}, {"", disk::kInputPastEnd}}},
        ReadCase{
            "cr_cr_lf", "ONE\r\r\nTWO\r\r\n", {{"ONE", 0}, {"TWO", 0}, {"", disk::kInputPastEnd}}},
        ReadCase{"cr_alone", "ONE\rTWO\r", {{"ONE", 0}, {"TWO", 0}, {"", disk::kInputPastEnd}}},
        ReadCase{"lf_then_cr_is_two_ends",
                 "ONE\n\rTWO",
                 {{"ONE", 0}, {"", 0}, {"TWO", 0}, {"", disk::kInputPastEnd}}},
        ReadCase{
            "no_last_line_end", "ONE\r\nTWO", {{"ONE", 0}, {"TWO", 0}, {"", disk::kInputPastEnd}}},
        ReadCase{"ctrl_z_dropped",
                 "ONE\x1a\r\nTWO\x1a",
                 {{"ONE", 0}, {"TWO", 0}, {"", disk::kInputPastEnd}}},
        ReadCase{"ctrl_z_only_at_end",
                 "A\x1a"
                 "B\r\n",
                 {{"A\x1a"
                   "B",
                   0},
                  {"", disk::kInputPastEnd}}},
        ReadCase{"blank_lines_keep_places",
                 "\r\n\r\nX\r\n",
                 {{"", 0}, {"", 0}, {"X", 0}, {"", disk::kInputPastEnd}}},
        ReadCase{"sixty_bytes",
                 k60 + "\r\nZ\r\n",
                 {{std::string(50, 'd'), disk::kBufferTooSmall},
                  {std::string(10, 'e'), 0},
                  {"Z", 0},
                  {"", disk::kInputPastEnd}}},
        ReadCase{"fifty_bytes",
                 k50 + "\r\n",
                 {{k50, disk::kBufferTooSmall}, {"", 0}, {"", disk::kInputPastEnd}}},
        ReadCase{
            "forty_nine_bytes", k49 + "\r\nX\r\n", {{k49, 0}, {"X", 0}, {"", disk::kInputPastEnd}}},
        ReadCase{
            "forty_nine_lf_only", k49 + "\nX\n", {{k49, 0}, {"X", 0}, {"", disk::kInputPastEnd}}},
        ReadCase{"crs_run_past_buffer",
                 k45 + "\r\r\r\r\r\r\r\nNEXT\r\n",
                 {{k45, 0}, {"NEXT", 0}, {"", disk::kInputPastEnd}}},
        ReadCase{"crs_past_buffer_then_text",
                 k45 + "\r\r\r\r\r\rNEXT",
                 {{k45, 0}, {"NEXT", 0}, {"", disk::kInputPastEnd}}},
        ReadCase{"empty_file", "", {{"", disk::kInputPastEnd}, {"", disk::kInputPastEnd}}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_P(ReadLineTest, ReadsLineAfterLine) {
  const ReadCase& c = GetParam();
  WriteFile(dir / "FILE_ID.DIZ", c.bytes);
  int handle = kNoHandle;
  FileOpen(sv, "D:\\FILE_ID.DIZ", handle);
  ASSERT_EQ(DiskErrorCode(sv), 0);
  for (size_t i = 0; i < c.reads.size(); ++i) {
    // A fresh buffer each time, so no bytes of an earlier read can pass for new ones.
    std::string buffer(50, ' ');
    EXPECT_EQ(FileReadLine(sv, handle, buffer), c.reads[i].first) << "read " << i + 1;
    EXPECT_EQ(DiskErrorCode(sv), c.reads[i].second) << "read " << i + 1;
  }
  FileClose(sv, handle);
  EXPECT_EQ(DiskErrorCode(sv), 0);
}

TEST_F(DiskTest, ReadLineFillsTheBuffersOwnStorage) {
  WriteFile(dir / "F", "HELLO\r\nWORLD\r\n");
  int handle = kNoHandle;
  FileOpen(sv, "D:\\F", handle);
  std::string buffer(50, ' ');
  EXPECT_EQ(FileReadLine(sv, handle, buffer), "HELLO");
  EXPECT_EQ(buffer.size(), 50u);
  // The buffer keeps its size and holds the raw bytes, here 5 + 2 + 5 + 2 = 14 with the next line
  // among them. The line itself is the return value.
  EXPECT_EQ(buffer.substr(0, 14), "HELLO\r\nWORLD\r\n");
  // A smaller buffer reads less at once.
  FileClose(sv, handle);
  FileOpen(sv, "D:\\F", handle);
  std::string small(3, ' ');
  // Three bytes hold "HEL" and no line end, so the line is cut. The next three are "LO" and the
  // CR, which makes the rest of the line complete.
  EXPECT_EQ(FileReadLine(sv, handle, small), "HEL");
  EXPECT_EQ(DiskErrorCode(sv), disk::kBufferTooSmall);
  EXPECT_EQ(FileReadLine(sv, handle, small), "LO");
  EXPECT_EQ(DiskErrorCode(sv), 0);
  FileClose(sv, handle);
}

TEST_F(DiskTest, ReadLineFailuresGiveAnEmptyLineAndTheirCode) {
  std::string buffer(50, ' ');
  EXPECT_EQ(FileReadLine(sv, 9, buffer), "");
  EXPECT_EQ(DiskErrorCode(sv), disk::kBadFileNumber);

  WriteFile(dir / "F", "ONE\r\nTWO\r\n");
  int handle = kNoHandle;
  FileOpen(sv, "D:\\F", handle);
  // A failed read must not lose data: the following call still returns the first line.
  faults().failCall("read", 1, EIO);
  EXPECT_EQ(FileReadLine(sv, handle, buffer), "");
  EXPECT_EQ(DiskErrorCode(sv), disk::kDeviceIoError);
  // A failed step back still gives the line, with the code of the seek.
  faults().failCall("lseek", 1, EIO);
  // The line was already in the buffer when the seek failed, so it is returned; a caller has to
  // look at the code as well as the text.
  EXPECT_EQ(FileReadLine(sv, handle, buffer), "ONE");
  EXPECT_EQ(DiskErrorCode(sv), disk::kDeviceIoError);
  FileClose(sv, handle);
}

}  // namespace
}  // namespace quelp::testing
