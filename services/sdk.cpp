/*
 * Puts one facade between the game and the device bridge for ads, channel pages, toasts and
 * quitting. Start adds the bridge, reads its channel and settles debug mode, on which the later
 * calls depend: in debug they log and switch placeholders, otherwise they go to the bridge.
 * Rewarded videos are queued in RewardCallback by Video and answered by RewardVideo, oldest first.
 * Delayed work runs through messages that Awake registers by name. The current facade, the channel
 * number and the two channel switches live in the run, not in the component.
 */
#include "services/sdk.h"

#include "core/language_manager.h"
#include "core/text_ids.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/routine/routines.h"
#include "engine/ui/text.h"
#include "services/channel_elements.h"
#include "services/mar_receive.h"

namespace stompwalk {
namespace {

// The facade's statics, kept in the run.
struct SDKStatics {
    engine::Handle<SDK> instance;
    bool S_contact = false;
    bool S_openGame = false;
    std::string honornumber;
};

SDKStatics& Statics() {
    return engine::Runtime::Current().Get<SDKStatics>();
}

}  // namespace

std::string& SDK::AndroidHonor::honornumber() {
    return Statics().honornumber;
}

// Numbers without a case of their own, 1 included, give OPPO.
std::string SDK::AndroidHonor::DHonor(int i) {
    switch (i) {
        case 0:
            return XIAOMI;
        case 2:
            return VIVO;
        case 3:
            return HUAWEI;
        case 4:
            return OTHER;
        default:
            return OPPO;
    }
}

// Null when no run is current or no facade has registered itself in it, so callers have to check.
SDK* SDK::Instance() {
    engine::Runtime* rt = engine::Runtime::TryCurrent();
    if (!rt) return nullptr;
    SDKStatics* s = rt->Find<SDKStatics>();
    return s ? s->instance.get() : nullptr;
}

bool& SDK::S_contact() {
    return Statics().S_contact;
}
bool& SDK::S_openGame() {
    return Statics().S_openGame;
}

// In debug the channel comes from the _honor setting, otherwise from the number Start got from the
// bridge.
std::string SDK::channel() const {
    return isdebug ? AndroidHonor::DHonor(static_cast<int>(_honor)) : AndroidHonor::honornumber();
}

void SDK::Awake() {
    SDKStatics& s = Statics();
    // The newer facade wins: a scene that brings its own replaces the one already running.
    if (SDK* older = s.instance.get(); older && older != this) engine::Destroy(older->gameObject);
    s.instance = this;
    // Inters and AndroidToast schedule these by name, so the strings here must match theirs.
    RegisterMessage("intes", [this] { intes(); });
    RegisterMessage("HideTips", [this] { HideTips(); });
}

// False only without a bridge; a bridge that did not keep the listener is logged and still counts
// as initialised.
bool SDK::InitBridge() {
    MarReceive* bridge = marReceive.get();
    if (!bridge) return false;
    bridge->Init(this, isdebug, isLogin);
    if (!bridge->adListener()) engine::Log::Error("adListener is null");
    return true;
}

void SDK::Start() {
    isdebug = false;
    isLogin = true;
    marReceive = gameObject->AddComponent<MarReceive>();
    if (!InitBridge()) {
        engine::Log::Error("Error! MarReceive initialization failed");
        InitBridge();
    }
    HideTips();

    // Needs the bridge added above; without one the channel number is left empty.
    AndroidHonor::honornumber() = marReceive ? marReceive->GetChannel() : "";
    if (AndroidHonor::honornumber() == AndroidHonor::DefHonor) {
        isdebug = true;
        engine::Log::Info("SDK: debug mode, ads are simulated");
        engine::Log::Info("SDK: debug channel " + channel());
    }

    // Read only after isdebug is settled, because debug mode switches channel() over to the _honor
    // setting.
    const std::string ch = channel();
    S_contact() = ch != AndroidHonor::XIAOMI && ch != AndroidHonor::HUAWEI;
    S_openGame() = ch == AndroidHonor::OPPO;
    // The elements may not be in the scene yet; each applies its switch itself when it is enabled.
    if (openGame* more = openGame::Instance()) more->SwitchOpenGame(S_openGame());
    if (Contanct* contact = Contanct::Instance()) contact->SwitchContanct(S_contact());
}

void SDK::Update() {
    const engine::Input& input = runtime().Get<engine::Input>();
    MarReceive* bridge = marReceive.get();
    // The window's close button is the back key, but it does not answer a dialog that is already asking.
    const bool close = input.closeRequested() && !(bridge && bridge->exitDialogOpen());
    // Escape, unlike the close button, still passes while the dialog is asking, so that it reaches
    // Exit and answers No.
    if (!input.GetKeyUp(engine::Key::Escape) && !close) return;
    // A page offers no quitting: the back key there only leaves the browser's fullscreen.
    if (!runtime().Get<engine::Application>().canQuit()) return;
    if (bridge && bridge->SupportsExit())
        bridge->Exit();
    else
        QuitApplication();
}

// Does nothing when isAd is off or the placeholder object is gone.
void SDK::ShowPlaceholder(engine::Handle<engine::GameObject>& placeholder, bool on) {
    if (!isAd) return;
    if (engine::GameObject* obj = placeholder.get()) obj->SetActive(on);
}

// Codes "0" and "1" show the banner and "2" hides it. 100 means the code was accepted, even if
// there was no bridge to pass it to; 200 is returned only outside debug, for an unknown code.
int SDK::Banner(const std::string& code) {
    if (isdebug) {
        // The placeholder follows the code so that a hidden banner does not stay on screen.
        if (code == "0" || code == "1" || code == "2") ShowPlaceholder(banner_, code != "2");
        engine::Log::Info("SDK: debug banner " + code);
        return 100;
    }
    MarReceive* bridge = marReceive.get();
    if (code == "0" || code == "1") {
        if (bridge) bridge->ShowBanner(code);
        return 100;
    }
    if (code == "2") {
        if (bridge) bridge->HideBanner();
        return 100;
    }
    return 200;
}

void SDK::Inters() {
    if (isdebug) {
        ShowPlaceholder(inter_, true);
        engine::Log::Info("SDK: debug interstitial");
        return;
    }
    // Readiness is asked in intes once the delay is over, not here, so an interstitial that is not
    // ready by then is dropped.
    engine::Invoke(this, "intes", kIntersDelay);
}

void SDK::intes() {
    MarReceive* bridge = marReceive.get();
    if (bridge && bridge->IsInterstitialReady()) bridge->ShowInterstitial();
}

// False for a channel other than XIAOMI or OPPO, for an unknown word, and outside debug also
// without a bridge or for "show" before the ad is ready. "hide" and "click" do not ask for
// readiness.
bool SDK::NativeAd(const std::string& funname) {
    const std::string ch = channel();
    if (ch != AndroidHonor::XIAOMI && ch != AndroidHonor::OPPO) return false;
    if (funname != "show" && funname != "hide" && funname != "click") return false;
    if (isdebug) {
        if (funname != "click") ShowPlaceholder(native_, funname == "show");
        engine::Log::Info("SDK: debug native ad " + funname);
        return true;
    }
    MarReceive* bridge = marReceive.get();
    if (!bridge) return false;
    if (funname == "show") {
        if (!bridge->IsNativeReady()) return false;
        bridge->ShowNative();
    } else if (funname == "hide") {
        bridge->HideNative();
    } else {
        bridge->CheckNative();
    }
    return true;
}

void SDK::OpenMoreGame() {
    if (isdebug) {
        engine::Log::Info("SDK: debug more games");
        return;
    }
    if (MarReceive* bridge = marReceive.get()) bridge->OpenMoreGame();
}

void SDK::OpenProtocol() {
    if (isdebug) {
        engine::Log::Info("SDK: debug privacy agreement");
        return;
    }
    if (MarReceive* bridge = marReceive.get()) bridge->OpenProtocol();
}

void SDK::AndroidToast(const std::string& info) {
    if (engine::GameObject* toast = tips.get()) {
        engine::Transform* child = toast->transform->Find("Text");
        // Without a "Text" child the toast still opens, with its wording unchanged.
        if (auto* text = child ? child->gameObject->GetComponent<engine::Text>() : nullptr) text->text = info;
        toast->SetActive(true);
        // A newer toast gets its full time on screen.
        engine::CancelInvoke(this, "HideTips");
        engine::Invoke(this, "HideTips", kToastSeconds);
    }
    // The desktop's stand-in for the system toast.
    if (!isdebug) engine::Log::Info("toast: " + info);
}

void SDK::HideTips() {
    if (engine::GameObject* toast = tips.get()) toast->SetActive(false);
}

// The result depends on the mode. In debug it tells whether the video counted as watched, and the
// callback has already run by then. Otherwise true only means the video was asked for, and the
// callback hears the outcome later through RewardVideo. When no video is ready the callback is not
// called at all.
bool SDK::Video(ADData R) {
    if (isdebug) {
        engine::Log::Info(std::string("SDK: debug rewarded video, ") +
                          (video == Video_::Finish ? "watched" : "left early"));
        RewardCallback.push_back(std::move(R));
        RewardVideo(std::to_string(static_cast<int>(video)));
        return video == Video_::Finish;
    }
    MarReceive* bridge = marReceive.get();
    if (!bridge || !bridge->IsRewardVideoReady()) {
        AndroidToast(LanguageText(TextID::NoVideo, kNoVideo));
        return false;
    }
    // Queued before the bridge is asked, so that the request is already waiting whenever its
    // result arrives.
    RewardCallback.push_back(std::move(R));
    bridge->ShowRewardVideo();
    return true;
}

void SDK::RewardVideo(const std::string& code) {
    if (code == "0") AndroidToast(LanguageText(TextID::VideoLeft, kVideoLeft));
    if (RewardCallback.empty()) {
        engine::Log::Warning("SDK: rewarded video result \"" + code + "\" with no request waiting; ignored");
        return;
    }
    // Taken off the queue before its callback runs, since the callback may ask for another video,
    // which in debug comes straight back into this method. With A and B waiting, the first report
    // goes to A and the next to B. Any code other than "1" passes false.
    ADData request = std::move(RewardCallback.front());
    RewardCallback.pop_front();
    if (request.SuccesscCallback) request.SuccesscCallback(code == "1", request.OperValue);
}

void QuitApplication() {
    engine::Runtime::Current().Get<engine::Application>().Quit();
}

}  // namespace stompwalk
