#pragma once
#include <string>
#include <vector>

namespace engine {
class Runtime;
}

namespace stompwalk {

// The publisher's own pages (review, follow-us, privacy) as the desktop has them: each opening is logged and
// remembered for the run.
class Publisher {
  public:
    static Publisher& Instance();

    void OpenReviewPage();
    void ShowFollowUs();
    void OpenPrivacyPage();
    // The review prompt is allowed once a run.
    bool AllowReviewPrompt();

    // The pages opened so far, in order: "review", "followUs", "privacy".
    const std::vector<std::string>& opened() const { return opened_; }

  private:
    void Open(const std::string& page);

    std::vector<std::string> opened_;
    bool reviewPrompted_ = false;
};

}  // namespace stompwalk
