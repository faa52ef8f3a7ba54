#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/runtime.h"
#include "engine/input/input.h"

namespace engine::test {

// A fresh runtime for one test: the repository's assets, a temporary data folder of its own (removed
// afterwards), no window, and frames stepped by hand.
class Headless {
  public:
    explicit Headless(std::uint64_t seed = 1, std::filesystem::path assets = {});
    ~Headless();

    Runtime& rt() { return *rt_; }
    // The input layer a player uses: tests inject touches, drags and keys here.
    Input& input() { return rt_->Get<Input>(); }
    const std::filesystem::path& dataDir() const { return dataDir_; }
    // The repository's assets folder.
    static std::filesystem::path AssetsRoot();

    // Steps `n` frames of `dt` seconds.
    void Step(int n = 1, float dt = 1.0f / 30.0f);
    // Steps until `done()` or `maxFrames` frames; returns whether `done()` became true.
    template <class Pred>
    bool StepUntil(Pred done, int maxFrames, float dt = 1.0f / 30.0f) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Step(1, dt);
        }
        return done();
    }

  private:
    std::filesystem::path dataDir_;
    std::unique_ptr<Runtime> rt_;
};

// A folder under the temporary folder named `name`-<pid>, made empty, and removed when the object goes
// (for a static one: when the test program ends).
class ScratchDir {
  public:
    explicit ScratchDir(const std::string& name);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace engine::test
