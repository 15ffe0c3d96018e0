#pragma once

#include <string>

// The user's folders as the XDG base directory rules place them: the
// variable's value when it is an absolute path, else a folder under $HOME.
// Empty when neither gives one.
std::string xdgFolder(const std::string& variableValue, const std::string& home,
                      const std::string& underHome);

// The same from this process's environment.
std::string configHome();  // $XDG_CONFIG_HOME, else ~/.config
std::string stateHome();   // $XDG_STATE_HOME, else ~/.local/state
std::string homeFolder();  // $HOME; empty when unset

// The value of an environment variable; empty when unset.
std::string environmentValue(const char* name);

// Makes folder and the folders above it (mode as for mkdir(2)); false with
// errno set when one could not be made.
bool makeFolders(const std::string& folder, unsigned mode);
