#pragma once

#include <string>

// Where the reading process's program is: beside the running executable (the
// build tree, where the viewer, the tests and the benchmarks all lie) or in
// ../libexec/anaglyph/ from it (an installed viewer in bin/). Never looked
// up on the PATH. Empty when neither holds it.
std::string importHelperPath();

// The program's file name.
constexpr const char* kImportHelperName = "anaglyph-import";
