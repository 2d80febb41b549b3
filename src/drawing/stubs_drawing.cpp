// TEMPORARY: replaced by the store, the rasterisers and adding.
#include "canvas/raster.h"
#include "drawing/add.h"
#include "drawing/edit.h"
#include "drawing/heap.h"
#include "drawing/store.h"
#include "shell/program.h"
namespace plotix {
// Gives the drawing interfaces fixed answers, so that code calling them links and runs while no
// list is built and no pixel drawn. Only the node functions and CutText do real work: nodes come
// from new and go back through delete, with no booking in the heap model. The other functions
// ignore their arguments or return a constant, apart from FindSentinel and RoundHalfAway, which
// work from the argument alone.
Heap::Heap() {}
bool HeapBook(Heap&, const void*, uint32_t) { return true; }
void HeapRelease(Heap&, const void*) {}
void HeapSetReserve(Heap&, uint32_t) {}
// A caller that asks for a minimum, as EnoughMemoryForChild does with 8192, is told there is no
// room, although HeapBook grants every request.
uint32_t HeapLargestFree(const Heap&) { return 0; }
uint32_t HeapBookedBytes(const Heap&) { return 0; }
std::string CutText(const std::string& s, std::size_t max) { return s.substr(0, max); }
// The node comes back unlinked, with both links null, and belongs to the caller until FreeNode
// deletes it.
DotNode* NewDotNode(Program&) { return new DotNode; }
LineNode* NewLineNode(Program&) { return new LineNode; }
ArcNode* NewArcNode(Program&) { return new ArcNode; }
NoteNode* NewNoteNode(Program&) { return new NoteNode; }
void FreeNode(Program&, DotNode* n) { delete n; }
void FreeNode(Program&, LineNode* n) { delete n; }
void FreeNode(Program&, ArcNode* n) { delete n; }
void FreeNode(Program&, NoteNode* n) { delete n; }
void InitLists(Program&) {}
// False is the refusal answer, so Restore in undo.cpp reports full memory and leaves LastCommand
// unchanged.
bool LinkFreshSentinel(Program&, DotNode*) { return false; }
bool LinkFreshSentinel(Program&, LineNode*) { return false; }
bool LinkFreshSentinel(Program&, ArcNode*) { return false; }
bool LinkFreshSentinel(Program&, NoteNode*) { return false; }
DotNode* FindSentinel(DotNode* f) { return f; }
LineNode* FindSentinel(LineNode* f) { return f; }
ArcNode* FindSentinel(ArcNode* f) { return f; }
NoteNode* FindSentinel(NoteNode* f) { return f; }
void ClearDrawing(Program&) {}
bool MemoryOk(Program&) { return true; }
bool DrawingEmpty(const Program&) { return true; }
void DestroyLists(Program&) {}
long RoundHalfAway(double v) { return static_cast<long>(v); }
void LinePixels(CalcPoint, CalcPoint, const std::function<void(CalcPoint)>&) {}
void ArcPixels(CalcPoint, int16_t, double, double, const std::function<void(CalcPoint)>&) {}
double ArcStep(int16_t) { return 1.0; }
void SetPixel(Program&, CalcPoint) {}
void XorPixel(Program&, CalcPoint) {}
void DrawLine(Program&, CalcPoint, CalcPoint, bool) {}
void DrawArc(Program&, CalcPoint, int16_t, double, double, bool) {}
void DrawNote(Program&, CalcPoint, int16_t, const std::string&) {}
void RubberLine(Program&, CalcPoint, CalcPoint) {}
void RubberRect(Program&, CalcPoint, CalcPoint) {}
void XorRect(Program&, CalcPoint, CalcPoint) {}
void RedrawAll(Program&) {}
void RedrawCommand(Program&) {}
void EraseCommand(Program&) {}
void AddDot(Program&) {}
void AddLine(Program&) {}
void AddArc(Program&) {}
void AddNote(Program&) {}
double CursorAngle(CalcPoint, CalcPoint) { return 0; }
bool NoteCharAllowed(int) { return true; }
}  // namespace plotix
