// Start-up, settings, the main loop and the key and mouse dispatch.
#pragma once
#include <memory>
#include <string>

#include "state/program.h"

namespace plotix {

struct HostOptions;

// Result of reading PLOTIX.opt: 0, or the I/O error number (2 missing or
// unreadable, 106 malformed number) with a message naming the file.
int ReadSettings(Settings& s, const std::string& path, std::string& error);
// Parse settings text (what ReadSettings reads from the file).
int ParseSettings(Settings& s, const std::string& text, std::string& error);
// Graphics mode chosen from the driver number by the driver-to-mode table.
int16_t ModeForDriver(int16_t driver);

// Start-up steps 3 to 10 after the settings were read; returns 0, or the
// exit code when graphics could not start (1).
int StartProgram(Program& p);
// A started program without a window or devices (for --render, tests and
// benchmarks): a headless host, graphics driver `driver` (0 detects VGA
// 640 x 480), the screen drawn and the lists made. Null, with the reason in
// `error`, when the host or the graphics did not start.
std::unique_ptr<Program> StartHeadlessProgram(Host& host, int16_t driver, bool mouse, std::string& error);
void MainLoop(Program& p);
void HandleKey(Program& p);
void PollMouse(Program& p);
void ActAtCursor(Program& p);
void QuitCommand(Program& p);

// The whole program: options, start-up, main loop, end. Returns the exit code.
int PlotixMain(int argc, char** argv);

}  // namespace plotix
