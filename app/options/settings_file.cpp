// The settings file: which one, reading it beneath the environment and the command line, and the
// line that an error is on.
#include "app/options/settings_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "app/options/small_file.h"
#include "app/options/xdg_paths.h"

namespace {

// A settings file is a few dozen lines; anything past this is not one (and
// the search for an error's line reads the file once per line).
constexpr std::size_t kLargestSettingsFile = 64 * 1024;

constexpr const char* kSettingsHeader =
    "# anaglyph settings, as written by anaglyph --write-config. The keys are the long\n"
    "# options; the environment and the command line override them.\n";

CommandLine fileError(const std::string& why) {
    CommandLine result;
    result.exitNow = true;
    result.exitCode = kUsageErrorExit;
    result.error = why;
    result.err = why + "\n";
    return result;
}

// --write-config's answer: the settings as a file, once it is sure that the
// file reads back as the same settings.
CommandLine writtenSettings(CommandLine result) {
    ViewerOptions writing;
    writing.writeConfig = true;
    const CommandLine back = parseSettingsText(result.settingsText, writing);
    if (back.exitNow || back.settingsText != result.settingsText) {
        // CLI11's files cannot hold every text: a '#' starts a comment.
        return fileError(
            "anaglyph: --write-config: a value here cannot be written in a settings "
            "file (a '#', or both kinds of quote): " +
            (back.exitNow ? back.error : "it reads back differently"));
    }
    result.exitNow = true;
    result.exitCode = 0;
    result.out = std::string(kSettingsHeader) + result.settingsText;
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
    // prefix of the file fails, and its reason is the one given.
    int line = 0;
    for (std::size_t end = 0; end < text.size();) {
        const std::size_t newline = text.find('\n', end);
        end = newline == std::string::npos ? text.size() : newline + 1;
        ++line;
        const CommandLine prefix = parseSettingsText(text.substr(0, end), base);
        if (prefix.exitNow)
            return fileError(path + ":" + std::to_string(line) + ": " + prefix.error);
    }
    return fileError(path + ": " + whole.error);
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
        if (!readSmallFile(choice.path, kLargestSettingsFile, text)) {
            return fileError(std::string("anaglyph: cannot read settings file ") + choice.path +
                             ": " + std::strerror(errno));
        }
        CommandLine file = parseSettingsFile(choice.path, text, ViewerOptions{});
        if (file.exitNow) return file;
        fromFile = file.options;
        givenInFile = file.given;
    }

    CommandLine result = parseCommandLine(args, viewerOptionsFromEnvironment(fromFile));
    if (result.exitNow) return result;
    result.given.insert(result.given.end(), givenInFile.begin(), givenInFile.end());
    if (result.options.writeConfig) return writtenSettings(result);
    return result;
}
