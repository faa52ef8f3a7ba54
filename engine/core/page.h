#pragma once
#include <string>

#include "engine/core/log.h"

namespace engine {

// Whether the game runs in a browser's page (not on the desktop, nor as a program under node). A page is
// closed with its tab, not by the game, and prints its log to the browser's console.
bool InPage();

// Hands a log line to the page's console at its own level; false where there is no page to take it.
bool PageLog(LogType type, const std::string& message);

// Offers `bytes` to the page's player as a download named `fileName`; false where there is no page.
bool OfferDownload(const std::string& fileName, const std::string& bytes);

// How many files have been dropped on the page so far; the page writes the n-th to DroppedFile(n).
int PageDrops();
std::string DroppedFile(int n);

}  // namespace engine
