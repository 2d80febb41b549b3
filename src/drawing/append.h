// Appending an object to its list as the add commands and the reader do.
#pragma once
#include "state/program.h"

namespace plotix {

// True when the heap has room for a new object; otherwise "Memory FULL !!"
// is shown and the answer is false.
bool MemoryOk(Program& p);

// Walk to the sentinel, write the object into it, MemoryOk, link a fresh
// sentinel. Null when the heap is full (the data stays in the sentinel,
// outside the drawing); else the appended node.
DotNode* AppendDot(Program& p, const DotData& dot);
LineNode* AppendLine(Program& p, const LineData& line);
ArcNode* AppendArc(Program& p, const ArcData& arc);
NoteNode* AppendNote(Program& p, const NoteData& note);

}  // namespace plotix
