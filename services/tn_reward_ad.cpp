/*
 * Turns a request for a rewarded video into an ADData record for the SDK facade, and turns the
 * single result it reports back into one of two callbacks. Instance keeps one component per run
 * for callers to go through.
 */
#include "services/tn_reward_ad.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/services/localization.h"
#include "services/a_reward.h"
#include "services/sdk.h"
#include "services/tn_popup.h"

namespace stompwalk {
namespace {

// Stored in the runtime, so each run has its own instance; the handle lets Instance notice that
// the component is gone and look again.
struct Slot {
    engine::Handle<TNRewardAd> instance;
};

}  // namespace

TNRewardAd& TNRewardAd::Instance() {
    engine::Runtime& rt = engine::Runtime::Current();
    Slot& slot = rt.Get<Slot>();
    if (TNRewardAd* current = slot.instance.get()) return *current;
    TNRewardAd* found = engine::GameObject::FindObjectOfType<TNRewardAd>();
    if (!found) {
        engine::GameObject* obj = engine::GameObject::New(kTypeName);
        found = obj->AddComponent<TNRewardAd>();
        engine::DontDestroyOnLoad(obj);
    }
    slot.instance = found;
    return *found;
}

bool TNRewardAd::ShowRV(const std::string& position, std::function<void()> success,
                        std::function<void()> not_success, bool showPop) {
    SDK* sdk = SDK::Instance();
    if (!sdk) {
        engine::Log::Warning("rewarded video \"" + position + "\": no ad facade is running");
        return false;
    }
    // The request carries no placement: `position` is used only in the warning above.
    ADData request = AReward::ADStructure(
        [success = std::move(success), not_success = std::move(not_success), showPop](bool succeeded,
                                                                                      int /*value*/) {
            if (!succeeded && showPop) {
                const std::string text =
                    engine::Runtime::Current().Get<engine::Localization>().Translate("AD/BREAK");
                // The popup takes over `not_success` and runs it on closing, or at once if its
                // template is missing. The return keeps it from running a second time below.
                TNPopup::Show(text, not_success);
                return;
            }
            if (succeeded) {
                if (success) success();
            } else if (not_success) {
                not_success();
            }
        },
        ADtype::Vides, 0);
    return sdk->Video(std::move(request));
}

}  // namespace stompwalk
