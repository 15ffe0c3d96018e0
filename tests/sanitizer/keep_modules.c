/* Preloaded into sanitized test runs: keeps every dlopen'ed library loaded
 * until the process ends. Mesa unloads its driver before LeakSanitizer's exit
 * check runs, and the driver's allocations would then show up under an
 * "<unknown module>" that no suppression can name. */
#include <stddef.h>

int dlclose(void* handle) {
    (void)handle;
    return 0;
}
