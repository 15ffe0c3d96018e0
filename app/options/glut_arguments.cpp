// Setting GLUT's X options apart from the viewer's own, and checking the
// values the viewer itself reads (-display, -geometry).
#include "app/options/glut_arguments.h"

namespace {

struct GlutOption {
    const char* name;
    bool takesValue;
};
constexpr GlutOption kGlutOptions[] = {
    {"-display", true}, {"-geometry", true}, {"-direct", false}, {"-indirect", false},
    {"-iconic", false}, {"-gldebug", false}, {"-sync", false},
};

const GlutOption* glutOption(const std::string& arg) {
    for (const GlutOption& option : kGlutOptions) {
        if (arg == option.name) return &option;
    }
    return nullptr;
}

}  // namespace

GlutArguments splitGlutArguments(const std::vector<std::string>& args, const char* program) {
    GlutArguments result;
    result.ours.push_back(args.empty() ? program : args[0].c_str());
    bool endOfOptions = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const GlutOption* glut = endOfOptions ? nullptr : glutOption(args[i]);
        if (args[i] == "--") endOfOptions = true;
        if (glut == nullptr) {
            result.ours.push_back(args[i].c_str());
            continue;
        }
        result.glut.push_back(args[i]);
        if (!glut->takesValue) continue;
        if (i + 1 >= args.size()) {
            result.error = args[i] + " needs a value";
            return result;
        }
        const std::string& value = args[++i];
        result.glut.push_back(value);
        if (args[i - 1] == "-display") result.display = value;
        if (args[i - 1] != "-geometry") continue;
        result.geometry = parseXGeometry(value);
        if (!result.geometry) {
            result.error =
                "-geometry " + value + ": not WIDTHxHEIGHT, +X+Y or both, with sizes from 1";
            return result;
        }
    }
    return result;
}
