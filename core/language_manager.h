#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/manager_base.h"

namespace stompwalk {

// The values are fixed: the settings record stores them.
enum class LanguageID : int { Chinese = 0, English = 1 };

// "Chinese.txt" or "English.txt".
const char* LanguageFileName(LanguageID id);

// What the reader takes from a language file: entries in file order (a later entry of an ID replaces an
// earlier one when stored) and the lines it skipped, numbered from 1.
struct LanguageLines {
    struct Entry {
        int id = 0;
        std::string text;
    };
    struct Skipped {
        int line = 0;
        const char* why = "";  // one of the reader's own phrases
    };
    std::vector<Entry> entries;
    std::vector<Skipped> skipped;
};

// Cuts the text at every "\n" into lines and each line at "=": the first part is the ID (a decimal integer,
// optionally signed, blanks around it), the second the text, up to the next "=". A carriage return stays at
// the end of the text. Empty lines, lines without "=" and lines whose ID is not an integer are skipped.
LanguageLines ParseLanguageText(std::string_view text);

// The game's own table of texts by ID, in the chosen language. It lives in the active scene and goes with
// it: the next use after a load makes a new manager with an empty table and `Chinese`.
class LanguageManager : public ManagerBase<LanguageManager> {
  public:
    static constexpr const char* kTypeName = "LanguageManager";

    std::string languageFilePath;
    LanguageID language = LanguageID::Chinese;
    // Never cleared: switching back keeps the IDs the newer file lacks.
    std::map<int, std::string> LanguageTable;

    LanguageID Language() const { return language; }
    // Reads the language's file into the table and raises UpdateLanguage, even when the file cannot be read
    // (the table then stays as it was).
    void SetLanguage(LanguageID value);
    void loadFile(const std::string& filePath);
    // The entries of a language file's text into the table; skipped lines are logged under `filePath`.
    void loadText(const std::string& filePath, std::string_view text);

    // The entry of `id`, or null when the table has none.
    const std::string* Find(int id) const;
    // The entry of `id`, or `fallback`.
    std::string Text(int id, const std::string& fallback) const;
};

// The text of `id` in the language shown now, or `fallback` when no language has been read (or it lacks the
// ID). For texts the code composes ("Level 7", toasts); it makes no manager.
std::string LanguageText(int id, const std::string& fallback);

// The language of a locale: the first of $LC_ALL, $LC_MESSAGES, $LANG that is set and not empty; "zh..." is
// Chinese, anything else (or nothing set) English.
LanguageID LanguageFromLocale(const char* lcAll, const char* lcMessages, const char* lang);
// "zh" or "en" (any case); nothing for another word.
std::optional<LanguageID> LanguageFromName(std::string_view name);

// How a run picks its language, kept in the runtime: the command line wins for the run, then the choice
// saved in the settings record (SettingData.Language), then the locale. A run with none of them (the tests)
// leaves the language alone, so the templates' texts show.
struct LanguageChoice {
    std::optional<LanguageID> commandLine{};
    std::optional<LanguageID> locale{};
};

// The language the run should show, given the saved choice (SettingData.Language; negative: none).
std::optional<LanguageID> ResolveLanguage(const LanguageChoice& choice, int saved);
// Sets the resolved language on the scene's manager; the start of the run and every scene load call it.
void ApplyLanguageChoice();
// A player's choice (top bar, settings panel): shown now, kept for the rest of the run and saved.
void ChooseLanguage(LanguageID value);

}  // namespace stompwalk
