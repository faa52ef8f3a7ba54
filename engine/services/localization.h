#pragma once
#include <map>
#include <string>
#include <vector>

namespace engine {

class Runtime;

// Terms and their texts per language, read from the assets' "Localization.json" ({ term: { language: text }
// }) on first use. The current language starts empty; a term with no text in it translates to itself, so a
// missing text shows as its term rather than as nothing.
class Localization {
  public:
    static constexpr const char* kFile = "Localization.json";

    explicit Localization(Runtime& rt) : rt_(rt) {}

    const std::string& CurrentLanguage() const { return currentLanguage_; }
    void SetCurrentLanguage(const std::string& language) { currentLanguage_ = language; }

    std::string Translate(const std::string& term);
    // The languages that hold at least one text.
    std::vector<std::string> Languages();

    // Reads the terms file from `text`; an error message (naming nothing) or "" when it fits.
    static std::string Parse(const std::string& text,
                             std::map<std::string, std::map<std::string, std::string>>& terms);

  private:
    void EnsureLoaded();

    Runtime& rt_;
    std::string currentLanguage_;
    bool loaded_ = false;
    std::map<std::string, std::map<std::string, std::string>> terms_;
};

}  // namespace engine
