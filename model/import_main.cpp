// The reading process anaglyph starts for a model file (installed beside it,
// not on the PATH): Assimp reads the file here, so that a reader that
// crashes, hangs or eats memory on a damaged file costs only this process.
#include "model/assimp_import.h"
#include "model/import_child.h"

int main(int argc, char** argv) { return serveImport(argc, argv, importAndPrepare); }
