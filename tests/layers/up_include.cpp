// Compiled with the include folders of one library (tests/CMakeLists.txt): PROBE_HEADER names a header that
// library must not see, so the compile must fail on it; the control names what a layer does see.
#if defined(PROBE_HEADER)
#include PROBE_HEADER
#elif defined(PROBE_CONTROL)
// A layer sees itself and every layer below it.
#include "core/ui_manager.h"
#include "gameplay/player_controller.h"
#include "services/sdk.h"
#include "ui/win_panel.h"
#endif

int main() {
    return 0;
}
