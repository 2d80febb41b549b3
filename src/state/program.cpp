// The program object: its host, and the lists freed at the end.
#include "state/program.h"

#include "platform/host.h"

namespace plotix {

Program::Program(Host& h) : host(h) { gfx.host = &h; }

Program::~Program() { DestroyLists(*this); }

}  // namespace plotix
