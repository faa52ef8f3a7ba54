// Compiled with the include folder of the layer named by LAYER_PROBE: an include of a higher layer must not
// be found there.
#if defined(PROBE_CORE_SEES_UI)
#include "ui/win_panel.h"
#elif defined(PROBE_GAMEPLAY_SEES_SERVICES)
#include "services/sdk.h"
#elif defined(PROBE_SERVICES_SEES_GAMEPLAY)
#include "gameplay/player_controller.h"
#elif defined(PROBE_UI_SEES_GAME)
#include "game/boot.h"
#elif defined(PROBE_ENGINE_SEES_CORE)
#include "core/game_manager.h"
#elif defined(PROBE_UI_SEES_ITS_LOWER_LAYERS)
// The control: a layer does see itself and every layer below it.
#include "core/ui_manager.h"
#include "gameplay/player_controller.h"
#include "services/sdk.h"
#include "ui/win_panel.h"
#endif

int main() {
    return 0;
}
