#pragma once
#include <filesystem>
#include <set>
#include <string>

namespace stompwalk {

class ContentCheck;

// The template paths the game registers.
std::set<std::string> RegisteredTemplates(const std::filesystem::path& assetsRoot);
// The checks of one level scene, given its text: it parses, places only `registered` templates, holds its
// markers, and its track carries the walker from the start to the end marker.
void CheckLevelSceneText(ContentCheck& check, const std::string& file, const std::string& text,
                         const std::set<std::string>& registered);

// The scenes the levels name: each exists, parses, places only registered templates and holds its markers
// (the track, "TAuto", "T_end"); the first scene places the walker and the camera.
void CheckSceneContent(ContentCheck& check);

}  // namespace stompwalk
