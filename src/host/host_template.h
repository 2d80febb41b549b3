// The template layer: an image to trace over, laid under the drawing when
// the frame is presented and in the screenshot, never in the framebuffer,
// so nothing the program reads or saves sees it.
#pragma once
#include <cstdint>
#include <vector>

#include "host/host_state.h"

namespace plotix {

// The template: `dark` holds width * height bytes for the screen rectangle
// from (x, y), 1 where the template is dark; the part off the screen is
// dropped. It is hidden until HostShowTemplate.
void HostSetTemplate(Host& h, const Graphics& g, int x, int y, int width, int height, std::vector<uint8_t> dark);
bool HostTemplateLoaded(const Host& h);
bool HostTemplateShown(const Host& h);
// Shown or hidden (HostShowTemplate in host.h also shows the change).
void SetTemplateShown(Host& h, bool shown);
// The frame as presented within `boxes`: the framebuffer's pixels, and where
// a template is shown, its dark pixels on the framebuffer's background
// (colour 0) in the overlay colour, or in a mode of two colours in the
// drawing colour on every other pixel. The framebuffer itself when no
// template is shown; outside the boxes the result is undefined.
const Graphics& PresentedFrame(Host& h, const Graphics& g, const std::vector<FrameBox>& boxes);

}  // namespace plotix
