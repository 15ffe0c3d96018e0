#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Reasons a user reads, one line each.

// Line breaks and tabs become spaces, trailing spaces go, and the text is cut
// at a couple of hundred characters: for Assimp's own messages, which can
// run over lines and pages.
std::string oneLine(std::string text);

// The longest reason the reading process may hand back: its own words and
// Assimp's one line, with room to spare.
constexpr std::size_t kMaxReplyReasonBytes = 1024;

// A reason that came from the reading process, which may be damaged: every
// control character (a terminal's escape sequences too) becomes a space.
std::string printableReason(std::string text);

// A size as a user reads it: "900 bytes", "3.5 KiB", "64.0 MiB", "1.2 GiB".
std::string sizeText(std::uintmax_t bytes);
