#pragma once
#include <functional>

namespace stompwalk {

// The kinds of ad request.
enum class ADtype { Banner = 0, Native = 1, Inters = 2, Vides = 3 };

// One ad request: its kind, the callback that receives the result (succeeded, value) and the value handed
// back with it.
struct ADData {
    ADtype adtype = ADtype::Vides;
    std::function<void(bool succeeded, int value)> SuccesscCallback;
    int OperValue = 0;
};

class AReward {
  public:
    static ADData ADStructure(std::function<void(bool, int)> S, ADtype T, int V);
};

}  // namespace stompwalk
