// Linked into the programs that run under node. Emscripten gives every process the id 42; tests that run
// at once name their temporary folders by it, so there each gets node's own process id instead.
#include <emscripten.h>
#include <sys/types.h>

EM_JS(int, sw_node_pid, (), { return process.pid; });

extern "C" pid_t getpid(void) {
    return sw_node_pid();
}
