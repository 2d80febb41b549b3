/*
 * Drives a live editor session with seeded random commands and checks its state after each one. A
 * command is first built as a chunk of replay lines from the state the program is in, so the
 * builders must work out where the cursor will be and which prompts will open before anything
 * runs. The chunk is then logged to a replay script and fed to the main loop, after which the
 * lists, the heap, the Canvas and a save-and-read round trip are checked, using a second program
 * as the reference. The first failure stops the session and leaves the script behind to replay it.
 */
#include "proof/monkey.h"

#include "proof/checks.h"

#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <vector>

#include "screen/cursor.h"
#include "canvas/raster.h"
#include "state/heap.h"
#include "state/store.h"
#include "files/files.h"
#include "device/graphics.h"
#include "host/host.h"
#include "host/replay.h"
#include "shell/main_loop.h"
#include "shell/startup.h"
#include "support/canvas.h"
#include "support/harness.h"

namespace plotix::test {

// ---------------------------------------------------------------- the session

namespace {

// Replay lines for one command, with a count of the events they stand for. A key, motion or click
// counts one; typed text counts one for each byte, so a character that takes two bytes in UTF-8
// counts two.
struct Chunk {
  std::string text;
  long events = 0;
  void Line(const std::string& line) {
    text += line + "\n";
    ++events;
  }
  void Key(const std::string& name) { Line("key " + name); }
  void Move(int dx, int dy) { Line("move " + std::to_string(dx) + " " + std::to_string(dy)); }
  void Click(bool left) { Line(left ? "click left" : "click right"); }
  void Type(const std::string& s) {
    if (s.empty()) return;
    text += "text " + s + "\n";
    events += static_cast<long>(s.size());
  }
};

CalcPoint Pt(int x, int y) { return {static_cast<int16_t>(x), static_cast<int16_t>(y)}; }

// Copy the four lists of `from` into the (cleared) lists of `to`.
template <typename Node>
void CopyList(Program& to, const Node* from, Node* into) {
  // The last node, whose Next is null, is a sentinel without data: an empty list is the sentinel
  // alone and copies nothing. Each item is written into the target's sentinel, and a fresh one is
  // linked behind it, which keeps the order.
  for (const Node* n = from; n->Next; n = n->Next) {
    Node* t = FindSentinel(into);
    t->Data = n->Data;
    LinkFreshSentinel(to, t);
  }
}

void CopyLists(const Program& from, Program& to) {
  // Without this the copies would be appended to what the last check left in the target.
  ClearDrawing(to);
  const Store& s = from.store;
  CopyList(to, s.NoteList, to.store.NoteList);
  CopyList(to, s.LineList, to.store.LineList);
  CopyList(to, s.DotList, to.store.DotList);
  CopyList(to, s.ArcList, to.store.ArcList);
}

// The Canvas pixels with the cursor taken off.
std::vector<uint8_t> CanvasWithoutCursor(Program& p) {
  // The second toggle puts the cursor back, so the two calls must stay paired around the reading
  // of the pixels.
  ToggleCursor(p);
  std::vector<uint8_t> out = CanvasPixels(p);
  ToggleCursor(p);
  return out;
}

// One run: the program under test, the reference program, the random source and the script. `p`
// refers into `tp`, so `tp` must stay declared before it; members are initialised in that order.
struct Session {
  MonkeyOptions opt;
  std::mt19937_64 rng;
  TestProgram tp;
  TestProgram ref;  // a second program: fresh renderings and read-backs
  Program& p;
  std::string scriptPath;
  std::ofstream script;
  MonkeyResult result;
  // Few names, so that a Save often meets an existing file and a Get finds one. One holds a blank,
  // to take that through the prompts too.
  const char* names[3] = {"m1.txt", "m2 b.txt", "m3.txt"};

  explicit Session(const MonkeyOptions& o) : opt(o), rng(o.seed), tp(o.driver), ref(o.driver), p(tp.p()) {}

  // Plain modulo on the engine's output gives the same sequence for a seed with every standard
  // library, which the standard distributions do not promise. `n` must be above 0.
  int Roll(int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); }
  // Both ends are included: Between(0, 3) rolls 0 to 3.
  int Between(int lo, int hi) { return lo + Roll(hi - lo + 1); }
  bool Chance(int percent) { return Roll(100) < percent; }

  // A Canvas point is two screen pixels wide and high. Offsets 19 and 20 from the origin both give
  // 10: (19 + 1) / 2 and (20 + 1) / 2 rounded down.
  CalcPoint ScreenCursorCalc() const {
    const ScreenPoint s = p.cursor.CursorScreenPos;
    const ScreenPoint o = p.layout.CanvasOrigin;
    return Pt((s.x + 1 - o.x) / 2, (s.y + 1 - o.y) / 2);
  }

  // A point to aim at: often on an existing object, so that deletes and
  // areas find something; sometimes just off the Canvas.
  CalcPoint Target(bool allowOutside) {
    const Store& s = p.store;
    // x may fall on or off the Canvas, but y is always outside its rows 0 to 62.
    if (allowOutside && Chance(5)) return Pt(Between(-6, 136), Chance(50) ? Between(63, 68) : Between(-5, -1));
    if (Chance(60)) {
      // Each node is taken with a chance of 30 %, so earlier ones are favoured: 30 % for the
      // first, 21 % for the second. An empty list, or a walk that takes none, falls through to the
      // random point at the end.
      switch (Roll(4)) {
        case 0:
          for (const DotNode* n = s.DotList; n->Next; n = n->Next)
            if (Chance(30)) return n->Data.Pos;
          break;
        case 1:
          for (const LineNode* n = s.LineList; n->Next; n = n->Next)
            if (Chance(30))
              return Chance(50) ? n->Data.P1 : Pt((n->Data.P1.x + n->Data.P2.x) / 2, (n->Data.P1.y + n->Data.P2.y) / 2);
          break;
        case 2:
          for (const ArcNode* n = s.ArcList; n->Next; n = n->Next)
            if (Chance(30)) return Pt(n->Data.Centre.x + n->Data.Radius, n->Data.Centre.y);
          break;
        default:
          for (const NoteNode* n = s.NoteList; n->Next; n = n->Next)
            if (Chance(30)) return n->Data.Pos;
          break;
      }
    }
    return Pt(Between(0, 130), Between(0, 62));
  }

  // Move a point from `from` to `to` with arrows (one pixel each) or mouse
  // motion (one mickey per pixel); in a modal loop and on the Canvas both
  // move the point exactly.
  void Travel(Chunk& c, CalcPoint from, CalcPoint to) {
    int dx = to.x - from.x, dy = to.y - from.y;
    if (std::abs(dx) + std::abs(dy) <= 10 && Chance(60)) {
      for (; dx > 0; --dx) c.Key("Right");
      for (; dx < 0; ++dx) c.Key("Left");
      for (; dy > 0; --dy) c.Key("Down");
      for (; dy < 0; ++dy) c.Key("Up");
    } else if (dx != 0 || dy != 0) {
      if (Chance(30)) {
        // The second part is what the first leaves over, so odd distances still add up: 5 goes as
        // 2 and 3, -5 as -2 and -3.
        c.Move(dx / 2, dy / 2);
        c.Move(dx - dx / 2, dy - dy / 2);
      } else {
        c.Move(dx, dy);
      }
    }
  }

  // Bring the screen cursor onto the Canvas so that an Enter or a left
  // click acts there and never reaches the menu.
  CalcPoint CursorOnCanvas(Chunk& c) {
    // The events have not run yet, so the returned point is where the cursor will be. Callers use
    // it as the start of their own motion.
    CalcPoint at = ScreenCursorCalc();
    if (!InCanvasPoint(at) || Chance(70)) {
      CalcPoint t = Target(false);
      Travel(c, at, t);
      at = t;
    }
    return at;
  }

  void Confirm(Chunk& c) {
    if (Chance(70)) c.Key("Enter");
    else c.Click(true);
  }

  // A prompt opens with an answer already in it; `length` must be that answer's length, or what is
  // typed next would be joined to its rest.
  void ClearAnswer(Chunk& c, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) c.Key("Backspace");
  }

  std::string NoteText() {
    std::string s;
    // Zero characters is possible: Type then adds no line and the prompt gets a bare Enter.
    const int n = Chance(10) ? Between(60, 200) : Between(0, 12);
    for (int i = 0; i < n; ++i) {
      const int r = Roll(100);
      if (r < 85) s += static_cast<char>(Between(33, 126));
      else if (r < 92) s += ' ';
      else s += ByteToUtf8(Between(160, 255));
    }
    // A leading blank would be eaten by the script reader's separator.
    if (!s.empty() && s[0] == ' ') s[0] = 'x';
    return s;
  }

  // Runs after the Enter that fixed the first end at `a`. Every leg starts where the last one
  // stopped, so `b` has to follow each motion.
  void AddLineDialogue(Chunk& c, CalcPoint a) {
    CalcPoint b = a;
    const int steps = Between(1, 3);
    for (int i = 0; i < steps; ++i) {
      CalcPoint t = Target(true);
      Travel(c, b, t);
      b = t;
    }
    if (Chance(10)) c.Click(false);
    else Confirm(c);
  }

  void AddArcDialogue(Chunk& c, CalcPoint centre) {
    // One time in ten the point lies within two pixels of the centre each way, mostly too small a
    // radius.
    CalcPoint r = Chance(10) ? Pt(centre.x + Between(-2, 2), centre.y + Between(-2, 2)) : Target(true);
    Travel(c, centre, r);
    Confirm(c);
    // The pass that takes the Enter also takes the motion behind it; an
    // ignored key keeps the next motion for the next phase.
    c.Key("F3");
    const double dist = std::hypot(r.x - centre.x, r.y - centre.y);
    // Mirrors the editor's own test for ending the entry. Offsets (2, 1) give 2.24, rounded to 2,
    // and end it; (2, 2) gives 2.83, rounded to 3, and goes on. Events sent after an ended entry
    // would act as fresh commands in the main loop.
    if (!InCanvasPoint(r) || RoundHalfAway(dist) < 3) return;  // the entry ended
    CalcPoint e = Chance(10) ? r : Target(true);
    Travel(c, r, e);
    for (int i = Roll(3); i > 0; --i) c.Key("F3");  // ignored keys pass the preview along
    if (Chance(5)) c.Click(false);                  // not read here: the main loop undoes later
    Confirm(c);
  }

  void AddNoteDialogue(Chunk& c) {
    c.Type(NoteText());
    if (Chance(20)) c.Key("Backspace");
    c.Key("Enter");
    // The size prompt offers the current NoteSize, so its digits are what must be erased.
    const std::size_t offered = std::to_string(p.NoteSize).size();
    if (Chance(15)) {  // an answer that is not a size brings the prompt back
      // The digit goes behind the offered one: 2 becomes 24. The prompt comes back with the
      // refused answer still in it, hence one Backspace more than the offered length.
      c.Type("4");
      c.Key("Enter");
      ClearAnswer(c, offered + 1);
      c.Type(std::to_string(Between(1, 3)));
    } else if (Chance(60)) {
      ClearAnswer(c, offered);
      c.Type(std::to_string(Between(1, 3)));
    }
    c.Key("Enter");
  }

  void AreaDialogue(Chunk& c, CalcPoint a) {
    if (Chance(25)) {  // most of the Canvas, shifted a little: the drawing doubles
      // The corner farther from `a`: (10, 10) leads to (130, 62).
      const CalcPoint b = Pt(a.x < 65 ? 130 : 0, a.y < 31 ? 62 : 0);
      Travel(c, a, b);
      Confirm(c);
      c.Key("F3");
      // The shift points away from `b`, which lies on the Canvas edge; towards it, the copy would
      // go over that edge.
      const int dx = (b.x > a.x ? -1 : 1) * Between(0, 3), dy = (b.y > a.y ? -1 : 1) * Between(0, 3);
      // The motion starts from `a`, not `b`: once the area is fixed, the point being moved is back
      // at the first corner.
      Travel(c, a, Pt(a.x + dx, a.y + dy));
      Confirm(c);
      return;
    }
    CalcPoint b = Chance(50) ? Pt(a.x + Between(-40, 40), a.y + Between(-25, 25)) : Target(true);
    Travel(c, a, b);
    if (Chance(8)) {
      c.Click(false);
      return;
    }
    Confirm(c);
    c.Key("F3");
    // A second corner off the Canvas ends the dialogue, so no destination may be sent.
    if (!InCanvasPoint(b)) return;
    const CalcPoint dest = Chance(70) ? Pt(a.x + Between(-30, 30), a.y + Between(-20, 20)) : Target(true);
    Travel(c, a, dest);
    if (Chance(8)) c.Click(false);
    else Confirm(c);
  }

  // Builds one whole command, including the answers to each prompt it opens, so that the main loop
  // is waiting for a new command when the chunk is used up. The bounds on `r` are running
  // percentages: 18 % plain motion, 15 % mode keys, 37 % an action on the Canvas, and so on.
  Chunk NextCommand() {
    Chunk c;
    const int r = Roll(100);
    if (r < 18) {
      Travel(c, ScreenCursorCalc(), Target(false));
    } else if (r < 33) {
      // The four adding modes fill 12 of the 16 places, so that the drawing tends to grow.
      static const char* modes[] = {"d", "l", "a", "n", "d", "l", "a", "n", "D", "L", "A", "N", "c", "m", "C", "M"};
      c.Key(modes[Roll(16)]);
    } else if (r < 70) {
      CalcPoint at = CursorOnCanvas(c);
      Confirm(c);
      // Nothing earlier in this chunk changes the mode, so the mode read now is the one the Enter
      // or click will meet.
      switch (p.DrawMode) {
        case ModeAddLine: AddLineDialogue(c, at); break;
        case ModeAddArc: AddArcDialogue(c, at); break;
        case ModeAddNote: AddNoteDialogue(c); break;
        case ModeCopyArea:
        case ModeMoveArea: AreaDialogue(c, at); break;
        default: break;
      }
    } else if (r < 86) {
      if (Chance(60)) c.Key("Backspace");
      else c.Click(false);
    } else if (r < 89) {
      c.Key(Chance(50) ? "r" : "R");
    } else if (r < 91) {
      c.Key("e");
      c.Type(Chance(10) ? "y" : (Chance(50) ? "n" : "yes"));
      c.Key("Enter");
    } else if (r < 95) {
      c.Key("s");
      ClearAnswer(c, p.FileName.size());
      c.Type(names[Roll(3)]);
      c.Key("Enter");
    } else if (r < 97) {
      const std::string name = names[Roll(3)];
      c.Key("g");
      ClearAnswer(c, p.FileName.size());
      c.Type(name);
      c.Key("Enter");
      // The editor asks before replacing a drawing only if the file exists and there is something
      // to lose. An answer sent without the question would be taken as a command: "n" is a mode
      // key.
      if (std::filesystem::is_regular_file(name) && !DrawingEmpty(p)) {
        c.Type(Chance(30) ? "y" : "n");
        c.Key("Enter");
      }
    } else {
      static const char* others[] = {"x", "z", "Escape", "F3", "Tab", "Home", "1", "Del"};
      c.Key(others[Roll(8)]);
    }
    return c;
  }

  // Feed one command's events and run the main loop until they are used up.
  bool Run(const Chunk& c, const std::string& what) {
    // Flushed before the events run, so a crash still leaves the command that caused it on disk.
    script << c.text << std::flush;
    result.events += c.events;
    ++result.commands;
    try {
      tp.Script(c.text);
      MainLoop(p);
      // The normal way out of the main loop is the ReplayFinished exception, thrown when the
      // events are used up; a plain return means the editor quit.
      return Fail(what + ": the main loop ended (Quit?)");
    } catch (const ReplayFinished&) {
      return true;
    } catch (const std::exception& e) {
      return Fail(what + ": " + e.what());
    }
  }

  // Returns false, so that a caller can record the failure and return in one statement.
  bool Fail(const std::string& why) {
    result.ok = false;
    result.failure = "monkey seed " + std::to_string(opt.seed) + " (driver " + std::to_string(opt.driver) +
                     "), after " + std::to_string(result.events) + " events: " + why +
                     "\n  replay script: " + scriptPath;
    return false;
  }

  bool Check(const std::string& what) {
    // The shapes come first: the steps below walk the lists and need them well formed.
    std::string e = CheckListShapes(p);
    if (e.empty()) e = CheckHeapBooking(p);
    if (!e.empty()) return Fail(what + ": " + e);
    if (HeapLargestFree(p.heap) <= 400) ++result.fullHeapChecks;
    result.mostBooked = std::max<long>(result.mostBooked, HeapBookedBytes(p.heap));

    const std::string lists = ListsText(p);
    CopyLists(p, ref.p());
    RedrawAll(p);
    // Both programs redraw in full, so the comparison is between two renderings of equal lists,
    // not with what the command itself drew.
    RedrawAll(ref.p());
    if (CanvasWithoutCursor(p) != CanvasWithoutCursor(ref.p()))
      return Fail(what + ": the Canvas after RedrawAll differs from a fresh rendering of the lists");

    ClearDrawing(ref.p());
    std::istringstream in(DrawingFileText(p));
    ReadDrawing(ref.p(), in);
    const std::string back = ListsText(ref.p());
    // A difference is let pass when the reference heap is nearly full, since reading may then have
    // dropped objects.
    if (back != lists && HeapLargestFree(ref.p().heap) > 400)
      return Fail(what + ": saving and reading back changed the lists\n--- before\n" + lists + "\n--- after\n" + back);
    return true;
  }

  // A few objects, then copies of the whole Canvas onto itself until the
  // heap refuses: the session then runs on a full heap.
  bool FillHeap() {
    Chunk start;
    start.Key("d");
    for (int i = 0; i < 6; ++i) {
      const CalcPoint at = ScreenCursorCalc();
      Travel(start, at, Pt(Between(10, 120), Between(5, 57)));
      start.Key("Enter");
      if (!Run(start, "filling") || !Check("after filling")) return false;
      // Starting afresh keeps the mode key and earlier dots from being sent again.
      start = Chunk();
    }
    // Each copy can double the drawing: 6 objects, then 12, 24, and 6144 after ten rounds. The
    // limit of 16 ends the loop even if the heap never fills.
    for (int i = 0; i < 16 && HeapLargestFree(p.heap) > 400; ++i) {
      Chunk c;
      c.Key("c");
      Travel(c, ScreenCursorCalc(), Pt(0, 0));
      c.Key("Enter");
      Travel(c, Pt(0, 0), Pt(130, 62));
      c.Key("Enter");
      c.Key("F3");
      c.Key("Enter");
      if (!Run(c, "copying the whole Canvas") || !Check("after copying the whole Canvas")) return false;
    }
    return true;
  }

  // Relies on the mode numbers between these two being contiguous and all belonging to modes that
  // edit the drawing.
  static bool ChangesDrawing(int16_t mode) { return mode >= ModeAddDot && mode <= ModeMoveArea; }

  MonkeyResult Go() {
    std::string dir = opt.scriptDir;
    if (dir.empty()) {
      const char* t = std::getenv("TMPDIR");
      dir = t && *t ? t : "/tmp";
    }
    scriptPath = dir + "/plotix-monkey-" + std::to_string(opt.seed) + ".replay";
    script.open(scriptPath, std::ios::binary | std::ios::trunc);
    script << "# monkey seed " << opt.seed << "; run in an empty directory with PLOTIX.opt's first line " << opt.driver
           << ":\n# plotix --headless --replay " << std::filesystem::path(scriptPath).filename().string() << "\n";
    if (opt.fillFirst && !FillHeap()) return result;
    // Events used to fill the heap count too. The total is tested only between commands, so the
    // last one may run past it.
    while (result.events < opt.events) {
      const std::string before = DrawingFileText(p);
      const int16_t modeBefore = p.DrawMode;
      const Chunk c = NextCommand();
      if (!Run(c, "command") || !Check("after the command")) return result;
      // Two Undos after a change of the drawing give back the same file.
      const std::string after = DrawingFileText(p);
      // LastCommand must name the mode the command ran in and the saved text must differ, or there
      // is no fresh change for the Undos to work on.
      if (ChangesDrawing(modeBefore) && p.LastCommand == modeBefore && after != before && Chance(35)) {
        const std::string lists = ListsText(p);
        Chunk u;
        u.Key("Backspace");
        if (!Run(u, "first undo") || !Check("after the first undo")) return result;
        Chunk v;
        v.Click(false);
        if (!Run(v, "second undo") || !Check("after the second undo")) return result;
        // The first Undo takes the change back and the second restores it, so the text must match
        // `after`, not `before`.
        if (DrawingFileText(p) != after)
          return (Fail("two Undos did not give back the saved bytes\n--- before\n" + lists + "\n--- after\n" +
                       ListsText(p)),
                  result);
      }
    }
    script.close();
    // Reached only on success: the script is removed and the path emptied. The failing returns
    // above leave both in place.
    std::remove(scriptPath.c_str());
    scriptPath.clear();
    return result;
  }
};

// Work in a scratch directory, so the Save and Get of the session use
// relative names that the replay script reproduces anywhere.
struct InScratchDir {
  std::filesystem::path old = std::filesystem::current_path();
  std::string dir = MakeScratchDir();
  InScratchDir() { std::filesystem::current_path(dir); }
  ~InScratchDir() {
    // Leave the directory before removing it. The error code keeps a failed removal from throwing
    // out of the destructor.
    std::filesystem::current_path(old);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

}  // namespace

MonkeyResult RunMonkey(const MonkeyOptions& options) {
  MonkeyOptions o = options;
  // Must be settled before the scratch directory is entered; taken later, the default would be
  // that directory, and a failure's script would be deleted with it.
  if (o.scriptDir.empty()) o.scriptDir = std::filesystem::current_path().string();
  // Declared before the session, so it is destroyed after it, when the session no longer needs the
  // directory.
  InScratchDir scratch;
  Session s(o);
  MonkeyResult r = s.Go();
  r.scriptPath = s.scriptPath;
  return r;
}

}  // namespace plotix::test
