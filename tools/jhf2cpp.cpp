// TEMPORARY: replaced by the Hershey font converter.
#include <fstream>
int main(int, char** argv) { std::ofstream(argv[2]) << "// empty\n"; return 0; }
