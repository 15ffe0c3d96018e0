#include "app/app.h"

// Placeholder until the tracker poll lands.
void App::poll_tracker(Millis) {}
