#pragma once
#include <string>

#include "engine/core/log.h"

namespace engine {

// Whether the game runs in a browser's page (not on the desktop, nor as a program under node). A page is
// closed with its tab, not by the game, and prints its log to the browser's console.
bool InPage();

// Hands a log line to the page's console at its own level; false where there is no page to take it.
bool PageLog(LogType type, const std::string& message);

}  // namespace engine
