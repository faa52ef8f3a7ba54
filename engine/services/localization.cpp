/*
 * Loads the term table on first use and answers lookups from it. Translate and Languages both call
 * EnsureLoaded first, which reads the asset, hands its text to Parse and logs a failure. After a
 * failure the table is empty, so terms translate to themselves and the language list is empty.
 */
#include "engine/services/localization.h"

#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/files.h"
#include "engine/core/runtime.h"

namespace engine {

// Fills `terms` while it checks, so entries ahead of the first bad one are still there after an
// error; the caller has to discard them.
std::string Localization::Parse(const std::string& text,
                                std::map<std::string, std::map<std::string, std::string>>& terms) {
    nlohmann::json doc;
    if (std::string why; !Files::ParseJson(text, doc, &why)) return why;
    if (!doc.is_object()) return "is not a JSON object of terms";
    for (auto& [term, texts] : doc.items()) {
        if (!texts.is_object()) return "term \"" + term + "\" is not an object of languages";
        for (auto& [language, value] : texts.items()) {
            if (!value.is_string())
                return "term \"" + term + "\", language \"" + language + "\" is not a text";
            terms[term][language] = value.get<std::string>();
        }
    }
    return "";
}

void Localization::EnsureLoaded() {
    if (loaded_) return;
    // Set before the read, so a missing or bad file is tried and logged once and not on each
    // lookup.
    loaded_ = true;
    std::string error;
    std::optional<std::string> text = rt_.files.ReadAsset(kFile, &error);
    if (!text) {
        rt_.log.Write(LogType::Error, std::string(kFile) + ": cannot be read: " + error);
        return;
    }
    std::string why = Parse(*text, terms_);
    if (!why.empty()) {
        terms_.clear();
        rt_.log.Write(LogType::Error, std::string(kFile) + ": " + why);
    }
}

std::string Localization::Translate(const std::string& term) {
    EnsureLoaded();
    auto t = terms_.find(term);
    if (t == terms_.end()) return term;
    auto text = t->second.find(currentLanguage_);
    return text == t->second.end() ? term : text->second;
}

std::vector<std::string> Localization::Languages() {
    EnsureLoaded();
    std::set<std::string> seen;
    for (auto& [term, texts] : terms_)
        for (auto& [language, text] : texts)
            seen.insert(language);
    return {seen.begin(), seen.end()};
}

}  // namespace engine
