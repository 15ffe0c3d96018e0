#pragma once

#include <string>
#include <vector>

// Which environment variable sets which option: the one table that the
// options' parse, --write-config and --remember read. An option given anywhere
// (command line, variable, settings file) counts as given.
struct OptionVariable {
    const char* option;    // the long name without dashes; null: the variable has none
    const char* variable;  // ANAGLYPH_...
    bool isSwitch;         // on or off: 1/0, true/false, yes/no, on/off
};

const std::vector<OptionVariable>& optionVariables();

// The variable of an option, or null when none sets it.
const OptionVariable* variableOfOption(const std::string& option);

// Whether the option's variable is set and not empty.
bool optionSetByVariable(const std::string& option);

// The options whose variables are set, by long name, in the table's order.
std::vector<std::string> optionsSetByVariables();

// Why text is no switch's word: "'TEXT' is not a switch: 1/0, true/false,
// yes/no or on/off".
std::string notASwitch(const std::string& text);

// The first switch variable that is set to no switch word, skipping those
// whose option the command line gave (it wins, so its variable says nothing):
// "ANAGLYPH_X: 'text' is not a switch: 1/0, true/false, yes/no or on/off", or
// empty.
std::string badSwitchVariable(const std::vector<std::string>& givenOnCommandLine);
