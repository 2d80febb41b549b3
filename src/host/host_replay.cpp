// The replay input source: which script event a keyboard or mouse poll may
// take, so that a script replays as the person who made it was seen.
#include "host/host_replay.h"

#include "host/host_state.h"
#include "host/replay.h"

namespace plotix {

namespace {

// The next script event the program can take: without a mouse, mouse events
// are dropped (nothing would ever read them and the script would stall).
const ReplayEvent* NextEvent(Host& h) {
  Replay& r = *h.replay;
  if (h.options.noMouse)
    while (r.next < r.events.size() && r.events[r.next].kind != ReplayEvent::Key) ++r.next;
  return r.next < r.events.size() ? &r.events[r.next] : nullptr;
}

// The driver counts mouse events until the program reads them.
void CountMouseEvent(Host& h, const ReplayEvent& e) {
  if (e.kind == ReplayEvent::Move) {
    h.motionX += e.dx;
    h.motionY += e.dy;
  } else if (e.kind == ReplayEvent::Click) {
    h.presses[e.button] += e.count;
  }
}

// A scripted mouse event is handed to a mouse poll only after the keyboard
// has been polled since the previous event was taken. At human speed many
// passes lie between two events, so the motion or click that follows a key
// (or another mouse event) is seen at a later pass, not by the poll that
// comes right after it in the same pass.
bool MouseEventDue(const Host& h) {
  return h.replaySource.keyPollSinceTake && h.replay->next < h.replay->events.size();
}

void TakeMouseEvent(Host& h) {
  CountMouseEvent(h, h.replay->events[h.replay->next++]);
  h.replaySource.keyPollSinceTake = false;
}

}  // namespace

bool ReplayKeyWaiting(Host& h) {
  ReplaySource& s = h.replaySource;
  const ReplayEvent* e = NextEvent(h);
  if (!e) throw ReplayFinished();
  if (e->kind != ReplayEvent::Key) {
    if (s.keyPollSinceTake && s.dueMouseEvent == h.replay->next) {
      // A whole pass went by and no mouse poll took this event (the arc
      // entry does not read the right button): the driver counts it, to
      // be read whenever the program asks, and the script goes on.
      TakeMouseEvent(h);
      return false;
    }
    s.dueMouseEvent = h.replay->next;
  }
  s.keyPollSinceTake = true;
  return e->kind == ReplayEvent::Key;
}

std::vector<int> ReplayNextKey(Host& h) {
  for (;;) {
    const ReplayEvent* next = NextEvent(h);
    if (!next) throw ReplayFinished();
    const ReplayEvent e = *next;
    ++h.replay->next;
    h.replaySource.keyPollSinceTake = false;
    if (e.kind == ReplayEvent::Key) return e.bytes;
    CountMouseEvent(h, e);  // read by the next mouse poll
  }
}

void ReplayOfferMotion(Host& h) {
  if (MouseEventDue(h) && h.replay->events[h.replay->next].kind == ReplayEvent::Move) TakeMouseEvent(h);
}

void ReplayOfferPresses(Host& h, int button) {
  if (!MouseEventDue(h)) return;
  const ReplayEvent& e = h.replay->events[h.replay->next];
  if (e.kind == ReplayEvent::Click && e.button == button) TakeMouseEvent(h);
}

}  // namespace plotix
