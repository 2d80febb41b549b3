// Program entry: the options, the start-up sequence and the orderly end.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "state/program.h"

namespace plotix {

// How much of the screen the start draws: all of it, or only its images and
// layout (--render, which draws the Canvas alone).
enum class StartScreen { Whole, ImagesOnly };

// Start-up steps 3 to 10 after the settings were read; returns 0, or the
// exit code when graphics could not start (1).
int StartProgram(Program& p, StartScreen screen = StartScreen::Whole);
// A started program without a window or devices (for --render, tests and
// benchmarks): a headless host, graphics driver `driver` (0 detects VGA
// 640 x 480), the screen drawn and the lists made. Null, with the reason in
// `error`, when the host or the graphics did not start.
std::unique_ptr<Program> StartHeadlessProgram(Host& host, int16_t driver, bool mouse, std::string& error,
                                              StartScreen screen = StartScreen::Whole);

// The whole program: options, start-up, main loop, end. Returns the exit code.
int PlotixMain(int argc, char** argv);

}  // namespace plotix
