/*
 * Turns a recording into JSON lines and back. The Replay...Line functions each make one line of
 * text, and ParseReplay takes such text apart: its first line goes to ReadHeader and the later
 * ones to ReadLine, which add what they read to one Replay. A reader that meets a bad value throws
 * LineFault, which ParseReplay catches and turns into an error with the line's number. Checks are
 * stored as differences from the check before, so writer and reader must go through them in the
 * same order. ContentDigest stands apart: it hashes the content folder into a text that two builds
 * can compare.
 */
#include "game/replay_file.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>

#include "core/game_manager.h"
#include "engine/core/files.h"

namespace stompwalk {
namespace {

using Event = engine::Input::Event;
using EventType = engine::Input::EventType;
using nlohmann::json;

// clang-format off
constexpr const char* kKeyNames[] = {
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T",
    "U", "V", "W", "X", "Y", "Z",
    "Num0", "Num1", "Num2", "Num3", "Num4", "Num5", "Num6", "Num7", "Num8", "Num9",
    "Escape", "Return", "Space", "Backspace", "Tab", "Left", "Right", "Up", "Down",
    "F1", "Shift",
    "PadSouth", "PadUp", "PadDown", "PadLeft", "PadRight",
};
// clang-format on
static_assert(std::size(kKeyNames) == static_cast<size_t>(engine::Key::Count), "a key without a name");

// ReadEvent and ReplayInputLine share this table, so a name reads back as the type it was written
// for. A type without an entry would be written with an empty kind, which ReadEvent refuses. "dt",
// "check" and "end" cannot be used here: ReadLine takes those kinds before it looks for an event.
constexpr std::pair<EventType, const char*> kEventNames[] = {
    {EventType::Down, "down"},       {EventType::Move, "move"},   {EventType::Up, "up"},
    {EventType::KeyDown, "keydown"}, {EventType::KeyUp, "keyup"}, {EventType::Cancel, "cancel"},
    {EventType::Close, "close"},     {EventType::Text, "text"},   {EventType::Stick, "stick"},
    {EventType::Zoom, "zoom"},
};

// A frame or phase number: a whole number from 0 that a long holds on every build.
constexpr long kMaxFrame = 2147483647L;
// Typed text a frame takes is a few characters; more in one event is no player's.
constexpr size_t kMaxText = 256;
// A level has a few hundred bodies; the cap only keeps a hostile line from allocating without end.
constexpr size_t kMaxBodies = 1u << 16;

// Null stands for "no language chosen"; any language other than Chinese is written as "en".
const char* LanguageName(const std::optional<LanguageID>& id) {
    if (!id) return nullptr;
    return *id == LanguageID::Chinese ? "zh" : "en";
}

// An unset language becomes a JSON null, which ReadHeader treats like a missing member. The null
// pointer must not reach the string constructor of json, hence the test.
json LanguageJson(const std::optional<LanguageID>& id) {
    const char* name = LanguageName(id);
    return name ? json(name) : json(nullptr);
}

// Zero-padded to a fixed width, so 0x1a gives "000000000000001a"; ReadCheck refuses a state of any
// other length. The buffer holds the 16 digits and the terminating zero.
std::string Hex64(std::uint64_t v) {
    char out[17];
    std::snprintf(out, sizeof out, "%016" PRIx64, v);
    return out;
}

// Each body's 8 hex digits, but a run of bodies whose hash is the one at the same place in the check
// before is "=<count>;": most bodies (the track, the props) never move, and the file is less than half the
// size.
std::string BodiesText(const std::vector<std::uint32_t>& bodies, const std::vector<std::uint32_t>* before) {
    // With {1, 2, 3} before and {1, 2, 9} now, the text is "=2;00000009": two bodies taken over,
    // one written out.
    std::string out;
    out.reserve(bodies.size() * 2);
    size_t same = 0;
    // Writes the pending run, if there is one. It has to come before the next written body and
    // once more after the loop, or the reader would put later bodies at the wrong places or miss
    // the last unchanged ones.
    auto endRun = [&] {
        if (same == 0) return;
        out += "=" + std::to_string(same) + ";";
        same = 0;
    };
    for (size_t i = 0; i < bodies.size(); ++i) {
        // Bodies past the end of the check before have nothing to be compared with and are written
        // in full.
        if (before && i < before->size() && (*before)[i] == bodies[i]) {
            ++same;
            continue;
        }
        endRun();
        static const char kDigits[] = "0123456789abcdef";
        // The highest digit goes first, as ParseHex expects it.
        for (int shift = 28; shift >= 0; shift -= 4)
            out += kDigits[(bodies[i] >> shift) & 0xf];
    }
    endRun();
    return out;
}

// The caller makes sure that `from + digits` lies within `text`; nothing here checks it. Capital
// digits are refused, since the writers make small ones. After a false return `out` holds the
// digits read so far and is of no use.
bool ParseHex(const std::string& text, size_t from, size_t digits, std::uint64_t& out) {
    out = 0;
    for (size_t i = from; i < from + digits; ++i) {
        const char c = text[i];
        int v = 0;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else
            return false;
        out = out << 4 | static_cast<std::uint64_t>(v);
    }
    return true;
}

// Thrown by the line readers below with what is wrong; ParseReplay adds the line.
struct LineFault {
    std::string what;
};

// Whole numbers alone pass: 5.0 is a float to the JSON library and is refused like "5". The type
// is tested first because get would convert a float without complaint.
long FrameOf(const json& j, const char* what) {
    if (!j.is_number_integer() || j.get<long long>() < 0 || j.get<long long>() > kMaxFrame)
        throw LineFault{std::string(what) + " is not a whole number from 0 to " + std::to_string(kMaxFrame)};
    return static_cast<long>(j.get<long long>());
}

float FloatOf(const json& j, const char* what) {
    if (!j.is_number()) throw LineFault{std::string(what) + " is not a number"};
    const double v = j.get<double>();
    // 1e39 is a fine double but too large for a float, and converting it would be undefined, so
    // the range is tested before the cast. Callers can rely on a finite result.
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
        throw LineFault{std::string(what) + " is beyond a float"};
    return static_cast<float>(v);
}

// The result refers into `j` and lives no longer than it does.
const std::string& StringOf(const json& j, const char* what) {
    if (!j.is_string()) throw LineFault{std::string(what) + " is not a text"};
    return j.get_ref<const std::string&>();
}

// The format number is judged before the other members are looked up, so that a file of another
// format is refused for its format and not for a member it happens to lack.
void ReadHeader(const json& j, Replay& out) {
    if (!j.is_object()) throw LineFault{"this is not a stompwalk replay: its first line is no header object"};
    const auto format = j.find("replay");
    if (format == j.end() || !format->is_number_integer())
        throw LineFault{"this is not a stompwalk replay (no \"replay\" format number)"};
    if (format->get<long long>() != Replay::kFormat)
        throw LineFault{"the replay's format is " + format->dump() + "; this game reads format " +
                        std::to_string(Replay::kFormat)};
    auto member = [&](const char* name) -> const json& {
        const auto it = j.find(name);
        if (it == j.end()) throw LineFault{std::string("the header has no \"") + name + "\""};
        return *it;
    };
    out.version = StringOf(member("version"), "\"version\"");
    out.content = StringOf(member("content"), "\"content\"");
    const json& seed = member("seed");
    // The JSON parser stores a whole number without a minus sign as unsigned, so this refuses -1
    // and 1.0 alike while the full 64-bit range stays open to seeds.
    if (!seed.is_number_unsigned()) throw LineFault{"\"seed\" is not a whole number from 0"};
    out.seed = seed.get<std::uint64_t>();
    // Both are optional: a missing or null member leaves its slot as it was, while a name that is
    // no language is a fault.
    for (auto [name, slot] :
         {std::pair{"language", &out.language.commandLine}, std::pair{"locale", &out.language.locale}}) {
        const auto it = j.find(name);
        if (it == j.end() || it->is_null()) continue;
        *slot = LanguageFromName(StringOf(*it, name));
        if (!*slot) throw LineFault{std::string("\"") + name + "\" is neither zh nor en"};
    }
    const json& saves = member("saves");
    if (!saves.is_object()) throw LineFault{"\"saves\" is not an object"};
    const auto& names = ReplaySaveNames();
    for (const auto& [name, bytes] : saves.items()) {
        // Only the game's own save files: a name from the file never becomes a path of its choosing.
        if (std::find(names.begin(), names.end(), name) == names.end())
            throw LineFault{"\"saves\" names \"" + name + "\", which is no save file of the game"};
        out.saves[name] = StringOf(bytes, "a save file");
    }
}

// `line` is an array of at least two items, which ReadLine has checked, and `kind` is its second.
Event ReadEvent(const json& line, const std::string& kind) {
    Event e;
    const EventType* type = nullptr;
    // `t` is a reference into the static table, so the pointer stays valid after the loop; with a
    // copy it would dangle.
    for (const auto& [t, name] : kEventNames)
        if (kind == name) type = &t;
    if (!type) throw LineFault{"\"" + kind + "\" is no kind of line"};
    e.type = *type;
    // Has to run before line[2] or line[3] is touched: indexing a const JSON array past its end is
    // undefined and does not throw. The count includes the frame and the kind, so a "down" with x
    // and y has 4.
    auto want = [&](size_t n) {
        if (line.size() != n)
            throw LineFault{"a \"" + kind + "\" line has " + std::to_string(n) + " items, not " +
                            std::to_string(line.size())};
    };
    switch (e.type) {
        case EventType::Down:
        case EventType::Move:
        case EventType::Up:
            want(4);
            e.position = {FloatOf(line[2], "x"), FloatOf(line[3], "y")};
            break;
        case EventType::KeyDown:
        case EventType::KeyUp: {
            want(3);
            const auto key = KeyFromName(StringOf(line[2], "the key"));
            if (!key) throw LineFault{"\"" + line[2].get<std::string>() + "\" is no key"};
            e.key = *key;
            break;
        }
        case EventType::Cancel:
        case EventType::Close:
            want(2);
            break;
        case EventType::Text:
            want(3);
            e.text = StringOf(line[2], "the text");
            // The size is in bytes, not characters: at three UTF-8 bytes for a Chinese character,
            // 256 bytes hold 85 of them.
            if (e.text.empty() || e.text.size() > kMaxText)
                throw LineFault{"a text event holds 1 to " + std::to_string(kMaxText) + " bytes"};
            break;
        case EventType::Stick: {
            want(3);
            const float x = FloatOf(line[2], "the stick");
            if (x < -1.0f || x > 1.0f) throw LineFault{"the stick is outside -1 to 1"};
            // The stick's value travels in position.x, as the zoom's does below; ReplayInputLine
            // writes x alone for both.
            e.position = {x, 0.0f};
            break;
        }
        case EventType::Zoom: {
            want(3);
            const float notches = FloatOf(line[2], "the zoom");
            if (notches < -100.0f || notches > 100.0f) throw LineFault{"the zoom is outside -100 to 100"};
            e.position = {notches, 0.0f};
            break;
        }
    }
    return e;
}

// The check is built aside and joins out.checks as the last step. `before` points into the last
// element of that vector, and an earlier push_back could move it away.
void ReadCheck(const json& line, long frame, Replay& out) {
    if (line.size() != 5 && line.size() != 6)
        throw LineFault{"a \"check\" line has 5 or 6 items, not " + std::to_string(line.size())};
    ReplayCheck c;
    c.frame = frame;
    // Frames must strictly rise, so a second check of the same frame is refused too. The
    // differences below are taken from the last check read, which has to be the one the writer
    // compared with.
    if (!out.checks.empty() && frame <= out.checks.back().frame)
        throw LineFault{"the check of frame " + std::to_string(frame) + " comes after the one of frame " +
                        std::to_string(out.checks.back().frame)};
    const std::string& state = StringOf(line[2], "the state");
    if (state.size() != 16 || !ParseHex(state, 0, 16, c.state))
        throw LineFault{"the state is not 16 hex digits"};
    if (!line[3].is_number_integer() || line[3].get<long long>() < std::numeric_limits<int>::min() ||
        line[3].get<long long>() > std::numeric_limits<int>::max())
        throw LineFault{"the level score is not a 32-bit whole number"};
    c.levelScore = line[3].get<int>();
    const std::string& bodies = StringOf(line[4], "the bodies");
    const std::vector<std::uint32_t>* before = out.checks.empty() ? nullptr : &out.checks.back().bodies;
    // Each pass reads one run or one written body. After a check of three bodies, "=2;0000001a"
    // copies bodies 0 and 1, moves `i` to 3, then reads body 2 as 26 and ends at 11.
    for (size_t i = 0; i < bodies.size();) {
        if (c.bodies.size() >= kMaxBodies)
            throw LineFault{"more than " + std::to_string(kMaxBodies) + " bodies"};
        if (bodies[i] == '=') {
            const size_t end = bodies.find(';', i);
            const std::string count = bodies.substr(i + 1, end == std::string::npos ? 0 : end - i - 1);
            // At most five digits, and digits alone, get through to std::stoul. It would otherwise
            // throw a standard exception that ParseReplay does not catch.
            if (end == std::string::npos || count.empty() || count.size() > 5 ||
                count.find_first_not_of("0123456789") != std::string::npos)
                throw LineFault{"a run of unchanged bodies is not \"=<count>;\""};
            const size_t n = std::stoul(count);
            // A run copies from the same places in the check before, so it needs that many bodies
            // there; in the first check no run is possible. As the check before is within
            // kMaxBodies, a run cannot carry this one past the cap.
            if (!before || c.bodies.size() + n > before->size())
                throw LineFault{"a run of unchanged bodies reaches past the check before"};
            c.bodies.insert(c.bodies.end(), before->begin() + static_cast<long>(c.bodies.size()),
                            before->begin() + static_cast<long>(c.bodies.size() + n));
            i = end + 1;
            continue;
        }
        std::uint64_t v = 0;
        // The length is tested first, since ParseHex would read past the end of a short text.
        if (i + 8 > bodies.size() || !ParseHex(bodies, i, 8, v))
            throw LineFault{"a body is not 8 hex digits"};
        c.bodies.push_back(static_cast<std::uint32_t>(v));
        i += 8;
    }
    // Starts from the records of the check before and overwrites the ones this line names:
    // {"a":1,"b":2} followed by {"b":3} gives {"a":1,"b":3}. A line can change or add a record but
    // not remove one.
    c.records = out.checks.empty() ? json::object() : out.checks.back().records;
    if (line.size() == 6) {
        if (!line[5].is_object()) throw LineFault{"the records are not an object"};
        for (const auto& [name, record] : line[5].items())
            c.records[name] = record;
    }
    out.checks.push_back(std::move(c));
}

void ReadLine(const json& line, Replay& out) {
    if (!line.is_array() || line.size() < 2) throw LineFault{"the line is not [frame, kind, ...]"};
    const long frame = FrameOf(line[0], "the frame");
    const std::string& kind = StringOf(line[1], "the kind");
    // Frames count from 0, so a line of frame 41 means at least 42 frames. This stands as the
    // length of a run that has no end line.
    out.frames = std::max(out.frames, frame + 1);
    if (kind == "dt") {
        if (line.size() != 3) throw LineFault{"a \"dt\" line has 3 items"};
        const float dt = FloatOf(line[2], "the time step");
        if (dt < 0.0f) throw LineFault{"the time step is negative"};
        // Like checks, time steps must come in strictly rising frames; they are not sorted
        // afterwards.
        if (!out.steps.empty() && frame <= out.steps.back().frame)
            throw LineFault{"the time step of frame " + std::to_string(frame) + " comes after frame " +
                            std::to_string(out.steps.back().frame) + "'s"};
        out.steps.push_back({frame, dt});
    } else if (kind == "check") {
        ReadCheck(line, frame, out);
    } else if (kind == "end") {
        if (line.size() != 3) throw LineFault{"an \"end\" line has 3 items"};
        out.summary = StringOf(line[2], "the summary");
        // The first item of an end line is a count of frames, not the index of one, so it is taken
        // without adding 1. It replaces the number gathered from the lines, even a larger one.
        out.frames = frame;
        out.ended = true;
    } else {
        // Input lines may come in any order of phases, since ParseReplay sorts them at the end. A
        // kind that is no event is refused in ReadEvent.
        out.inputs.push_back({frame, ReadEvent(line, kind)});
    }
}

}  // namespace

const std::vector<std::string>& ReplaySaveNames() {
    static const std::vector<std::string> kNames{GameManager::kPlayerFile, GameManager::kSettingFile,
                                                 GameManager::kPrizePoolFile};
    return kNames;
}

std::string ContentDigest(const std::filesystem::path& assetsRoot) {
    namespace fs = std::filesystem;
    // The names are gathered and sorted before anything is hashed, because a directory walk has no
    // fixed order. generic_string gives forward slashes on each platform, so the same content has
    // the same digest on Windows and Linux.
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(assetsRoot, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec))
            names.push_back(it->path().lexically_relative(assetsRoot).generic_string());
    std::sort(names.begin(), names.end());
    std::uint64_t h = 1469598103934665603ull;
    // Folds one part into `h`. The bytes are read as unsigned char, because a negative char would
    // be sign-extended and flip the upper bits of `h`. The length is fed in lowest byte first by
    // shifting, so the machine's byte order plays no part.
    auto mix = [&h](const std::string& bytes) {
        for (unsigned char c : bytes)
            h = (h ^ c) * 1099511628211ull;
        // The length ends each part, so that no two lists of names and files run together alike.
        for (int i = 0; i < 8; ++i)
            h = (h ^ ((static_cast<std::uint64_t>(bytes.size()) >> (8 * i)) & 0xff)) * 1099511628211ull;
    };
    for (const std::string& name : names) {
        mix(name);
        // A file that cannot be read counts as an empty one.
        mix(engine::Files::ReadFile(assetsRoot / name).value_or(std::string()));
    }
    return Hex64(h);
}

// A value outside the table, such as Key::Count, gives "". No key has that name, so a line written
// with it would be refused on reading.
const char* KeyName(engine::Key key) {
    const auto i = static_cast<size_t>(key);
    return i < std::size(kKeyNames) ? kKeyNames[i] : "";
}

// The index in kKeyNames is the key's value, so the table must keep the order of engine::Key. The
// static_assert checks the number of names and would not notice two that are swapped.
std::optional<engine::Key> KeyFromName(const std::string& name) {
    for (size_t i = 0; i < std::size(kKeyNames); ++i)
        if (name == kKeyNames[i]) return static_cast<engine::Key>(i);
    return std::nullopt;
}

// `out` is reset first, and after a false return it holds whatever was read before the fault.
bool ParseReplay(const std::string& text, Replay& out, std::string& error) {
    out = Replay{};
    size_t at = 0;
    int lineNumber = 0;
    bool header = false;
    while (at < text.size()) {
        const size_t nl = text.find('\n', at);
        // The last line alone can lack its line break. If it was cut within its content, the
        // closing bracket is missing and it does not parse; if just the break was lost, it parses
        // and is kept.
        const bool cut = nl == std::string::npos;
        const std::string line = text.substr(at, cut ? std::string::npos : nl - at);
        at = cut ? text.size() : nl + 1;
        ++lineNumber;
        json j;
        std::string why;
        if (!engine::Files::ParseJson(line, j, &why)) {
            // The line a dying run was writing: the lines before it stand.
            if (cut && header) break;
            error = "line " + std::to_string(lineNumber) + ": " + why;
            return false;
        }
        // Comes after the parsing, so a cut fragment behind the end line has already been dropped
        // above, while a whole line there is a fault.
        if (out.ended) {
            error = "line " + std::to_string(lineNumber) + ": a line after the end";
            return false;
        }
        try {
            if (!header)
                ReadHeader(j, out);
            else
                ReadLine(j, out);
        } catch (const LineFault& f) {
            error = "line " + std::to_string(lineNumber) + ": " + f.what;
            return false;
        } catch (const json::exception& e) {
            error = "line " + std::to_string(lineNumber) + ": " + e.what();
            return false;
        }
        // Set once ReadHeader has got through. Until then a cut line is an error, because nothing
        // before it could stand.
        header = true;
    }
    if (!header) {
        error = "the file is empty";
        return false;
    }
    // Events of one phase must keep the order of their lines, or a press and its release in the
    // same phase could change places; std::sort would not promise that.
    std::stable_sort(out.inputs.begin(), out.inputs.end(),
                     [](const Replay::Input& a, const Replay::Input& b) { return a.phase < b.phase; });
    return true;
}

bool LoadReplay(const std::filesystem::path& path, Replay& out, std::string& error) {
    std::string why;
    // The size cap is handed to the read itself, so an oversized file is not parsed at all.
    const auto text = engine::Files::ReadFile(path, &why, nullptr, Replay::kMaxBytes);
    if (!text) {
        error = why;
        return false;
    }
    if (!ParseReplay(*text, out, why)) {
        error = path.string() + ": " + why;
        return false;
    }
    return true;
}

std::string ReplayHeaderLine(const Replay& header) {
    json saves = json::object();
    for (const auto& [name, bytes] : header.saves)
        saves[name] = bytes;
    const json j = {{"replay", Replay::kFormat},
                    {"version", header.version},
                    {"content", header.content},
                    {"seed", header.seed},
                    {"language", LanguageJson(header.language.commandLine)},
                    {"locale", LanguageJson(header.language.locale)},
                    {"saves", saves}};
    // Save files from another machine may hold any bytes: those that are not UTF-8 are written escaped
    // rather than throwing.
    return j.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

// The number of items added for a kind must match what ReadEvent wants for it: two for a pointer
// event, one for a key, text, stick or zoom, none for cancel and close.
std::string ReplayInputLine(long phase, const Event& e) {
    const char* kind = "";
    for (const auto& [t, name] : kEventNames)
        if (t == e.type) kind = name;
    json j = json::array({phase, kind});
    switch (e.type) {
        case EventType::Down:
        case EventType::Move:
        case EventType::Up:
            j.push_back(e.position.x);
            j.push_back(e.position.y);
            break;
        case EventType::KeyDown:
        case EventType::KeyUp:
            j.push_back(KeyName(e.key));
            break;
        case EventType::Text:
            j.push_back(e.text);
            break;
        case EventType::Stick:
        case EventType::Zoom:
            j.push_back(e.position.x);
            break;
        case EventType::Cancel:
        case EventType::Close:
            break;
    }
    return j.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

// The float is widened to a double and printed with enough digits to read back as the same value:
// 0.1f is written as 0.10000000149011612. The replay thus steps by exactly the recorded time,
// without which its state would drift from the checks.
std::string ReplayStepLine(long frame, float dt) {
    return json::array({frame, "dt", dt}).dump() + "\n";
}

// `previous` must be the check last written to the same file, as ReadCheck resolves runs against
// the last one it read. Records are left out when empty, which is why a check line has 5 or 6
// items.
std::string ReplayCheckLine(const ReplayCheck& check, const ReplayCheck* previous) {
    json j = json::array({check.frame, "check", Hex64(check.state), check.levelScore,
                          BodiesText(check.bodies, previous ? &previous->bodies : nullptr)});
    if (check.records.is_object() && !check.records.empty()) j.push_back(check.records);
    return j.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
}

// `frames` is the number of frames played: after frames 0 to 41 it is 42.
std::string ReplayEndLine(long frames, const std::string& summary) {
    return json::array({frames, "end", summary}).dump() + "\n";
}

}  // namespace stompwalk
