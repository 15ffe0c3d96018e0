#pragma once

#include <string>

namespace CLI {
class App;
}

// How the options' errors are found and worded: one line each, naming what
// the user gave (a settings file's key, a variable or an option), with the
// bytes of a value that do not print shown as escapes.

// Control bytes (a terminal's escape sequences, line breaks) as \xNN, so that
// a message about a value is one line that shows what the value holds.
std::string escapedControlBytes(const std::string& text);

// An error "--OPTION: why" about an option's value, named where the value
// came from: "OPTION: why" in a settings file, "ANAGLYPH_X: why" when the
// command line did not give it and its variable is set; others as they are.
std::string namedBySource(const std::string& why, const CLI::App& cli, bool inFile);

// What is wrong with a settings text's keys, or empty: a key given twice, a
// [section], a dotted key.
std::string settingsKeysProblem(const CLI::App& cli, const std::string& text);

// A millisecond variable's error, with the text it holds.
std::string badMillisVariable(const char* name);
