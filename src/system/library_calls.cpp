// Opening a shared library and finding its functions.
#include "system/library_calls.h"

#include <dlfcn.h>

namespace plotix {

// Wraps the dynamic loader for the templates in library_calls.h; a handle from OpenLibrary serves
// FindFunction until CloseLibrary.
void* OpenLibrary(const char* library, std::string& error) {
  void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    // dlerror clears its message when read, so one call's result is kept.
    const char* why = dlerror();
    error = why ? why : std::string("cannot open ") + library;
  }
  return handle;
}

void CloseLibrary(void* handle) { dlclose(handle); }

void* FindFunction(void* handle, const char* name, std::string& error) {
  void* found = dlsym(handle, name);
  if (!found) error = std::string(name) + " not found";
  return found;
}

}  // namespace plotix
