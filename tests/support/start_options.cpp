// The tests' way into parseStartOptions.
#include "tests/support/start_options.h"

#include "app/options/settings_file.h"

CommandLine startWith(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"anaglyph"};
    argv.insert(argv.end(), args.begin(), args.end());
    return parseStartOptions(argv);
}

bool hasLine(const std::string& text, const std::string& line) {
    return ("\n" + text).find("\n" + line + "\n") != std::string::npos;
}
