// Any bytes as the remembered state file, as a crash, a full disk or another
// program might leave it: reading never fails in any other way than "damaged",
// and a state it accepts is written and read back unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/home/remembered_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const StateRead read = parseStateText(text);
    if (!read.ok) {
        if (read.error.empty()) std::abort();  // a damaged file always says why
        if (!(read.state == RememberedState{})) std::abort();
        return 0;
    }
    const std::string written = stateText(read.state);
    const StateRead again = parseStateText(written);
    if (!again.ok || stateText(again.state) != written) std::abort();
    return 0;
}
