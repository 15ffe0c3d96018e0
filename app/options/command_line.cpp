// Parsing the command line with CLI11 over the environment's defaults; GLUT's own X options are
// set aside for glutInit.
#include "app/options/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <sstream>

#include "app/options/environment_overlay.h"
#include "app/options/glut_arguments.h"
#include "app/options/option_errors.h"
#include "app/options/option_variables.h"
#include "realcamera/glasses/lens_pairing.h"

namespace {

const char* const kProgram = "anaglyph";
const char* const kFooter =
    "Shows a 3D model in red/green or red/cyan anaglyph stereo and couples the view to your\n"
    "head: a webcam finds the two lenses of your glasses.\n\n"
    "X options, handed to GLUT: -display NAME, -geometry WxH+X+Y, -direct, -indirect, -iconic,\n"
    "-gldebug, -sync.\n"
    "Environment: ANAGLYPH_CAPTURE, ANAGLYPH_CAMERA_SIZE, ANAGLYPH_CAPTURE_LOOP=1,\n"
    "ANAGLYPH_RECORD, ANAGLYPH_STATS=1, ANAGLYPH_SMOOTH=1, ANAGLYPH_POLL_MS, ANAGLYPH_PREDICT_MS,\n"
    "ANAGLYPH_TRACKER=glasses|face, ANAGLYPH_VIEW=window and the window view's variables,\n"
    "ANAGLYPH_SEND_POSE, ANAGLYPH_RECEIVE_POSE, ANAGLYPH_MIRROR=1, ANAGLYPH_CAMERA_OFFSET_MM,\n"
    "ANAGLYPH_STILL=1, ANAGLYPH_DEBUG=1 (the capture libraries' own messages),\n"
    "ANAGLYPH_CAMERA_LOCK=1, ANAGLYPH_LEARN_COLOURS=1, ANAGLYPH_CONFIG, ANAGLYPH_REMEMBER=1,\n"
    "ANAGLYPH_STEREO, ANAGLYPH_SWAP_EYES=1; an option wins over its variable, a variable over\n"
    "the settings file. A switch variable takes 1/0, true/false, yes/no or on/off.\n"
    "Keys: c calibrates, f full screen, l learns the lens colours, F12 saves a screenshot in\n"
    "~/Pictures/anaglyph, q or Escape quits. The right mouse button opens the menu.";

// The names of a menu's entries, in the order of their menu values.
using Names = std::vector<std::string>;
const Names kModelNames{"teapot", "box", "table"};
// The colour masks, then the mixed methods in their table's order.
const Names kFilterNames = [] {
    Names names{"red-green", "red-cyan", "full"};
    for (const stereo::AnaglyphMethodName& method : stereo::anaglyphMethodNames()) {
        names.push_back(method.value);
    }
    return names;
}();
const Names kStereoNames = [] {
    Names names;
    for (const stereo::StereoOutputName& output : stereo::stereoOutputNames()) {
        names.push_back(output.value);
    }
    return names;
}();
const Names kDrawNames{"wire", "solid"};
const Names kTrackerNames{"classic", "glasses", "face"};

int indexOf(const Names& names, const std::string& name) {
    return static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
}

// The name of a menu value; empty for one with none (a loaded model file).
std::string nameAt(const Names& names, int index) {
    return index >= 0 && index < static_cast<int>(names.size()) ? names[index] : "";
}

// CLI11's bool flags keep no way to read their variable back; these do, so
// --write-config writes a flag that the environment or a settings file turned
// on. Every add_flag(name, bool&) on this app gets it without asking.
class OptionsApp : public CLI::App {
  public:
    using CLI::App::add_flag;
    using CLI::App::App;
    CLI::Option* add_flag(std::string name, bool& flag, std::string help) {
        return CLI::App::add_flag(std::move(name), flag, std::move(help))
            ->default_function([&flag] { return std::string(flag ? "true" : "false"); });
    }
};

// The settings file's own options, which no settings file holds.
void addSettingsOptions(CLI::App& cli, ViewerOptions& o) {
    cli.add_option("--config", o.settingsFile,
                   "read settings from FILE, `key = value` lines keyed by the long option names, "
                   "a regular file of at most 64 KiB (ANAGLYPH_CONFIG; default "
                   "~/.config/anaglyph/anaglyph.conf when it exists)")
        ->type_name("FILE")
        ->configurable(false);
    cli.add_flag("--write-config", o.writeConfig,
                 "print the settings in effect as such a file and end: the options given "
                 "set, the others as comments with their defaults")
        ->configurable(false);
}

// After a parse: the options given, every key, and the values as a settings
// file. The values are read back from the options' variables, so every layer
// beneath the command line shows, and any option added to the app is a key.
void describeSettings(CLI::App& cli, CommandLine& result) {
    for (CLI::Option* option : cli.get_options()) {
        if (option->count() > 0) result.given.push_back(option->get_single_name());
        if (!option->get_configurable()) continue;
        result.settingsKeys.push_back(option->get_single_name());
        if (!result.options.writeConfig) continue;
        option->clear();
        option->capture_default_str();
        // An empty text is the option's absence; written, it would read back as a value.
        if (option->get_default_str().empty()) option->run_callback_for_default(false);
    }
    if (!result.options.writeConfig) return;
    // CLI11 writes key=value; spaced, as people write them, it reads the same.
    std::istringstream lines(cli.config_to_str(true, false));
    for (std::string line; std::getline(lines, line);) {
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos) line.replace(equals, 1, " = ");
        result.settingsText += line + "\n";
    }
}

// A number of milliseconds by the same rule as its variable's, and the same words.
const CLI::Validator kMillis(
    [](std::string& text) {
        int ms = 0;
        return readMillis(text, ms) ? std::string() : notMillis(text);
    },
    "", "");

// The pairing's gap limits as --help gives them: "1.1 to 2.4".
std::string centreGapText() {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f to %.1f", lens::kMinCentreGap, lens::kMaxCentreGap);
    return text;
}

// The choices joined with "|" name the value, unless typeName does: a name
// too long for --help's first column would push the help off the option's line.
CLI::Option* addChoice(CLI::App& cli, const std::string& flag, std::string& value,
                       const Names& names, const std::string& help,
                       const std::string& typeName = "") {
    std::string choices;
    for (const std::string& name : names) choices += (choices.empty() ? "" : "|") + name;
    return cli.add_option(flag, value, help)
        ->check(CLI::IsMember(names).description(""))
        ->type_name(typeName.empty() ? choices : typeName);
}

void addWindowViewOptions(OptionsApp& cli, WindowViewOptions& window) {
    cli.add_option("--view", window.viewText,
                   "classic: the eyes follow the glasses' offsets (default); window: the screen "
                   "is a window into the scene, seen from your tracked eyes (ANAGLYPH_VIEW)")
        ->type_name("classic|window");
    cli.add_option("--screen-mm", window.screenMmText,
                   "the screen's visible size in millimetres, when the X server's is wrong "
                   "(ANAGLYPH_SCREEN_MM)")
        ->type_name("WxH");
    cli.add_option("--camera-fov", window.cameraFovText,
                   "the webcam's horizontal field of view in degrees (default 60; "
                   "ANAGLYPH_CAMERA_FOV)")
        ->type_name("DEG");
    cli.add_option("--ipd", window.ipdText,
                   "the distance between your pupils in millimetres (default 63; ANAGLYPH_IPD)")
        ->type_name("MM");
}

void addHeadOptions(OptionsApp& cli, HeadOptions& head) {
    cli.add_option("--send-pose", head.sendPoseText,
                   "send the head's pose over UDP at every tracked frame, as desktop head "
                   "trackers do: six doubles, x y z in cm from the calibrated rest, yaw pitch "
                   "roll in degrees; host 127.0.0.1 unless given (ANAGLYPH_SEND_POSE)")
        ->type_name("[HOST:]PORT");
    cli.add_option("--receive-pose", head.receivePoseText,
                   "take the head's pose from such UDP datagrams instead of the webcam; binds "
                   "127.0.0.1 unless an address is given; the usual port is 4242 "
                   "(ANAGLYPH_RECEIVE_POSE)")
        ->type_name("[ADDR:]PORT");
    cli.add_flag("--mirror", head.mirror,
                 "the camera delivers a mirrored picture: red lens left of cyan in the image "
                 "(ANAGLYPH_MIRROR)");
    cli.add_option("--camera-offset-mm", head.cameraOffsetText,
                   "where the webcam is, in mm from the middle of the monitor's top edge: x to "
                   "the right, y up (default 0,0; ANAGLYPH_CAMERA_OFFSET_MM)")
        ->type_name("X,Y");
}

// --camera-size over ANAGLYPH_CAMERA_SIZE; checkCameraSize reads whichever was given.
CLI::Option* addCameraSizeOption(CLI::App& cli, CaptureSettings& capture) {
    return cli
        .add_option("--camera-size", capture.cameraSizeText,
                    "the size asked of a camera device, default 320x240; 640x480 lets the "
                    "glasses tracker follow you beyond about 60 cm. A pipeline, file or "
                    "sequence keeps its own size (ANAGLYPH_CAMERA_SIZE)")
        ->type_name("WxH");
}

std::string checkCameraSize(const CLI::Option& option, CaptureSettings& capture) {
    return parseCameraSizeSetting(capture,
                                  option.count() > 0 ? "--camera-size" : "ANAGLYPH_CAMERA_SIZE");
}

CommandLine usageError(CommandLine result, const std::string& why, const std::string& usage) {
    result.exitNow = true;
    result.exitCode = kUsageErrorExit;
    result.error = escapedControlBytes(why);
    result.err = std::string(kProgram) + ": " + result.error + "\n" + usage;
    return result;
}

}  // namespace

namespace {

// The command line (args), or a settings file's text when settings is set.
CommandLine parse(const std::vector<std::string>& args, const ViewerOptions& fromEnvironment,
                  const std::string* settings) {
    CommandLine result;
    result.options = fromEnvironment;
    ViewerOptions& o = result.options;

    OptionsApp cli{"", kProgram};
    cli.footer(kFooter);
    cli.set_version_flag("--version", std::string(kProgram) + " " + ANAGLYPH_VERSION);
    cli.add_option("MODEL", o.modelFile,
                   "a model file to show: OBJ, STL, PLY, glTF/GLB and what else Assimp reads")
        ->configurable(false);
    cli.add_option("--capture", o.capture.location,
                   "read frames from SRC: a device index, a GStreamer pipeline ending in appsink, "
                   "a video file or an image sequence such as take/frame%06d.png "
                   "(ANAGLYPH_CAPTURE)")
        ->type_name("SRC");
    const CLI::Option* cameraSize = addCameraSizeOption(cli, o.capture);
    cli.add_flag("--loop", o.capture.loop,
                 "start a replayed file again at its end (ANAGLYPH_CAPTURE_LOOP)");
    cli.add_option("--record", o.capture.recordFolder,
                   "save every frame read to DIR/frame%06d.png (ANAGLYPH_RECORD)")
        ->type_name("DIR");
    cli.add_flag("--camera-lock", o.capture.cameraLock,
                 "for a camera device (V4L2): let exposure and white balance settle for 2 s, "
                 "then hold them, ask for MJPG and a one-frame buffer, and turn exposure "
                 "priority off so a dim room keeps the frame rate (ANAGLYPH_CAMERA_LOCK)");
    cli.add_flag("--stats", o.stats, "frame statistics every few seconds (ANAGLYPH_STATS)");
    cli.add_flag("--smooth", o.smooth,
                 "start with smooth head motion: calm when still, eased on every frame "
                 "(ANAGLYPH_SMOOTH)");
    CLI::Option* pollMs =
        cli.add_option("--poll-ms", o.pollMs,
                       "least time between two tracker polls, default 100; 0 tracks every new "
                       "camera frame, best for a live camera (ANAGLYPH_POLL_MS)")
            ->check(kMillis)
            ->type_name("N");
    CLI::Option* predictMs =
        cli.add_option("--predict-ms", o.predictMs,
                       "with --smooth, carry the head this much beyond the drawn frame, for the "
                       "camera's own delay, default " +
                           std::to_string(kDefaultPredictMs) + " (ANAGLYPH_PREDICT_MS)")
            ->check(kMillis)
            ->type_name("N");
    cli.add_flag("--fullscreen", o.fullscreen, "start in full screen (the f key toggles it)");
    std::string modelName = nameAt(kModelNames, o.model);
    std::string filterName = nameAt(kFilterNames, o.eyeFilter);
    std::string drawName = nameAt(kDrawNames, o.drawMode);
    CLI::Option* modelType = addChoice(cli, "--model-type", modelName, kModelNames,
                                       "the model shown first (default teapot)");
    addChoice(cli, "--filter", filterName, kFilterNames,
              "the colours of your glasses, or full colour without stereo (default red-green); "
              "the -dubois, -half and -optimized filters mix both eyes' full-colour pictures "
              "with published colour matrices instead of masking channels");
    addChoice(cli, "--stereo", o.stereoText, kStereoNames,
              "how the eyes reach the display: anaglyph as --filter says (default); left or "
              "right alone in full colour; side-by-side or top-bottom halves for 3D TVs; rows "
              "for line-interleaved monitors, the top row the left eye's; quad for a "
              "quad-buffered stereo visual (ANAGLYPH_STEREO)")
        ->type_name("OUTPUT");  // the seven names would push the help off its line
    cli.add_flag("--swap-eyes", o.swapEyes,
                 "each eye's picture where the other's goes, in every output "
                 "(ANAGLYPH_SWAP_EYES)");
    addChoice(cli, "--draw", drawName, kDrawNames, "wireframe or filled (default wire)");
    addWindowViewOptions(cli, o.window);
    addHeadOptions(cli, o.head);
    cli.add_flag("--still", o.still,
                 "start with the animation off; \"Toggle Animation\" turns it on (ANAGLYPH_STILL)");
    addChoice(cli, "--tracker", o.tracker, kTrackerNames,
              "classic: each lens the best square of its colour; glasses: the pair of lenses "
              "that glasses make, each lens a box fitted to it at any size from about 8 px "
              "(red right of cyan, or left with --mirror; sizes alike, centres " +
                  centreGapText() +
                  " lens widths apart; the pair nearest the last one among the near-best), so "
                  "red clothes, mugs and cyan posters are passed over and a head is followed "
                  "from 35 cm to 1.5 m; face: no glasses needed, a face network (MediaPipe "
                  "BlazeFace, Apache-2.0) finds your eyes and the lens boxes sit on them, on a "
                  "thread of its own; its model files come with the build "
                  "(scripts/fetch_face_model) (ANAGLYPH_TRACKER; default classic)",
              "KIND");
    cli.add_flag("--learn-colours", o.learnColours,
                 "the glasses tracker learns your own lens colours while it holds the same pair "
                 "for five polls, within bounds that keep skin, grey and white out; the l key "
                 "and \"Learn lens colours\" learn at once, \"Forget lens colours\" goes back "
                 "to the fixed colours (ANAGLYPH_LEARN_COLOURS)");

    cli.add_flag("--remember", o.remember,
                 "keep the calibration, the menu settings, the window's place and the learned "
                 "lens colours from one run to the next, in ~/.local/state/anaglyph/state "
                 "(ANAGLYPH_REMEMBER)");
    addSettingsOptions(cli, o);

    // GLUT's options go to glutInit later.
    GlutArguments split = splitGlutArguments(args, kProgram);
    result.glutArgs = std::move(split.glut);
    result.display = split.display;
    result.geometry = split.geometry;
    if (!split.error.empty()) return usageError(result, split.error, cli.help());
    const std::vector<const char*>& ours = split.ours;

    const auto fail = [&](const std::string& why) {
        return usageError(result, namedBySource(why, cli, settings != nullptr), cli.help());
    };
    // CLI11 reports help, version and errors by throwing; nothing else does here.
    try {
        if (settings != nullptr) {
            const std::string keysProblem = settingsKeysProblem(cli, *settings);
            if (!keysProblem.empty()) return usageError(result, keysProblem, cli.help());
            // Unknown keys are told apart below, in words of our own.
            cli.allow_config_extras(CLI::config_extras_mode::capture);
            cli.allow_extras();
            std::istringstream in(*settings);
            cli.parse_from_stream(in);
            if (!cli.remaining().empty()) {
                return usageError(result, "unknown key " + cli.remaining().front(), cli.help());
            }
        } else {
            cli.parse(static_cast<int>(ours.size()), ours.data());
        }
    } catch (const CLI::ParseError& error) {
        if (error.get_exit_code() != static_cast<int>(CLI::ExitCodes::Success)) {
            return fail(error.what());
        }
        std::ostringstream out;
        std::ostringstream err;
        result.exitCode = cli.exit(error, out, err);
        result.exitNow = true;
        result.out = out.str();
        result.err = err.str();
        return result;
    }
    // A variable with a bad value counts only where no option overrides it.
    if (pollMs->count() == 0 && o.pollMs == kBadMillis) {
        return fail(badMillisVariable("ANAGLYPH_POLL_MS"));
    }
    if (predictMs->count() == 0 && o.predictMs == kBadMillis) {
        return fail(badMillisVariable("ANAGLYPH_PREDICT_MS"));
    }
    if (settings == nullptr) {
        std::vector<std::string> onCommandLine;
        for (const CLI::Option* option : cli.get_options()) {
            if (option->count() > 0) onCommandLine.push_back(option->get_single_name());
        }
        const std::string badSwitch = badSwitchVariable(onCommandLine);
        if (!badSwitch.empty()) return fail(badSwitch);
        if (cli.get_option("--config")->count() > 0 && o.settingsFile.empty()) {
            return fail("--config: an empty path names no settings file");
        }
    }
    if (!modelName.empty()) o.model = indexOf(kModelNames, modelName);
    if (!filterName.empty()) o.eyeFilter = indexOf(kFilterNames, filterName);
    if (!drawName.empty()) o.drawMode = indexOf(kDrawNames, drawName);
    if (!o.modelFile.empty() && modelType->count() == 0) o.model = kLoadedModel;
    const std::string cameraSizeError = checkCameraSize(*cameraSize, o.capture);
    if (!cameraSizeError.empty()) return fail(cameraSizeError);
    const std::string windowError = parseWindowViewOptions(o.window);
    if (!windowError.empty()) return fail(windowError);
    const std::string headError = parseHeadOptions(o.head);
    if (!headError.empty()) return fail(headError);
    TrackerKind tracker;
    if (!trackerFromName(o.tracker, tracker)) {
        return fail("ANAGLYPH_TRACKER: " + o.tracker + " is not one of {classic,glasses,face}");
    }
    if (!o.stereoText.empty() && !stereo::stereoOutputFromName(o.stereoText, o.stereoOutput)) {
        std::string names;
        for (const std::string& name : kStereoNames) names += (names.empty() ? "" : ",") + name;
        return fail("ANAGLYPH_STEREO: " + o.stereoText + " is not one of {" + names + "}");
    }
    describeSettings(cli, result);
    return result;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args,
                             const ViewerOptions& fromEnvironment) {
    return parse(args, fromEnvironment, nullptr);
}

CommandLine parseSettingsText(const std::string& text, const ViewerOptions& base) {
    return parse({kProgram}, base, &text);
}
