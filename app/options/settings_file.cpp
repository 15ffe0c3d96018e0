// The settings file: which one, reading it beneath the environment and the command line, and the
// line that an error is on.
#include "app/options/settings_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <sstream>

#include "app/options/option_conflicts.h"
#include "app/options/option_errors.h"
#include "app/options/option_variables.h"
#include "app/options/small_file.h"
#include "app/options/xdg_paths.h"

namespace {

// A settings file is a few dozen lines; anything past this is not one.
constexpr std::size_t kLargestSettingsFile = 64 * 1024;

constexpr const char* kSettingsHeader =
    "# anaglyph settings, as written by anaglyph --write-config. The keys are the long\n"
    "# options; the environment and the command line override them. Only the options\n"
    "# given are set; the others are comments with their defaults, so that --remember\n"
    "# still restores the menu settings that no option set.\n";

// Settings text with each key that was not given turned into a comment: a key
// in a file counts as given, and would win over a remembered menu setting.
std::string onlyGiven(const std::string& text, const std::vector<std::string>& given) {
    std::string kept;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const std::string key = line.substr(0, line.find(' '));
        const bool set = std::find(given.begin(), given.end(), key) != given.end();
        kept += (set ? "" : "# ") + line + "\n";
    }
    return kept;
}

CommandLine fileError(const std::string& why) {
    CommandLine result;
    result.exitNow = true;
    result.exitCode = kUsageErrorExit;
    result.error = escapedControlBytes(why);
    result.err = result.error + "\n";
    return result;
}

// --write-config's answer: the settings as a file, once it is sure that the
// file reads back as the same settings.
CommandLine writtenSettings(CommandLine result) {
    ViewerOptions writing;
    writing.writeConfig = true;
    const std::string written = onlyGiven(result.settingsText, result.given);
    const CommandLine back = parseSettingsText(written, writing);
    if (back.exitNow || onlyGiven(back.settingsText, back.given) != written) {
        // CLI11's files cannot hold every text: a '#' starts a comment.
        return fileError(
            "anaglyph: --write-config: a value here cannot be written in a settings "
            "file (a '#', or both kinds of quote): " +
            (back.exitNow ? back.error : "it reads back differently"));
    }
    result.exitNow = true;
    result.exitCode = 0;
    result.out = std::string(kSettingsHeader) + written;
    return result;
}

}  // namespace

SettingsFileChoice chooseSettingsFile(const std::string& fromCommandLine,
                                      const std::string& fromEnvironment,
                                      const std::string& configHome) {
    if (!fromCommandLine.empty()) return {fromCommandLine, true};
    if (!fromEnvironment.empty()) return {fromEnvironment, true};
    if (configHome.empty()) return {};
    return {configHome + "/anaglyph/anaglyph.conf", false};
}

CommandLine parseSettingsFile(const std::string& path, const std::string& text,
                              const ViewerOptions& base) {
    CommandLine whole = parseSettingsText(text, base);
    if (!whole.exitNow) return whole;
    // CLI11 reads a file without line numbers: the line is the first whose
    // prefix of the file fails, and its reason is the one given. A prefix that
    // fails keeps failing as lines are added (a bad key or value stays bad, a
    // key twice stays twice), so halving finds that line in a few reads of
    // the file, however many lines of comments come before it.
    std::vector<std::size_t> ends;  // each line's end, past its newline
    for (std::size_t end = 0; end < text.size();) {
        const std::size_t newline = text.find('\n', end);
        end = newline == std::string::npos ? text.size() : newline + 1;
        ends.push_back(end);
    }
    std::size_t low = 0;
    std::size_t high = ends.size() - 1;  // the last line's prefix is the whole file
    CommandLine failing = whole;
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        CommandLine prefix = parseSettingsText(text.substr(0, ends[middle]), base);
        if (prefix.exitNow) {
            high = middle;
            failing = std::move(prefix);
        } else {
            low = middle + 1;
        }
    }
    return fileError(path + ":" + std::to_string(low + 1) + ": " + failing.error);
}

CommandLine parseStartOptions(const std::vector<std::string>& args) {
    // The command line alone first: help, version and its errors need no file,
    // and it may name the file.
    CommandLine first = parseCommandLine(args, ViewerOptions{});
    if (first.exitNow) return first;
    const SettingsFileChoice choice = chooseSettingsFile(
        first.options.settingsFile, environmentValue("ANAGLYPH_CONFIG"), configHome());

    ViewerOptions fromFile;
    std::vector<std::string> givenInFile;
    struct stat info {};
    if (!choice.path.empty() && (choice.required || ::stat(choice.path.c_str(), &info) == 0)) {
        std::string text;
        std::string why;
        if (!readSmallFile(choice.path, kLargestSettingsFile, text, why)) {
            return fileError("anaglyph: cannot read settings file " + choice.path + ": " + why);
        }
        CommandLine file = parseSettingsFile(choice.path, text, ViewerOptions{});
        if (file.exitNow) return file;
        fromFile = file.options;
        givenInFile = file.given;
    }

    CommandLine result = parseCommandLine(args, viewerOptionsFromEnvironment(fromFile));
    if (result.exitNow) return result;
    // Given anywhere: on the command line, in the file or by a variable.
    for (const std::vector<std::string>& more : {givenInFile, optionsSetByVariables()}) {
        for (const std::string& name : more) {
            if (std::find(result.given.begin(), result.given.end(), name) == result.given.end()) {
                result.given.push_back(name);
            }
        }
    }
    if (result.options.writeConfig) return writtenSettings(result);
    for (const std::string& line : settleConflicts(result.options)) result.err += line + "\n";
    return result;
}
