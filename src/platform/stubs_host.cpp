// TEMPORARY: replaced by the hosts.
#include "platform/graphics.h"
#include "platform/host.h"
#include "platform/mouse.h"
#include "platform/process.h"
#include "platform/replay.h"
namespace plotix {
// Gives the host, mouse and replay calls fixed answers with no device behind them. The mouse
// functions answer by themselves and do not go through the Host calls, so MouseReset reports false
// although HostMouseReset reports true.
struct Window {};
Host::Host() = default;
Host::~Host() = default;
bool HostStart(Host&, const HostOptions&, std::string&) { return true; }
bool HostOpenDisplay(Host&, const Graphics&) { return true; }
void HostCloseDisplay(Host&) {}
void HostHideDisplay(Host&) {}
void HostShowDisplay(Host&, const Graphics&) {}
bool HostKeyWaiting(Host&, const Graphics&) { return false; }
// 13 is the carriage return of the Enter key, so a loop that reads keys until Enter ends at its
// first read.
int HostReadKey(Host&, const Graphics&) { return 13; }
bool HostMouseReset(Host&) { return true; }
void HostMouseMotion(Host&, const Graphics&, int16_t&, int16_t&) {}
int HostMousePresses(Host&, const Graphics&, int) { return 0; }
bool HostTakeCloseRequest(Host&) { return false; }
void HostPresent(Host&, const Graphics&, bool) {}
void HostDelay(Host&, int) {}
bool WritePngRgb(const std::string&, int, int, const std::vector<uint32_t>&) { return false; }
std::vector<uint32_t> FrameRgb(const Graphics&, int, int, int, int, int) { return {}; }
void HostFinish(Host&, const Graphics&) {}
bool MouseReset(Program&) { return false; }
int MouseButtonPresses(Program&, int) { return 0; }
void MouseMotionCounts(Program&, int16_t&, int16_t&) {}
// Reports success but leaves the Replay as the caller made it.
bool ParseReplay(const std::string&, Replay&, std::string&) { return true; }
std::string FormatReplayEvent(const ReplayEvent&) { return {}; }
}  // namespace plotix
