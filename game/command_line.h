#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/language_manager.h"
#include "core/ui_panel_type.h"
#include "engine/input/input.h"

namespace stompwalk {

// What the game's command line asks for.
struct CommandLine {
    bool headless = false;
    long frames = -1;  // -1: as long as the game runs (a screenshot: 120)
    std::string dataDir;
    std::string assets;
    unsigned long long seed = 1;
    std::string screenshot;
    std::string captureAudio;  // headless: what a player would hear, as a WAV file
    // Write this run's replay there; play the replay there back.
    std::string record;
    std::string replay;
    bool autoplay = false;
    int levels = 1;
    int windowWidth = 0;
    int windowHeight = 0;
    bool fullscreen = false;
    // The whole log on standard error, not only warnings and errors.
    bool verbose = false;
    struct Tap {
        float x = 0.0f;
        float y = 0.0f;
        long frame = 0;
    };
    std::vector<Tap> taps;
    struct KeyPress {
        engine::Key key = engine::Key::Count;
        long down = 0;  // pressed before this frame
        long up = 0;    // let go before this one
    };
    std::vector<KeyPress> keys;
    // Held at the canvas middle from frame `from`, moved `dx` canvas units a frame, let go at `to`.
    struct Drag {
        float dx = 0.0f;
        long from = 0;
        long to = 0;
    };
    std::vector<Drag> drags;
    // A panel opened on top before frame `frame`: a look at the panels no flow of the game opens.
    struct PanelOpen {
        UIPanelType type = UIPanelType::Main;
        long frame = 0;
    };
    std::vector<PanelOpen> panels;
    std::optional<LanguageID> language;
    // --edit [LEVEL]: the level editor on level file LEVEL, or on a new level (0).
    std::optional<int> edit;
};

// The parse of a command line: go on with `args`, or stop with `exitStatus` after printing `output` (the
// help or the version, on standard output) or `error` (on standard error).
struct ParsedCommandLine {
    CommandLine args;
    std::optional<int> exitStatus;
    std::string output;
    std::string error;
};

extern const char* const kCommandLineUsage;

// Strict: every number a whole token in its type's range ("", " 5", "+5" and "5x" are refused), tap
// coordinates finite, every option's value present and non-empty, an unknown option an error wherever it
// stands (also beside --help or --version). `args` excludes the program's name.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);

}  // namespace stompwalk
