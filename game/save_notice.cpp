/*
 * Watches at the end of each frame whether progress can be saved, and tells the player when it
 * cannot. OnPhase gathers late write failures into the GameManager's error count and flag, then
 * calls ShowBand when the overall state changes. The toast is separate: it depends on the error
 * count and is sent once. The band is built at its first showing and afterwards just switched on
 * and off.
 */
#include "game/save_notice.h"

#include "core/game_manager.h"
#include "core/language_manager.h"
#include "core/text_ids.h"
#include "engine/core/files.h"
#include "engine/core/game_object.h"
#include "engine/core/page.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_builder.h"
#include "game/boot.h"
#include "services/sdk.h"

namespace stompwalk {
namespace {

// Above the panels, below the publisher's canvas (1000) and its dialogs.
constexpr int kBandOrder = 900;
constexpr const char* kInBrowser = "进度无法在此浏览器中保存";

}  // namespace

void SaveNotice::OnPhase(engine::FramePhase phase) {
    if (phase != engine::FramePhase::EndOfFrame) return;
    GameManager* gm = GameManager::TryInstance();
    if (!gm) return;
    // A save that reached the disk but not lasting storage is a failed save too.
    const int late = int(engine::Files::TakeLateWriteFailures().size());
    gm->saveErrors += late;
    if (late > 0) gm->lastSaveFailed = true;
    // Storage that fails counts even before any save has been tried, so the band can be up while
    // saveErrors is still 0 and no toast has been sent.
    const bool failing = gm->lastSaveFailed || engine::Files::LastingStorageFails();
    // Acting on the change alone keeps ShowBand from rewriting the text and logging in every
    // frame.
    if (failing != failing_) {
        failing_ = failing;
        ShowBand(failing);
    }
    // Goes by the count, not by `failing`, so a failure that a later save has already made good is
    // still told.
    if (told_ || gm->saveErrors == 0) return;
    SDK* sdk = SDK::Instance();
    if (!sdk) return;
    // Set once an SDK is there to show the toast; without one, the next frame tries again.
    told_ = true;
    sdk->AndroidToast(LanguageText(TextID::SaveFailed, kSaveFailed));
}

void SaveNotice::ShowBand(bool on) {
    engine::GameObject* band = band_.get();
    // Nothing to hide when no band was made.
    if (!band && !on) return;
    if (!band) {
        engine::GameObject* canvas = engine::ui::NewCanvas("SaveNoticeCanvas");
        canvas->GetComponent<engine::Canvas>()->sortingOrder = kBandOrder;
        engine::DontDestroyOnLoad(canvas);
        engine::Image* image = engine::ui::MakeImage(canvas, kBandName, engine::ui::kTopStretch,
                                                     engine::Vector2(0.0f), engine::Vector2(0.0f, 56.0f), "",
                                                     engine::Vector4(0.55f, 0.12f, 0.1f, 0.9f));
        // It only informs: taps go through it to the game.
        image->raycastTarget = false;
        band = image->gameObject;
        band_ = engine::Handle<engine::GameObject>(band);
    }
    // The text is fetched again at each showing, so it follows a language changed since the last
    // one.
    if (on) {
        const bool page = engine::InPage();
        const std::string text = page ? LanguageText(TextID::SaveFailedInBrowser, kInBrowser)
                                      : LanguageText(TextID::SaveFailed, kSaveFailed);
        // The label is made once and found by its name after that; a second MakeText would lay one
        // text over another.
        engine::Transform* label = band->transform->Find("Text");
        if (!label) {
            engine::ui::MakeText(band, "Text", engine::ui::kStretch, engine::Vector2(0.0f),
                                 engine::Vector2(-24.0f, 0.0f), text, 26, engine::ui::kWhite);
        } else {
            label->gameObject->GetComponent<engine::Text>()->text = text;
        }
    }
    band->SetActive(on);
    rt_.log.Write(on ? engine::LogType::Warning : engine::LogType::Info,
                  on ? "progress cannot be saved: the notice shows until a save gets through"
                     : "saves get through again: the notice goes");
}

}  // namespace stompwalk
