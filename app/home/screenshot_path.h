#pragma once

#include <ctime>
#include <string>

// Where a screenshot goes and what it is called, from values alone.

// XDG_PICTURES_DIR's line in a user-dirs.dirs text, `$HOME` expanded and
// nothing else (the file is shell syntax, but it is read, never run); empty
// when the text has no such line or its value is not an absolute path or
// one under $HOME.
std::string picturesFromUserDirs(const std::string& userDirsText, const std::string& home);

// The pictures folder: XDG_PICTURES_DIR from the environment (absolute), else
// user-dirs.dirs' line, else ~/Pictures; empty when none is known.
std::string picturesFolder(const std::string& environmentValue, const std::string& userDirsText,
                           const std::string& home);

// The model's part of the name: teapot, box or table, or the model file's
// name without its folder and last extension (the dots a hidden file's name
// starts with begin none), with every character but letters and digits (of
// any script, kept as their UTF-8), '-', '_' and inner dots made '_', and at
// most 64 bytes of whole characters.
std::string screenshotStem(int model, const std::string& modelFile);

// STEM-YYYYmmdd-HHMMSS.png; a second or later screenshot in the same second
// (attempt 2, 3, ...) gets -2, -3, ... before the extension.
std::string screenshotFileName(const std::string& stem, const std::tm& localTime, int attempt);
