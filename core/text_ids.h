#pragma once
#include <array>

namespace stompwalk {

// IDs of the language files' texts that code composes or shows without a LanguageItem (a title with a
// number in it, a toast). Texts of templates carry their ID on a LanguageItem instead. The ranges of IDs
// are in docs/game.md; stompwalk-check requires each of these in both language files.
namespace TextID {
inline constexpr int LevelTitle = 120;  // "{0}" is the level's number
inline constexpr int BonusLevel = 121;
inline constexpr int NoVideo = 401;
inline constexpr int VideoLeft = 402;
inline constexpr int SaveFailed = 403;
inline constexpr int SaveFailedInBrowser = 404;
// The quit question and its answers.
inline constexpr int QuitQuestion = 405;
inline constexpr int QuitYes = 406;
inline constexpr int QuitNo = 407;

inline constexpr std::array<int, 9> kComposed = {LevelTitle,   BonusLevel, NoVideo,
                                                 VideoLeft,    SaveFailed, SaveFailedInBrowser,
                                                 QuitQuestion, QuitYes,    QuitNo};
}  // namespace TextID

}  // namespace stompwalk
