/*
 * Reads the registry into a map from panel type to template path, then builds each panel on first
 * request and keeps a handle to it for later calls. Showing, hiding and pushing go through
 * GetPanel, so any of them can be the call that creates a panel. The stack orders only the pause
 * and resume of pushed panels: ShowPanel and HidePanel leave it alone, so a pushed panel closed
 * with HidePanel stays on the stack until PopPanel.
 */
#include "core/ui_manager.h"

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"

namespace stompwalk {

namespace {
constexpr const char* kRegistryFile = "UIPanelType.json";
}

UIManager::UIManager(engine::Runtime& rt) : rt_(rt) {
    ParseUIPanelTypeJson();
}

UIManager& UIManager::Instance() {
    return engine::Runtime::Current().Get<UIManager>();
}

void UIManager::ParseUIPanelTypeJson() {
    panelPathDict.clear();
    // A bad registry leaves the manager without panels, and says which file and entry is wrong.
    auto fail = [&](const std::string& why) {
        registryFailed_ = true;
        panelPathDict.clear();
        rt_.log.Write(engine::LogType::Error, std::string(kRegistryFile) + ": " + why);
    };
    std::string error;
    auto text = rt_.files.ReadAsset(kRegistryFile, &error);
    if (!text) return fail("missing or unreadable");
    if (std::string why = ParseRegistry(*text, panelPathDict); !why.empty()) fail(why);
}

std::string UIManager::ParseRegistry(const std::string& text, std::map<UIPanelType, std::string>& out) {
    out.clear();
    // Entries read before the bad one are dropped too: two good entries followed by a broken third
    // leave the map empty, not half filled.
    auto fail = [&](const std::string& why) {
        out.clear();
        return why;
    };
    nlohmann::json doc;
    std::string why;
    std::string where;
    if (!engine::Files::ParseJson(text, doc, &why, &where))
        return fail(why == "does not parse as JSON" ? "does not parse: " + where : why);
    if (!doc.is_object() || !doc.contains("infoList") || !doc["infoList"].is_array())
        return fail("has no \"infoList\" array");
    for (const auto& entry : doc["infoList"]) {
        // The object test must come first, since value() throws on anything else. A missing key
        // reads as null, which is not a string, so absent and wrongly typed fields fail alike.
        if (!entry.is_object() || !entry.value("panelTypeString", nlohmann::json()).is_string() ||
            !entry.value("path", nlohmann::json()).is_string())
            return fail("an entry lacks \"panelTypeString\" or \"path\"");
        const std::string name = entry["panelTypeString"].get<std::string>();
        const auto type = PanelTypeFromName(name);
        if (!type) return fail("\"" + name + "\" is not a panel type");
        // emplace keeps the existing entry and reports false, which is how a repeated type is
        // noticed.
        if (!out.emplace(*type, entry["path"].get<std::string>()).second)
            return fail("\"" + name + "\" is named twice");
    }
    return "";
}

engine::Transform* UIManager::CanvasTransform() {
    // The canvas is searched by name only while the handle is empty, so the lookup is repeated
    // after the canvas has been destroyed or was not there yet.
    if (!canvasTransform_) canvasTransform_ = engine::GameObject::Find(kCanvasName);
    return canvasTransform_ ? canvasTransform_->transform : nullptr;
}

BasePanel* UIManager::GetPanel(UIPanelType panelType) {
    // An entry whose panel has been destroyed fails the handle test and falls through to be built
    // again; the assignment at the end then replaces the dead handle.
    if (auto it = panelDict.find(panelType); it != panelDict.end() && it->second) return it->second.get();
    const std::string typeName(PanelTypeName(panelType));
    auto path = panelPathDict.find(panelType);
    if (path == panelPathDict.end()) {
        rt_.log.Write(engine::LogType::Error,
                      "no panel \"" + typeName + "\": the registry has no entry for it");
        return nullptr;
    }
    engine::Transform* canvas = CanvasTransform();
    if (!canvas) {
        rt_.log.Write(engine::LogType::Error,
                      "no panel \"" + typeName + "\": there is no \"" + kCanvasName + "\"");
        return nullptr;
    }
    // Built under the canvas at once: its creation hooks run inside this call, already in place.
    engine::GameObject* obj = rt_.templates.Instantiate(path->second, canvas);
    if (!obj) {
        rt_.log.Write(engine::LogType::Error,
                      "no panel \"" + typeName + "\": its template \"" + path->second + "\" cannot be built");
        return nullptr;
    }
    obj->name = typeName;
    obj->transform->SetAsLastSibling();
    BasePanel* panel = obj->GetComponent<BasePanel>();
    if (!panel) {
        rt_.log.Write(engine::LogType::Error, "no panel \"" + typeName + "\": template \"" + path->second +
                                                  "\" carries no panel component");
        // The object is already under the canvas, so it has to be destroyed here or each failed
        // attempt would leave another one behind. Nothing is stored, so the next request tries
        // again.
        engine::Destroy(obj);
        return nullptr;
    }
    panelDict[panelType] = panel;
    return panel;
}

BasePanel* UIManager::FindPanel(UIPanelType panelType) const {
    auto it = panelDict.find(panelType);
    return it == panelDict.end() ? nullptr : it->second.get();
}

void UIManager::ShowPanel(UIPanelType panelType, int siblingIndex) {
    BasePanel* panel = GetPanel(panelType);
    if (!panel) return;
    // Entering comes before the move, so an explicit index has the last word over any position
    // OnEnter sets.
    panel->OnEnter();
    if (siblingIndex != -1 && panel->gameObject) {
        // First and then to the index ends where one move to the index does, the others in their order.
        panel->transform->SetSiblingIndex(siblingIndex);
    }
}

void UIManager::HidePanel(UIPanelType panelType) {
    if (BasePanel* panel = GetPanel(panelType)) panel->OnExit();
}

void UIManager::PushPanel(UIPanelType panelType) {
    if (!panelStack.empty() && panelStack.back()) panelStack.back()->OnPause();
    BasePanel* panel = GetPanel(panelType);
    if (!panel) return;
    // The panel joins the stack only after OnEnter returns; code running inside OnEnter still sees
    // the previous top.
    panel->OnEnter();
    panelStack.emplace_back(panel);
}

void UIManager::PopPanel() {
    if (panelStack.empty()) return;
    // The handle is copied and popped before OnExit runs, so a push or pop made by OnExit works on
    // a stack that no longer holds this panel. With Main and then Setting pushed, this runs
    // Setting's OnExit and then Main's OnResume. A destroyed panel is popped without a call.
    engine::Handle<BasePanel> top = panelStack.back();
    panelStack.pop_back();
    if (top) top->OnExit();
    if (!panelStack.empty() && panelStack.back()) panelStack.back()->OnResume();
}

}  // namespace stompwalk
