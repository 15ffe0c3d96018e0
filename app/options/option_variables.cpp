// The table of options and the variables that set them, and what it answers.
#include "app/options/option_variables.h"

#include <algorithm>

#include "settings/variable_overlay.h"

const std::vector<OptionVariable>& optionVariables() {
    // In --help's order. A plain table read by name: a new variable is one row.
    static const std::vector<OptionVariable> table = {
        {"capture", "ANAGLYPH_CAPTURE", false},
        {"camera-size", "ANAGLYPH_CAMERA_SIZE", false},
        {"loop", "ANAGLYPH_CAPTURE_LOOP", true},
        {"record", "ANAGLYPH_RECORD", false},
        {"camera-lock", "ANAGLYPH_CAMERA_LOCK", true},
        {"stats", "ANAGLYPH_STATS", true},
        {"smooth", "ANAGLYPH_SMOOTH", true},
        {"poll-ms", "ANAGLYPH_POLL_MS", false},
        {"predict-ms", "ANAGLYPH_PREDICT_MS", false},
        {"view", "ANAGLYPH_VIEW", false},
        {"screen-mm", "ANAGLYPH_SCREEN_MM", false},
        {"camera-fov", "ANAGLYPH_CAMERA_FOV", false},
        {"ipd", "ANAGLYPH_IPD", false},
        {"send-pose", "ANAGLYPH_SEND_POSE", false},
        {"receive-pose", "ANAGLYPH_RECEIVE_POSE", false},
        {"mirror", "ANAGLYPH_MIRROR", true},
        {"camera-offset-mm", "ANAGLYPH_CAMERA_OFFSET_MM", false},
        {"still", "ANAGLYPH_STILL", true},
        {"tracker", "ANAGLYPH_TRACKER", false},
        {"learn-colours", "ANAGLYPH_LEARN_COLOURS", true},
        {"remember", "ANAGLYPH_REMEMBER", true},
        {"config", "ANAGLYPH_CONFIG", false},
        {nullptr, "ANAGLYPH_DEBUG", true},
    };
    return table;
}

const OptionVariable* variableOfOption(const std::string& option) {
    for (const OptionVariable& row : optionVariables()) {
        if (row.option != nullptr && option == row.option) return &row;
    }
    return nullptr;
}

bool optionSetByVariable(const std::string& option) {
    const OptionVariable* row = variableOfOption(option);
    return row != nullptr && setVariable(row->variable) != nullptr;
}

std::vector<std::string> optionsSetByVariables() {
    std::vector<std::string> set;
    for (const OptionVariable& row : optionVariables()) {
        if (row.option != nullptr && setVariable(row.variable) != nullptr) {
            set.push_back(row.option);
        }
    }
    return set;
}

std::string notASwitch(const std::string& text) {
    return "'" + text + "' is not a switch: 1/0, true/false, yes/no or on/off";
}

std::string badSwitchVariable(const std::vector<std::string>& givenOnCommandLine) {
    for (const OptionVariable& row : optionVariables()) {
        const char* text = row.isSwitch ? setVariable(row.variable) : nullptr;
        bool on = false;
        if (text == nullptr || readSwitch(text, on)) continue;
        if (row.option != nullptr && std::find(givenOnCommandLine.begin(), givenOnCommandLine.end(),
                                               row.option) != givenOnCommandLine.end()) {
            continue;
        }
        return std::string(row.variable) + ": " + notASwitch(text);
    }
    return "";
}
