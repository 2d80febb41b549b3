// Presentation: when the window is shown what changed in the framebuffer,
// and how long an input call may wait for input before a frame is due.
#pragma once
#include <cstdint>
#include <vector>

#include "host/window.h"

namespace plotix {

struct Graphics;
struct Host;

// A steady clock in milliseconds.
int64_t MonotonicMs();

// Shows the pending parts when a frame is due: a figure's at most once a
// frame interval, any other frame also not while a figure is held.
void PresentIfDue(Host& h, Graphics& g, bool figure);
// Shows everything again (the window was shown anew).
void PresentWhole(Host& h, Graphics& g);
// How long a keyboard poll may wait for input: until the next frame is due,
// a short pass while a loop counts passes, or (< 0) until input comes.
int PollWaitMs(Host& h, bool keyboardPoll);
// The mouse poll of a pass, for the pass's pace.
void NoteMousePoll(Host& h, bool rightButton);

// The rows of `frame` within `box` that differ from `shown`, as bands of
// rows each with the columns that changed; nearby bands are joined.
std::vector<FrameBox> ChangedBands(const std::vector<uint8_t>& frame, const std::vector<uint8_t>& shown, int width,
                                   FrameBox box);

}  // namespace plotix
