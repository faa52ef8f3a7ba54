#pragma once
#include <map>
#include <string>
#include <vector>

#include "core/base_panel.h"
#include "core/ui_panel_type.h"
#include "engine/core/handle.h"

namespace engine {
class Runtime;
class Transform;
}  // namespace engine

namespace stompwalk {

// Creates, keeps, opens and closes the panels by type, under the canvas "UICanvas". One per run; panels are
// built once from the registry "UIPanelType.json" and never destroyed.
class UIManager {
  public:
    // The root canvas the panels are made under, placed by the first scene.
    static constexpr const char* kCanvasName = "UICanvas";
    explicit UIManager(engine::Runtime& rt);
    static UIManager& Instance();

    // Opens a panel (running OnEnter even if it is open) and, unless `siblingIndex` is -1, moves it to that
    // draw position (past the last child: in front of every other panel).
    void ShowPanel(UIPanelType panelType, int siblingIndex = -1);
    // Closes a panel, creating it first if it never existed.
    void HidePanel(UIPanelType panelType);
    void PushPanel(UIPanelType panelType);
    void PopPanel();

    // The panel of that type if it has been created (tests and the autoplay bot look at panels).
    BasePanel* FindPanel(UIPanelType panelType) const;
    // The registry failed to read: no panel can be opened.
    bool registryFailed() const { return registryFailed_; }

    // Reads the registry's text into panel type -> template path. Empty when it is fine; otherwise what is
    // wrong (and `out` is left empty).
    static std::string ParseRegistry(const std::string& text, std::map<UIPanelType, std::string>& out);

  private:
    engine::Transform* CanvasTransform();
    void ParseUIPanelTypeJson();
    BasePanel* GetPanel(UIPanelType panelType);

    engine::Runtime& rt_;
    engine::Handle<engine::GameObject> canvasTransform_;
    std::map<UIPanelType, std::string> panelPathDict;
    std::map<UIPanelType, engine::Handle<BasePanel>> panelDict;
    std::vector<engine::Handle<BasePanel>> panelStack;
    bool registryFailed_ = false;
};

}  // namespace stompwalk
