// Capture, delete and paste of blocks: the work behind the block step.
#pragma once

#include "editor/editor_context.h"

namespace quelp {

// A block of text: lines firstLine..lastLine; a column block covers columns
// firstColumn..lastColumn of each, a sentence block runs from firstColumn of
// its first line to lastColumn of its last.
struct BlockCoords {
  int firstLine = 0, firstColumn = 0, lastLine = 0, lastColumn = 0;
  bool columnMode = true;
};

// The block being marked (or marked last) as it is to be captured. A
// sentence block whose cursor came back to the anchor line is the one-line
// run of characters it shows, a one-row column block.
BlockCoords MarkedBlock(const MarkState& mark);

// Copies the block into the paste buffer and describes it in the Block*
// fields. False when memory does not suffice: ErrorCode is then
// NotEnoughMemory and the paste buffer empty (a sentence block also beeps).
bool CaptureBlock(EditorContext& ed, const BlockCoords& block);
// Removes the captured block from the text and puts the cursor at its start.
void DeleteBlock(EditorContext& ed);
// Inserts the paste buffer at the cursor, which stays where it is.
void PasteBlock(EditorContext& ed);

// Text helpers on 1-based columns.
std::string TextBefore(const std::string& s, int column);  // the characters before `column`
std::string TextAfter(const std::string& s, int column);   // the characters after `column`

}  // namespace quelp
