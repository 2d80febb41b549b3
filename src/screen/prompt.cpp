// The line input on the MessageLine, the yes/no rule and the keyboard.
#include <string>

#include "host/host.h"
#include "device/pc_keys.h"
#include "screen/screen.h"

namespace plotix {

void PromptInputFiltered(Program& p, const std::string& prompt, std::string& answer, bool (*accept)(int key)) {
  // Cut before the last 32 characters are shown (docs/FIDELITY.md, "long prompt").
  const std::string shown = prompt.substr(0, MaxMessage);
  if (answer.size() > MaxMessage) answer.resize(MaxMessage);
  SetMessage(p, shown + answer + "_");
  int key = ReadKey(p);
  while (key != KeyEnter) {
    if (key == KeyBackspace) {
      if (!answer.empty()) answer.pop_back();
    } else if (key == KeyExtended) {
      ReadKey(p);  // the scan code of an extended key, ignored
    } else if (answer.size() < MaxMessage && (accept == nullptr || accept(key))) {
      answer += static_cast<char>(key);
    }
    SetMessage(p, shown + answer + "_");
    key = ReadKey(p);
  }
}

void PromptInput(Program& p, const std::string& prompt, std::string& answer) {
  PromptInputFiltered(p, prompt, answer, nullptr);
}

bool FileNameCharAllowed(int key) { return key >= 32 && key <= 255 && key != 127; }

void PromptFileName(Program& p, const std::string& prompt, std::string& answer) {
  PromptInputFiltered(p, prompt, answer, FileNameCharAllowed);
}

// Only "y" or "Y" (docs/FIDELITY.md, "yes").
bool IsYes(const std::string& answer) { return answer == "y" || answer == "Y"; }

bool KeyPressed(Program& p) {
  ShowTitle(p);
  return HostKeyWaiting(p.host, p.gfx);
}

int ReadKey(Program& p) {
  ShowTitle(p);
  return HostReadKey(p.host, p.gfx);
}

}  // namespace plotix
