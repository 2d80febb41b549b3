// The host's text mode: while the program has left graphics mode the window
// shows the text screen; a child program runs on it with the keyboard its
// own; the last contents go to the trace; the window's title.
#include <poll.h>
#include <pthread.h>
#ifndef __EMSCRIPTEN__
#include <sys/signalfd.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <ostream>

#include "device/graphics.h"
#include "host/host.h"
#include "host/host_devices.h"
#include "host/host_present.h"
#include "device/pc_keys.h"
#include "console/process.h"
#include "host/replay.h"
#include "system/program_path.h"
#include "system/signals.h"
#include "console/session.h"
#include "console/text_screen.h"
#include "host/window.h"

namespace plotix {

namespace {

constexpr int64_t TextFrameMs = 16;    // at most about 60 presents a second
constexpr int64_t QuietMs = 250;       // replay: a key goes to a child that has been silent this long
constexpr int64_t EndOfInputMs = 500;  // replay: the end of file, again after this much silence
constexpr int KeyCtrlD = 4;            // the terminal's end of file
constexpr int64_t TitleMs = 250;       // the title changes at most four times a second

TextScreen& Text(Host& h) {
  if (!h.text) h.text = std::make_unique<TextScreen>();
  return *h.text;
}

void PresentText(Host& h, bool now) {
  if (!h.window || !h.text || h.text->generation == h.presentedTextGeneration) return;
  const int64_t t = MonotonicMs();
  if (!now && t - h.lastTextPresentMs < TextFrameMs) return;
  WindowPresentText(*h.window, *h.text);
  h.presentedTextGeneration = h.text->generation;
  h.lastTextPresentMs = t;
}

bool IsBreak(const std::vector<int>& key) { return key == std::vector<int>{KeyExtended, ScanCtrlBreak}; }

// A key for the child; Ctrl+Break ends the child's session instead.
void GiveKey(Host& h, const std::vector<int>& key) {
  HostRecordKey(h, key);
  if (IsBreak(key)) TextScreenBreak(*h.text);
  else TextScreenKey(*h.text, key);
}

// Keys typed on the window (collected by the last wait) go to the child
// (with a replay script the window gives only its close button); presses
// over the text screen would act on a screen nobody sees, so they are
// dropped.
void PassWindowKeys(Host& h) {
  h.presses[0] = h.presses[1] = 0;
  auto& keys = h.devices.queuedKeys;
  for (; !keys.empty(); keys.pop_front()) GiveKey(h, keys.front());
}

// A Ctrl+Break next in the script is taken at once: a child that never
// falls silent must still be ended by it.
bool TakeScriptBreak(Host& h) {
  Replay& r = *h.replay;
  if (r.next >= r.events.size() || r.events[r.next].kind != ReplayEvent::Key || !IsBreak(r.events[r.next].bytes))
    return false;
  h.replaySource.keyPollSinceTake = false;
  GiveKey(h, r.events[r.next++].bytes);
  return true;
}

// The script's events while the child runs. Keys reach the child a line at a
// time: once it has been silent for a while, the keys up to the next Enter
// (another key alone), so that a key meant for the editor after a short
// transfer is not typed into it. Motion is counted by the driver; clicks are
// dropped, as on the window.
// When the script has run out, the input has ended: the child reads an end
// of file (Ctrl-D, again each half second it stays silent), as it did from
// /dev/null, and runs to its end.
void PassScriptEvents(Host& h, int64_t& lastActivityMs) {
  if (TakeScriptBreak(h)) return;
  const int64_t now = MonotonicMs();
  if (now - lastActivityMs < QuietMs) return;
  Replay& r = *h.replay;
  if (r.next >= r.events.size()) {
    if (now - lastActivityMs < EndOfInputMs) return;
    TextScreenKey(*h.text, {KeyCtrlD});
    lastActivityMs = now;
    return;
  }
  lastActivityMs = now;
  h.replaySource.keyPollSinceTake = false;
  for (bool more = true; more && r.next < r.events.size();) {
    const ReplayEvent e = r.events[r.next++];
    more = false;
    switch (e.kind) {
      case ReplayEvent::Key:
        GiveKey(h, e.bytes);
        more = e.bytes != std::vector<int>{KeyEnter} && r.next < r.events.size() &&
               r.events[r.next].kind == ReplayEvent::Key && e.bytes.size() == 1 && e.bytes[0] >= 32;
        break;
      case ReplayEvent::Move:
        if (!h.options.noMouse) {
          h.motionX += e.dx;
          h.motionY += e.dy;
        }
        break;
      case ReplayEvent::Click:  // dropped, as on the window
        break;
    }
  }
}

// While a child runs, its state changes (an end, a stop) make SIGCHLD, taken
// as a readable descriptor: blocked once for the whole run, so that the wait
// needs no mask of its own and a child that ends or stops while its terminal
// stays silent is still seen at once.
struct ChildChanges {
  int fd = -1;
  sigset_t before{};
  ChildChanges() {
#ifndef __EMSCRIPTEN__  // the page runs no children
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGCHLD);
    pthread_sigmask(SIG_BLOCK, &set, &before);
    fd = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
#endif
  }
  ~ChildChanges() {
#ifndef __EMSCRIPTEN__
    if (fd >= 0) close(fd);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
#endif
  }
  ChildChanges(const ChildChanges&) = delete;
  ChildChanges& operator=(const ChildChanges&) = delete;
  // The notes read, so that the descriptor waits for the next change.
  void Drain() const {
#ifndef __EMSCRIPTEN__
    signalfd_siginfo info;
    while (fd >= 0 && read(fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
    }
#endif
  }
};

// How long the child's loop may wait: until a frame of new output is due,
// until the script's next step (a replay), or without end when neither is.
int ChildWaitMs(const Host& h, const TextScreen& s, int64_t lastActivityMs) {
  const int64_t now = MonotonicMs();
  int64_t due = -1;
  auto until = [&](int64_t at) {
    const int64_t left = std::max<int64_t>(0, at - now);
    due = due < 0 ? left : std::min(due, left);
  };
  if (h.window && s.generation != h.presentedTextGeneration) until(h.lastTextPresentMs + TextFrameMs);
  if (h.replay) {
    const Replay& r = *h.replay;
    until(lastActivityMs + (r.next < r.events.size() ? QuietMs : EndOfInputMs));
  }
  // Nobody has the terminal open, but the child has not ended yet: SIGCHLD
  // tells of its end; a short nap in case the descriptor could not be made.
  if (s.child.terminalClosed) until(now + 10);
  return static_cast<int>(std::min<int64_t>(due, 1 << 30));
}

// One wait for the child's output, its end, the window's events and a
// terminating signal.
void WaitForChild(Host& h, const TextScreen& s, const ChildChanges& changes, int waitMs) {
  std::vector<int> fds;
  if (s.child.master >= 0 && !s.child.terminalClosed) fds.push_back(s.child.master);
  if (changes.fd >= 0) fds.push_back(changes.fd);
  if (h.window) {
    PumpDevicesWith(h, waitMs, fds);
  } else {
    fds.push_back(TerminationWakeFd());
    std::vector<pollfd> p;
    for (int fd : fds)
      if (fd >= 0) p.push_back(pollfd{fd, POLLIN, 0});
    if (!PendingTerminationSignal()) poll(p.data(), p.size(), waitMs);
  }
  changes.Drain();
}

void EndChildOnSignal(Host& h) {
  if (const int sig = PendingTerminationSignal()) {
    TextScreenHangUp(*h.text);
    throw Terminated(sig);
  }
}

}  // namespace

void HostHideDisplay(Host& h) {
  h.text = std::make_unique<TextScreen>();
  h.presentedTextGeneration = ~0ull;
  PresentText(h, true);
}

void HostLeaveTextMode(Host& h) {
  if (!h.text) return;
  if (h.trace) {
    const std::vector<std::string> lines = TextScreenLines(*h.text);
    std::size_t used = lines.size();
    while (used > 0 && lines[used - 1].empty()) --used;
    for (std::size_t i = 0; i < used; ++i) *h.trace << "screen: " << lines[i] << '\n';
    h.trace->flush();
  }
  h.text.reset();
}

void HostWriteText(Host& h, const std::string& line) {
  TextScreenWrite(Text(h), line + "\n");
  PresentText(h, true);
}

int HostRunChild(Host& h, const std::string& path, const std::vector<std::string>& args, int& status) {
  TextScreen& s = Text(h);
  IgnoreInterrupts ignore;  // a Ctrl-C meant for the child does not end the editor
  // A bare name that is no file here is looked for on PATH and beside plotix.
  const std::string program = ProgramToStart(path, CurrentProgramEnvironment());
  if (const int err = TextScreenStart(s, program, args); err != 0) return err;
  h.childSessions.push_back(s.child.pid);  // the child leads a session of its own
  const ChildChanges changes;
  int64_t lastActivityMs = MonotonicMs();
  while (!TextScreenFinished(s)) {
    EndChildOnSignal(h);
    if (TextScreenPump(s, 0)) lastActivityMs = MonotonicMs();
    if (TextScreenFinished(s)) break;
    if (h.window) PassWindowKeys(h);
    if (h.replay) PassScriptEvents(h, lastActivityMs);
    // Drawn once per presented frame, however many reads its output took.
    PresentText(h, false);
    WaitForChild(h, s, changes, ChildWaitMs(h, s, lastActivityMs));
  }
  PresentText(h, true);
  status = TextScreenStatus(s);
  return 0;
}

void HostWaitForKey(Host& h, Graphics& g) {
  Text(h);
  PresentText(h, true);
  if (!h.replay) h.devices.queuedKeys.clear();  // typed before the screen could be read
  h.pendingKeys.clear();
  if (HostReadKey(h, g) == KeyExtended) h.pendingKeys.clear();  // the scan code of an extended key
  h.presses[0] = h.presses[1] = 0;                              // clicks on the text screen do not act on the graphics
}

// Kept until the input call after the frame is presented (HostShowTitleWhenDue
// before its wait): a command that moves the cursor several times sets the
// window's title once, with its last text, in the pass that shows the frame.
void HostSetTitle(Host& h, const std::string& title) { h.title = title; }

void HostShowTitleWhenDue(Host& h) {
  if (!h.window || h.title == h.shownTitle) return;
  const int64_t now = MonotonicMs();
  if (now - h.lastTitleMs < TitleMs) return;
  WindowSetTitle(*h.window, h.title);
  h.shownTitle = h.title;
  h.lastTitleMs = now;
}

int HostTitleWaitMs(const Host& h, int waitMs) {
  if (!h.window || h.title == h.shownTitle) return waitMs;
  const int left = static_cast<int>(std::max<int64_t>(1, TitleMs - (MonotonicMs() - h.lastTitleMs)));
  return waitMs < 0 ? left : std::min(waitMs, left);
}

}  // namespace plotix
