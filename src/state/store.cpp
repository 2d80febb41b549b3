// The four lists: nodes booked on the heap model, sentinels, anchors, and
// emptying and freeing whole chains.
#include "state/store.h"

#include "state/heap.h"
#include "state/program.h"

#if defined(__SANITIZE_ADDRESS__)
#define PLOTIX_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLOTIX_ASAN 1
#endif
#endif
#ifdef PLOTIX_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace plotix {

namespace {

// A node in the pool's spare list is out of bounds to everything but the
// pool, so that a use after FreeNode is still caught under AddressSanitizer.
template <class Node>
void Poison([[maybe_unused]] Node* n, [[maybe_unused]] std::size_t count = 1) {
#ifdef PLOTIX_ASAN
  ASAN_POISON_MEMORY_REGION(n, count * sizeof(Node));
#endif
}

template <class Node>
void Unpoison([[maybe_unused]] Node* n, [[maybe_unused]] std::size_t count = 1) {
#ifdef PLOTIX_ASAN
  ASAN_UNPOISON_MEMORY_REGION(n, count * sizeof(Node));
#endif
}

// A node as new: from the spare list, else the next of the last chunk.
template <class Node>
Node* TakeNode(NodePool<Node>& pool) {
  if (!pool.spare.empty()) {
    Node* n = pool.spare.back();
    pool.spare.pop_back();
    Unpoison(n);
    return n;
  }
  if (pool.usedInChunk == NodePool<Node>::ChunkNodes) {
    pool.chunks.push_back(std::make_unique<Node[]>(NodePool<Node>::ChunkNodes));
    pool.usedInChunk = 0;
  }
  return &pool.chunks.back()[pool.usedInChunk++];
}

// Back to the pool, emptied (a long note text gives back its memory).
template <class Node>
void GiveBack(NodePool<Node>& pool, Node* n) {
  *n = Node{};
  pool.spare.push_back(n);
  Poison(n);
}

NodePool<DotNode>& PoolOf(Program& p, DotNode* /*kind*/) { return p.nodes.dots; }
NodePool<LineNode>& PoolOf(Program& p, LineNode* /*kind*/) { return p.nodes.lines; }
NodePool<ArcNode>& PoolOf(Program& p, ArcNode* /*kind*/) { return p.nodes.arcs; }
NodePool<NoteNode>& PoolOf(Program& p, NoteNode* /*kind*/) { return p.nodes.notes; }

}  // namespace

template <class Node>
NodePool<Node>::~NodePool() {
  for (auto& chunk : chunks) Unpoison(chunk.get(), ChunkNodes);
}

template struct NodePool<DotNode>;
template struct NodePool<LineNode>;
template struct NodePool<ArcNode>;
template struct NodePool<NoteNode>;

std::string CutText(const std::string& s, std::size_t max) { return s.size() > max ? s.substr(0, max) : s; }

NoteData MakeNote(CalcPoint pos, int16_t size, const std::string& text) {
  NoteData n;
  n.Pos = pos;
  n.Size = size;
  n.Text = CutText(text);
  return n;
}

// Make a node and book its record size; null (and nothing made) when the
// heap has no block for it.
template <class Node>
static Node* NewNode(Program& p, uint32_t bytes) {
  NodePool<Node>& pool = PoolOf(p, static_cast<Node*>(nullptr));
  Node* n = TakeNode(pool);
  if (!HeapBook(p.heap, n, bytes)) {
    GiveBack(pool, n);
    return nullptr;
  }
  return n;
}

template <class Node>
static void DeleteNode(Program& p, Node* n) {
  if (n == nullptr) return;
  HeapRelease(p.heap, n);
  GiveBack(PoolOf(p, n), n);
}

DotNode* NewDotNode(Program& p) { return NewNode<DotNode>(p, DotNodeBytes); }
LineNode* NewLineNode(Program& p) { return NewNode<LineNode>(p, LineNodeBytes); }
ArcNode* NewArcNode(Program& p) { return NewNode<ArcNode>(p, ArcNodeBytes); }
NoteNode* NewNoteNode(Program& p) { return NewNode<NoteNode>(p, NoteNodeBytes); }
void FreeNode(Program& p, DotNode* n) { DeleteNode(p, n); }
void FreeNode(Program& p, LineNode* n) { DeleteNode(p, n); }
void FreeNode(Program& p, ArcNode* n) { DeleteNode(p, n); }
void FreeNode(Program& p, NoteNode* n) { DeleteNode(p, n); }

static DotNode* NewNodeOfKind(Program& p, DotNode* /*kind*/) { return NewDotNode(p); }
static LineNode* NewNodeOfKind(Program& p, LineNode* /*kind*/) { return NewLineNode(p); }
static ArcNode* NewNodeOfKind(Program& p, ArcNode* /*kind*/) { return NewArcNode(p); }
static NoteNode* NewNodeOfKind(Program& p, NoteNode* /*kind*/) { return NewNoteNode(p); }

void InitLists(Program& p) {
  DestroyLists(p);  // a second start-up must not leak the first lists
  Store& s = p.store;
  s.LineList = NewLineNode(p);
  s.UncopiedLines = NewLineNode(p);
  s.DotList = NewDotNode(p);
  s.UncopiedDots = NewDotNode(p);
  s.NoteList = NewNoteNode(p);
  s.UncopiedNotes = NewNoteNode(p);
  s.ArcList = NewArcNode(p);
  s.UncopiedArcs = NewArcNode(p);
}

template <class Node>
static bool LinkFresh(Program& p, Node* sentinel) {
  Node* fresh = NewNodeOfKind(p, static_cast<Node*>(nullptr));
  if (fresh == nullptr) return false;
  sentinel->Next = fresh;
  fresh->Prev = sentinel;
  fresh->Next = nullptr;
  return true;
}

bool LinkFreshSentinel(Program& p, DotNode* sentinel) { return LinkFresh(p, sentinel); }
bool LinkFreshSentinel(Program& p, LineNode* sentinel) { return LinkFresh(p, sentinel); }
bool LinkFreshSentinel(Program& p, ArcNode* sentinel) { return LinkFresh(p, sentinel); }
bool LinkFreshSentinel(Program& p, NoteNode* sentinel) { return LinkFresh(p, sentinel); }

template <class Node>
static Node* LastNode(Node* first) {
  Node* cur = first;
  while (cur != nullptr && cur->Next != nullptr) cur = cur->Next;
  return cur;
}

DotNode* FindSentinel(DotNode* first) { return LastNode(first); }
LineNode* FindSentinel(LineNode* first) { return LastNode(first); }
ArcNode* FindSentinel(ArcNode* first) { return LastNode(first); }
NoteNode* FindSentinel(NoteNode* first) { return LastNode(first); }

void ClearDrawing(Program& p) {
  Store& s = p.store;
  ClearChain(p, s.LineList);
  ClearChain(p, s.DotList);
  ClearChain(p, s.NoteList);
  ClearChain(p, s.ArcList);
}

bool HeapHasRoom(const Program& p) { return HeapLargestFree(p.heap) > 400; }

bool DrawingEmpty(const Program& p) {
  const Store& s = p.store;
  auto empty = [](const auto* first) { return first == nullptr || first->Next == nullptr; };
  return empty(s.DotList) && empty(s.LineList) && empty(s.ArcList) && empty(s.NoteList);
}

// Free a whole chain, its first node included.
template <class Node>
static void FreeChain(Program& p, Node*& first) {
  Node* cur = first;
  while (cur != nullptr) {
    Node* next = cur->Next;
    FreeNode(p, cur);
    cur = next;
  }
  first = nullptr;
}

void DestroyLists(Program& p) {
  Store& s = p.store;
  FreeChain(p, s.LineList);
  FreeChain(p, s.DotList);
  FreeChain(p, s.NoteList);
  FreeChain(p, s.ArcList);
  FreeChain(p, s.UncopiedLines);
  FreeChain(p, s.UncopiedDots);
  FreeChain(p, s.UncopiedNotes);
  FreeChain(p, s.UncopiedArcs);
  s.CurDot = nullptr;
  s.CurLine = nullptr;
  s.CurArc = nullptr;
  s.CurNote = nullptr;
  s.DotCopyMark = nullptr;
  s.LineCopyMark = nullptr;
  s.ArcCopyMark = nullptr;
  s.NoteCopyMark = nullptr;
}

Program::~Program() { DestroyLists(*this); }

}  // namespace plotix
