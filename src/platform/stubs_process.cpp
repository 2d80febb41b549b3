// TEMPORARY: replaced by the child-program start.
#include "platform/graphics.h"
#include "platform/host.h"
#include "platform/mouse.h"
#include "platform/process.h"
#include "platform/replay.h"
namespace plotix {
int RunChildProgram(const std::string&, const std::vector<std::string>&) { return 2; }
void WriteConsoleLine(const std::string&) {}
}  // namespace plotix
