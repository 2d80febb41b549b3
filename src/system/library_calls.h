// A shared library opened when it is first needed, its functions taken one by
// one into typed slots.
#pragma once
#include <string>

namespace plotix {

// Open `library` (bound at once, kept local); null, with the loader's message
// in `error`, when it cannot be opened.
void* OpenLibrary(const char* library, std::string& error);
void CloseLibrary(void* handle);

// The function `name` of an opened library; null, with "NAME not found" in
// `error`, when it is missing.
void* FindFunction(void* handle, const char* name, std::string& error);

// One function of the library into its slot; false when it is missing.
template <class Function>
bool TakeFunction(void* handle, const char* name, Function& slot, std::string& error) {
  void* found = FindFunction(handle, name, error);
  if (!found) return false;
  slot = reinterpret_cast<Function>(found);
  return true;
}

// Open `library` (bound at once, kept open) and fill the table `calls` with
// take(handle, table), which takes each function into a fresh table; false,
// with the loader's message in `error`, the library closed and the table left
// empty, when the library or one of its functions is missing.
template <class Calls, class Take>
bool LoadLibraryCalls(Calls& calls, const char* library, std::string& error, Take take) {
  calls = {};
  void* handle = OpenLibrary(library, error);
  if (!handle) return false;
  Calls c;
  if (!take(handle, c)) {
    CloseLibrary(handle);
    return false;
  }
  calls = c;
  return true;
}

}  // namespace plotix
