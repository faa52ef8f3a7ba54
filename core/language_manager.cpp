/*
 * Turns "ID=text" files into the table of texts shown in the game and decides which language to
 * read. ApplyLanguageChoice and ChooseLanguage both end in LanguageManager::SetLanguage, which
 * loads the file, has ParseLanguageText cut it up, stores the entries and then raises
 * UpdateLanguage. The parsing and resolving functions depend on their arguments alone. What must
 * outlast a scene's manager, the run's LanguageChoice and the skipped lines already logged, is
 * kept in the runtime.
 */
#include "core/language_manager.h"

#include <cctype>
#include <charconv>
#include <map>
#include <set>
#include <utility>

#include "core/event_info.h"
#include "core/game_event_manager.h"
#include "core/game_manager.h"
#include "core/tools.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace stompwalk {
namespace {

// The result is a view into the caller's characters, valid only as long as they are. A carriage
// return does not count as blank.
std::string_view Trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::optional<int> ParseID(std::string_view part) {
    part = Trim(part);
    // from_chars takes a minus sign but not a plus sign.
    if (part.size() > 1 && part.front() == '+' && part[1] != '-') part.remove_prefix(1);
    int id = 0;
    // from_chars stops at the first character that is no digit, so comparing `end` with the end of
    // the part refuses "12a". A number too large for an int comes back as an error in `ec`. "+-5"
    // keeps its plus sign and is refused too.
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), id);
    if (ec != std::errc() || end != part.data() + part.size() || part.empty()) return std::nullopt;
    return id;
}

// The language files are read again at every scene load; each skipped line is told once a run. The lines
// told are kept by file, as line number and reason: no message is composed for a line already told.
struct LoggedLanguageLines {
    // The reasons are views of the string literals in ParseLanguageText, which live as long as the
    // program. A reason held in a temporary string would dangle here.
    std::map<std::string, std::set<std::pair<int, std::string_view>>> told;
};

}  // namespace

const char* LanguageFileName(LanguageID id) {
    return id == LanguageID::English ? "English.txt" : "Chinese.txt";
}

LanguageLines ParseLanguageText(std::string_view text) {
    LanguageLines out;
    int number = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        const std::string_view line =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        ++number;
        const std::size_t eq = line.find('=');
        if (line.empty()) {
            out.skipped.push_back({number, "is empty"});
        } else if (eq == std::string_view::npos) {
            out.skipped.push_back({number, "has no \"=\""});
        } else if (std::optional<int> id = ParseID(line.substr(0, eq))) {
            const std::string_view rest = line.substr(eq + 1);
            // "5=a=b" stores "a", and "5=" stores an empty text, which is still an entry.
            out.entries.push_back({*id, std::string(rest.substr(0, rest.find('=')))});
        } else {
            out.skipped.push_back({number, "has no integer ID before \"=\""});
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return out;
}

void LanguageManager::SetLanguage(LanguageID value) {
    language = value;
    languageFilePath = Tools::InitAssetPath() + "/Language/" + LanguageFileName(value);
    loadFile(languageFilePath);
    // Raised after the table is filled, so a listener that looks up its text now gets the new one.
    GameEventManager::Instance().Invoke(EventID::UpdateLanguage);
}

void LanguageManager::loadFile(const std::string& filePath) {
    std::string error;
    std::optional<std::string> text = engine::Files::ReadFile(filePath, &error);
    if (!text) {
        engine::Log::Error(filePath + ": cannot be read (" + error + "); the texts stay as they are");
        return;
    }
    loadText(filePath, *text);
}

void LanguageManager::loadText(const std::string& filePath, std::string_view text) {
    LanguageLines lines = ParseLanguageText(text);
    if (!lines.skipped.empty()) {
        // Without a runtime there is nowhere to remember the lines told, so each skipped line is
        // logged on every call. Otherwise emplace reports true only for a pair of line and reason
        // not yet in the file's set.
        engine::Runtime* rt = engine::Runtime::TryCurrent();
        std::set<std::pair<int, std::string_view>>* told =
            rt ? &rt->Get<LoggedLanguageLines>().told[filePath] : nullptr;
        for (const LanguageLines::Skipped& s : lines.skipped)
            if (!told || told->emplace(s.line, s.why).second)
                engine::Log::Warning(filePath + ":" + std::to_string(s.line) + ": skipped, the line " +
                                     s.why);
    }
    for (LanguageLines::Entry& e : lines.entries)
        LanguageTable[e.id] = std::move(e.text);
}

// The pointer stays valid while other IDs are added, since map nodes do not move, but loading a
// file with the same ID changes the string behind it.
const std::string* LanguageManager::Find(int id) const {
    auto it = LanguageTable.find(id);
    return it == LanguageTable.end() ? nullptr : &it->second;
}

std::string LanguageManager::Text(int id, const std::string& fallback) const {
    const std::string* text = Find(id);
    return text ? *text : fallback;
}

std::string LanguageText(int id, const std::string& fallback) {
    const LanguageManager* manager = LanguageManager::TryInstance();
    return manager ? manager->Text(id, fallback) : fallback;
}

LanguageID LanguageFromLocale(const char* lcAll, const char* lcMessages, const char* lang) {
    for (const char* value : {lcAll, lcMessages, lang}) {
        if (!value || !*value) continue;
        // tolower needs the cast, as a negative char is undefined for it. The second character is
        // read only after a "z", so a one-letter value ends at its terminator. "zh_CN.UTF-8" gives
        // Chinese, "C" gives English.
        const bool zh = std::tolower(static_cast<unsigned char>(value[0])) == 'z' &&
                        std::tolower(static_cast<unsigned char>(value[1])) == 'h';
        return zh ? LanguageID::Chinese : LanguageID::English;
    }
    return LanguageID::English;
}

// The whole word must match: "ZH" is accepted, while "zh_CN" gives nothing, unlike in
// LanguageFromLocale.
std::optional<LanguageID> LanguageFromName(std::string_view name) {
    std::string lower;
    for (char c : name)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "zh") return LanguageID::Chinese;
    if (lower == "en") return LanguageID::English;
    return std::nullopt;
}

std::optional<LanguageID> ResolveLanguage(const LanguageChoice& choice, int saved) {
    if (choice.commandLine) return choice.commandLine;
    // Checked before the cast, so a saved number that names no language, such as -1 or 7, falls
    // through to the locale. With no command line, a saved 1 gives English even under a Chinese
    // locale.
    if (saved == static_cast<int>(LanguageID::Chinese) || saved == static_cast<int>(LanguageID::English))
        return static_cast<LanguageID>(saved);
    return choice.locale;
}

void ApplyLanguageChoice() {
    engine::Runtime& rt = engine::Runtime::Current();
    const GameManager* gm = GameManager::TryInstance();
    // -1 means no saved choice. TryInstance keeps this call from creating a game manager just to
    // read a setting.
    const int saved = gm ? gm->Setting.Language : -1;
    if (std::optional<LanguageID> language = ResolveLanguage(rt.Get<LanguageChoice>(), saved))
        LanguageManager::Instance().SetLanguage(*language);
}

void ChooseLanguage(LanguageID value) {
    // The command line gave this run's language; the player's own choice replaces it from now on.
    engine::Runtime::Current().Get<LanguageChoice>().commandLine = value;
    // Works on the active scene's manager only. After the next scene load a new one gets the same
    // language through ApplyLanguageChoice, which finds it in `commandLine`.
    LanguageManager::Instance().SetLanguage(value);
    GameManager& gm = GameManager::Instance();
    gm.SetLanguage(static_cast<int>(value));
}

}  // namespace stompwalk
