// Silencing OpenCV's, FFmpeg's and GLib's messages about a capture source.
#include "realcamera/capture/quiet_libraries.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <opencv2/core/utils/logger.hpp>

namespace {

// GLib's log handler and the call that installs it, as glib/gmessages.h
// declares them; looked up in the GLib already loaded, so the viewer needs
// neither GLib's headers nor a link of its own to it.
using GLogFunc = void (*)(const char* domain, int level, const char* message, void* data);
using SetDefaultHandler = GLogFunc (*)(GLogFunc handler, void* data);
// G_LOG_FLAG_FATAL and G_LOG_LEVEL_ERROR: GLib ends the process right after such a message.
constexpr int kGLogFatal = (1 << 1) | (1 << 2);

void dropBelowErrors(const char* /*domain*/, int level, const char* message, void* /*data*/) {
    // The message the process ends with is the one worth the terminal.
    if ((level & kGLogFatal) != 0) {
        std::fputs(message, stderr);
        std::fputc('\n', stderr);
    }
}

void quietGLib() {
    void* glib = dlopen("libglib-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (glib == nullptr) return;  // not loaded: nothing can log through it
    auto setDefaultHandler =
        reinterpret_cast<SetDefaultHandler>(dlsym(glib, "g_log_set_default_handler"));
    if (setDefaultHandler != nullptr) setDefaultHandler(dropBelowErrors, nullptr);
    dlclose(glib);  // still loaded by OpenCV: only the count taken here is given back
}

}  // namespace

void quietCaptureLibraries() {
    cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_SILENT);
    setenv(kFfmpegLogLevelVariable, kFfmpegQuiet, /*overwrite=*/0);
    quietGLib();
}
