// Where the workflow writes on the main screen (rows and columns from 1),
// and the name of the file it edits.
#pragma once

namespace quelp {

// The message box: its subject line, its message (or options) line and the
// line that takes the answer, each starting at kMessageCol.
inline constexpr int kSubjectRow = 2;
inline constexpr int kMessageRow = 3;
inline constexpr int kAnswerRow = 4;
inline constexpr int kMessageCol = 5;
inline constexpr int kMessageLastCol = 51;  // the last column inside the box's frame
// The menu box: the options on its first row, the answer on its last.
inline constexpr int kMenuFirstRow = 19;
inline constexpr int kMenuLastRow = 21;
// The status line.
inline constexpr int kStatusRow = 23;
// The top-left corner of the editor window's frame.
inline constexpr int kEditorRow = 6;
inline constexpr int kEditorCol = 16;
// The cells of the fields that take a path.
inline constexpr int kPathFieldWidth = 30;

inline constexpr const char* kDizName = "FILE_ID.DIZ";

}  // namespace quelp
