#pragma once

#include <iosfwd>
#include <string>

#include "app/home/remembered_state.h"

// Where --remember keeps its state: anaglyph/state under the state home;
// empty when there is no home to keep it in.
std::string stateFilePath();

// The state kept at path, and whether this run is to remember at all: the
// defaults when there is none. A file whose text is damaged gives one warning
// line on err, is moved aside to PATH.bad, and the defaults are used. A path
// that cannot be read (a folder, a FIFO, no permission) is left where it is,
// with one warning line, and *remember (when given) turns false: this run is
// to neither read nor write it.
RememberedState loadStateFile(const std::string& path, std::ostream& err, bool* remember = nullptr);

// Replaces the file at path with text, never leaving half of it behind: the
// text goes to a new file in the same folder, is flushed to the disk, and
// only then takes the old one's name. The folder is made (0700) if need be.
// False with the reason when it could not.
bool writeStateFile(const std::string& path, const std::string& text, std::string& error);
