/*
 * Checks that the Chinese and English texts cover the same IDs and all the IDs the game is known
 * to show. The IDs of each file are read into sets, the IDs in use are gathered by building every
 * registered template and adding those the code composes, and the sets are then compared. Findings
 * go to the ContentCheck passed in.
 */
#include "game/language_check.h"

#include <map>
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "core/language_manager.h"
#include "core/text_ids.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "game/boot.h"
#include "game/content_check.h"
#include "ui/language_item.h"

namespace stompwalk {
namespace {

// The IDs of one language file, or nothing when it cannot be read.
std::optional<std::set<int>> ReadIDs(ContentCheck& check, const std::string& file) {
    std::optional<std::string> text = check.ReadText(file);
    if (!text) return std::nullopt;
    const LanguageLines lines = ParseLanguageText(*text);
    for (const LanguageLines::Skipped& s : lines.skipped)
        check.Problem(file, "line " + std::to_string(s.line) + " " + s.why + "; the game skips it");
    std::set<int> ids;
    // The set takes a repeated ID once, so a duplicate is reported here and does not disturb the
    // later comparisons.
    for (const LanguageLines::Entry& e : lines.entries)
        if (!ids.insert(e.id).second) check.Problem(file, "ID " + std::to_string(e.id) + " appears twice");
    return ids;
}

// ID -> the first template (and child) that carries it.
std::map<int, std::string> CarriedIDs(const std::filesystem::path& assetsRoot) {
    // The templates come from code, so a runtime with the game registered is enough to build them;
    // no scene is loaded here.
    engine::Runtime rt({.assetsRoot = assetsRoot, .dataDir = std::filesystem::temp_directory_path()});
    rt.log.muted = true;
    RegisterGame(rt);
    std::map<int, std::string> carried;
    for (const std::string& path : rt.templates.Paths()) {
        // Built with an empty object of fields, so the IDs found are those a template has without
        // any placement's settings.
        std::unique_ptr<engine::GameObject> tree = rt.templates.Build(path, nlohmann::json::object());
        if (!tree) continue;
        for (LanguageItem* item : tree->GetComponentsInChildren<LanguageItem>(true))
            if (item->ID != 0)
                carried.emplace(item->ID, "the template \"" + path + "\" (" + item->name() + ")");
    }
    // Added last, so an ID that a template also carries keeps the template as its place.
    for (int id : TextID::kComposed)
        carried.emplace(id, "the code");
    return carried;
}

}  // namespace

void CheckLanguageContent(ContentCheck& check) {
    std::map<std::string, std::set<int>> files;
    for (LanguageID language : {LanguageID::Chinese, LanguageID::English}) {
        const std::string file = std::string("Language/") + LanguageFileName(language);
        // Only a file that could be read gets an entry; an unreadable one would otherwise seem to
        // lack every ID.
        if (std::optional<std::set<int>> ids = ReadIDs(check, file)) files[file] = std::move(*ids);
    }
    // This finds IDs that both files lack, which comparing the files with each other cannot show.
    // It runs even when just one file was read.
    for (const auto& [id, where] : CarriedIDs(check.assetsRoot()))
        for (const auto& [file, ids] : files)
            if (!ids.count(id))
                check.Problem(file,
                              "has no text for ID " + std::to_string(id) + ", which " + where + " shows");
    // The comparison needs both files; with a single entry, begin and rbegin would be the same
    // file.
    if (files.size() != 2) return;
    const auto& [fileA, idsA] = *files.begin();
    const auto& [fileB, idsB] = *files.rbegin();
    for (int id : idsA)
        if (!idsB.count(id))
            check.Problem(fileB, "lacks ID " + std::to_string(id) + ", which " + fileA + " has");
    for (int id : idsB)
        if (!idsA.count(id))
            check.Problem(fileA, "lacks ID " + std::to_string(id) + ", which " + fileB + " has");
}

}  // namespace stompwalk
