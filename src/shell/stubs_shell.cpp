// TEMPORARY: replaced by the shell pieces.
#include "shell/screen.h"
#include "shell/startup.h"
#include "canvas/geometry.h"
namespace plotix {
// Defines shell, screen, keyboard and cursor functions whose bodies change no Program state and do
// no input or output. ReadSettings, StartProgram and PlotixMain report success with 0, and output
// references such as the settings or the error string keep their old values. KeyPressed is false,
// yet ReadKey returns 13, the code of Enter, without waiting. IsYes alone looks at its argument
// and accepts exactly "y" or "Y". settings.cpp defines ReadSettings with the same signature, so a
// program can link only one of the two.
int ReadSettings(Settings&, const std::string&, std::string&) { return 0; }
int ParseSettings(Settings&, const std::string&, std::string&) { return 0; }
int16_t ModeForDriver(int16_t) { return 0; }
int StartProgram(Program&) { return 0; }
void MainLoop(Program&) {}
void HandleKey(Program&) {}
void PollMouse(Program&) {}
void ActAtCursor(Program&) {}
void QuitCommand(Program&) {}
int PlotixMain(int, char**) { return 0; }
void DrawScreen(Program&) {}
void PressButton(Program&, Column, int16_t) {}
void ReleaseButton(Program&, Column, int16_t) {}
void ClearMessage(Program&) {}
void ShowMessage(Program&) {}
void ShowCommand(Program&) {}
void SetMessage(Program&, const std::string&) {}
void PromptInput(Program&, const std::string&, std::string&) {}
void PromptInputFiltered(Program&, const std::string&, std::string&, bool (*)(int)) {}
void ResetMode(Program&) {}
void SelectCommand(Program&, int16_t) {}
void MenuClick(Program&) {}
bool IsYes(const std::string& a) { return a == "y" || a == "Y"; }
bool KeyPressed(Program&) { return false; }
int ReadKey(Program&) { return 13; }
ScreenPoint ToScreen(const Program&, CalcPoint) { return {}; }
bool InCanvas(const Program&) { return false; }
bool InCanvasPoint(CalcPoint) { return false; }
void UpdateCursorPos(Program&) {}
void CursorUp(Program&) {}
void CursorDown(Program&) {}
void CursorLeft(Program&) {}
void CursorRight(Program&) {}
void MouseMove(Program&, int16_t, int16_t) {}
void ToggleCursor(Program&) {}
void ShowCursorPos(Program&) {}
void MoveCursorTo(Program&, CalcPoint) {}
}  // namespace plotix
