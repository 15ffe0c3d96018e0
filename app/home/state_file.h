#pragma once

#include <iosfwd>
#include <string>

#include "app/home/remembered_state.h"

// Where --remember keeps its state: anaglyph/state under the state home;
// empty when there is no home to keep it in.
std::string stateFilePath();

// The state kept at path: the defaults when there is none. A file that cannot
// be read or is damaged gives one warning line on err, is moved aside to
// PATH.bad, and the defaults are used.
RememberedState loadStateFile(const std::string& path, std::ostream& err);

// Replaces the file at path with text, never leaving half of it behind: the
// text goes to a new file in the same folder, is flushed to the disk, and
// only then takes the old one's name. The folder is made (0700) if need be.
// False with the reason when it could not.
bool writeStateFile(const std::string& path, const std::string& text, std::string& error);
