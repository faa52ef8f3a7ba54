// stompwalk-check [ASSETS]: validates the game's content and lists every problem as "file: what".
#include <iostream>
#include <string>
#include <vector>

#include "game/content_check.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return stompwalk::RunContentCheck(args, std::cout, std::cerr, argc > 0 ? argv[0] : "");
}
