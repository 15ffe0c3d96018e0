// The options' errors: where a bad value came from, a settings text's keys, escaped bytes.
#include "app/options/option_errors.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <sstream>
#include <vector>

#include "app/options/environment_overlay.h"
#include "app/options/option_variables.h"
#include "app/options/viewer_options.h"

std::string escapedControlBytes(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7f) {
            escaped += c;
            continue;
        }
        char code[8];
        std::snprintf(code, sizeof code, "\\x%02x", byte);
        escaped += code;
    }
    return escaped;
}

std::string namedBySource(const std::string& why, const CLI::App& cli, bool inFile) {
    // CLI11's words for a switch's value it cannot read, in a file (a flag takes no value).
    const std::string unread = "Could not convert: --";
    const std::size_t equals = why.find(" = ");
    if (inFile && why.rfind(unread, 0) == 0 && equals != std::string::npos) {
        const std::string name = why.substr(unread.size(), equals - unread.size());
        const CLI::Option* option = cli.get_option_no_throw("--" + name);
        if (option != nullptr && option->get_expected_max() == 0) {
            return name + ": " + notASwitch(why.substr(equals + 3));
        }
    }
    const std::size_t colon = why.find(':');
    if (why.rfind("--", 0) != 0 || colon == std::string::npos) return why;
    const std::string name = why.substr(2, colon - 2);
    if (inFile) return name + why.substr(colon);
    const CLI::Option* option = cli.get_option_no_throw("--" + name);
    const OptionVariable* row = variableOfOption(name);
    if (option == nullptr || option->count() > 0 || row == nullptr ||
        setVariable(row->variable) == nullptr) {
        return why;
    }
    return row->variable + why.substr(colon);
}

// What is wrong with a settings text's keys, or empty. CLI11 passes over
// keys in [sections] or with dots in silence; the viewer has none, so they are
// as unknown as any other. A key given twice counts once or fails, as the two
// lines happen to lie (CLI11 joins two lines in a row into one key of two
// values): each line is read alone for it, and it is always an error.
std::string settingsKeysProblem(const CLI::App& cli, const std::string& text) {
    const CLI::Config& reader = *cli.get_config_formatter();
    std::istringstream lines(text);
    std::vector<std::string> seen;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream alone(line);
        for (const CLI::ConfigItem& item : reader.from_config(alone)) {
            if (!item.parents.empty() || cli.get_option_no_throw("--" + item.name) == nullptr) {
                continue;
            }
            if (std::find(seen.begin(), seen.end(), item.name) != seen.end()) {
                return item.name + " given twice";
            }
            seen.push_back(item.name);
        }
    }
    std::istringstream whole(text);
    for (const CLI::ConfigItem& item : reader.from_config(whole)) {
        if (item.parents.empty()) continue;
        const bool section = item.name == "++" || item.name == "--";
        return section ? "unknown section [" + item.parents.front() + "]"
                       : "unknown key " + item.fullname();
    }
    return "";
}

// A millisecond variable's error; its text may be gone when the caller gave
// the options beneath the command line itself.
std::string badMillisVariable(const char* name) {
    const char* text = setVariable(name);
    return std::string(name) + ": " +
           (text != nullptr ? notMillis(text)
                            : "not a whole number from 0 to " + std::to_string(kMaxOptionMillis));
}
