/*
 * Turns the platform file into settings, strictly: an unknown name, a wrong type or a value out of
 * range rejects the whole file. Of asks the runtime for its Loaded object, whose constructor reads
 * the file and hands the text to Parse. Parse and its helpers return an empty string for success
 * and a message otherwise, so the first misfit ends the check.
 */
#include "services/platform_config.h"

#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/files.h"
#include "engine/core/runtime.h"

namespace stompwalk {
namespace {

using nlohmann::json;

// Catches misspelled members, which would otherwise leave a default in place without a word.
// `where` names the enclosing object in the message and is empty at the top level.
std::string UnknownMember(const json& obj, const std::set<std::string>& known, const std::string& where) {
    for (auto& [key, value] : obj.items())
        if (!known.count(key)) return where + "\"" + key + "\" is not a known field";
    return "";
}

// A missing key is a success and leaves `out` alone. Only a JSON boolean passes; 1 or "true" in
// quotes is refused.
std::string ReadBool(const json& obj, const char* key, const std::string& where, bool& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return "";
    if (!it->is_boolean()) return where + "\"" + key + "\" is not true or false";
    out = it->get<bool>();
    return "";
}

// The run's copy, made from the file on first use.
struct Loaded {
    explicit Loaded(engine::Runtime& rt) {
        std::string error;
        std::optional<std::string> text = rt.files.ReadAsset(PlatformConfig::kFile, &error);
        std::string why = text ? PlatformConfig::Parse(*text, config) : "cannot be read: " + error;
        if (!why.empty())
            rt.log.Write(engine::LogType::Error, std::string(PlatformConfig::kFile) + ": " + why +
                                                     "; the built-in defaults are used");
    }
    PlatformConfig config;
};

}  // namespace

std::string PlatformConfig::Parse(const std::string& text, PlatformConfig& out) {
    json doc;
    if (std::string why; !engine::Files::ParseJson(text, doc, &why)) return why;
    if (!doc.is_object()) return "is not a JSON object";
    // Starts from the caller's values, so members left out of the file keep them.
    PlatformConfig c = out;
    std::string why = UnknownMember(doc, {"channel", "ready", "exitDialog", "rewardedVideo"}, "");
    if (!why.empty()) return why;

    if (auto it = doc.find("channel"); it != doc.end()) {
        // The channel stays text, so "0042" keeps its zeros. An empty text, "10a" and an unquoted
        // 1007 are all refused.
        if (!it->is_string() || it->get<std::string>().empty() ||
            it->get<std::string>().find_first_not_of("0123456789") != std::string::npos)
            return "\"channel\" is not a text of digits";
        c.channel = it->get<std::string>();
    }
    if (auto it = doc.find("ready"); it != doc.end()) {
        if (!it->is_object()) return "\"ready\" is not an object";
        const std::string where = "\"ready\": ";
        // Each || stops at the first message that is not empty, so `why` holds the earliest misfit
        // when it is returned.
        if (!(why = UnknownMember(*it, {"rewardedVideo", "interstitial", "nativeAd"}, where)).empty() ||
            !(why = ReadBool(*it, "rewardedVideo", where, c.rewardedVideoReady)).empty() ||
            !(why = ReadBool(*it, "interstitial", where, c.interstitialReady)).empty() ||
            !(why = ReadBool(*it, "nativeAd", where, c.nativeAdReady)).empty())
            return why;
    }
    if (!(why = ReadBool(doc, "exitDialog", "", c.exitDialog)).empty()) return why;
    if (auto it = doc.find("rewardedVideo"); it != doc.end()) {
        if (!it->is_object()) return "\"rewardedVideo\" is not an object";
        const std::string where = "\"rewardedVideo\": ";
        if (!(why = UnknownMember(*it, {"seconds", "ends"}, where)).empty()) return why;
        if (auto s = it->find("seconds"); s != it->end()) {
            // The type test comes first because get<double>() throws on a non-number. 600 passes,
            // while 0 and 600.5 do not.
            if (!s->is_number() || !std::isfinite(s->get<double>()) || s->get<double>() <= 0.0 ||
                s->get<double>() > 600.0)
                return where + "\"seconds\" is not a number of seconds above 0 and at most 600";
            c.videoSeconds = s->get<float>();
        }
        if (auto e = it->find("ends"); e != it->end()) {
            if (*e == "reward")
                c.videoEnds = VideoEnd::Reward;
            else if (*e == "closed")
                c.videoEnds = VideoEnd::Closed;
            else
                return where + "\"ends\" is neither \"reward\" nor \"closed\"";
        }
    }
    out = c;
    return "";
}

PlatformConfig& PlatformConfig::Of(engine::Runtime& rt) {
    // This is the shared object itself. MarReceive copies it in Awake, so a later change here does
    // not reach a bridge that is already awake.
    return rt.Get<Loaded>().config;
}

}  // namespace stompwalk
