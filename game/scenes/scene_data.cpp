/*
 * Turns the designer's JSON text into a checked GameplaySceneData and computes the farthest point
 * a run can reach from it. A Reader wraps one JSON object together with its path and hands out
 * child Readers for nested objects and list entries, so a refusal can name the exact field. The
 * first field that breaks a rule throws, so a caller gets a complete structure or none. Sections
 * are read in a fixed order because later checks lean on earlier values, such as the segment
 * count. LongestRun then works from the finished structure and the tuning alone, stepping a flight
 * through time for each launch angle.
 */
#include "game/scenes/scene_data.hpp"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/text_asset.hpp"
#include "game/foundation/constant.hpp"
#include "game/foundation/designer_json.hpp"
#include "game/player/launch.hpp"

namespace Zephyrcraft {

namespace {

using nlohmann::json;

constexpr const char* kResourceName = "Gameplay";
constexpr const char* kFileName = "Gameplay.json";
// Each segment scatters up to two thousand props and each island is a model: the shipped loop has
// six segments and fourteen islands, and these bounds keep a runaway list from building millions.
constexpr std::size_t kMostSegments = 64;
constexpr std::size_t kMostIslands = 1024;
// Lists whose exact length is checked after they are read (the gears, the jetpacks).
constexpr std::size_t kMostListed = 1024;

// Reads fields of one JSON object, naming the source and the field path in every refusal.
class Reader {
public:
    // Keeps a reference to the JSON value, not a copy, so the parsed tree must outlive each Reader
    // made from it. The source and path strings are owned.
    Reader(const json& value, std::string source, std::string path)
        : value_(value), source_(std::move(source)), path_(std::move(path)) {}

    // The field is relative to this Reader's own path. Being noreturn, it lets callers go straight
    // on to use the value after a check, and lets Pattern end without a return.
    [[noreturn]] void Fail(const std::string& field, const std::string& why) const {
        throw std::invalid_argument(source_ + ": " + Path(field) + ": " + why);
    }
    // Under the path "environment", the field "segments[2]" becomes "environment.segments[2]"; the
    // root has an empty path and adds no leading dot.
    std::string Path(const std::string& field) const { return path_.empty() ? field : path_ + "." + field; }

    const json& Field(const std::string& field) const {
        auto it = value_.find(field);
        if (it == value_.end()) Fail(field, "missing");
        return *it;
    }
    float Number(const std::string& field) const { return NumberOf(Field(field), field); }
    // Takes the value apart from its label so that list entries, which have no key of their own,
    // pass the same checks as named fields.
    float NumberOf(const json& v, const std::string& field) const {
        if (!v.is_number()) Fail(field, "not a number");
        const double d = v.get<double>();
        // Tested as a double, before the narrowing to float. Both -1e7 and 1e7 themselves are
        // accepted.
        if (!std::isfinite(d) || std::fabs(d) > 1e7) Fail(field, "out of range");
        return static_cast<float>(d);
    }
    float Positive(const std::string& field) const {
        const float f = Number(field);
        // The test is on the narrowed float, so a positive number too small for a float, such as
        // 1e-60, has become 0 and is refused too.
        if (!(f > 0.0f)) Fail(field, "must be greater than 0");
        return f;
    }
    int Count(const std::string& field, int most) const {
        const json& v = Field(field);
        // A value written 3.0 is a floating number in JSON and is refused. An unsigned value too
        // large for long long turns negative in the conversion, so the lower bound catches it.
        // Both bounds are tested before the narrowing to int.
        if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > most)
            Fail(field, "not a whole number from 0 to " + std::to_string(most));
        return static_cast<int>(v.get<long long>());
    }
    std::string Text(const std::string& field) const {
        const json& v = Field(field);
        if (!v.is_string() || v.get<std::string>().empty()) Fail(field, "not a text");
        return v.get<std::string>();
    }
    engine::Vector3 Vector(const std::string& field) const {
        const json& v = Field(field);
        if (!v.is_array() || v.size() != 3) Fail(field, "not a list of three numbers");
        return {NumberOf(v[0], field + "[0]"), NumberOf(v[1], field + "[1]"), NumberOf(v[2], field + "[2]")};
    }
    engine::Color Colour(const std::string& field) const {
        const std::string text = Text(field);
        auto hex = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        // The length must be checked before the loop, which indexes up to text[6].
        if (text.size() != 7 || text[0] != '#') Fail(field, "not a colour \"#RRGGBB\"");
        float channel[3];
        for (int i = 0; i < 3; ++i) {
            const int hi = hex(text[1 + 2 * i]), lo = hex(text[2 + 2 * i]);
            if (hi < 0 || lo < 0) Fail(field, "not a colour \"#RRGGBB\"");
            // Two hex digits make one channel from 0 to 1: "#FF8000" gives 255, 128 and 0, so
            // about 1.0, 0.502 and 0.0. Alpha is fixed at 1.
            channel[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        return {channel[0], channel[1], channel[2], 1.0f};
    }
    OutfitPattern Pattern(const std::string& field) const {
        const std::string text = Text(field);
        if (auto pattern = OutfitPatternFromName(text)) return *pattern;
        Fail(field, "\"" + text + "\" is not a pattern (plain, stripes, bands, dots, checks, diagonal, zigzag, stars)");
    }
    // A list of objects (at most `most`), each read by a Reader of its own path.
    template <class F> void Each(const std::string& field, std::size_t most, F&& read) const {
        // Entries are handed over in list order, so callers that append keep the designer's order.
        // The size limit is tested before the first entry is read.
        const json& list = Field(field);
        if (!list.is_array()) Fail(field, "not a list");
        if (list.size() > most) Fail(field, "has " + std::to_string(list.size()) + " entries, more than " + std::to_string(most));
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string item = field + "[" + std::to_string(i) + "]";
            if (!list[i].is_object()) Fail(item, "not an object");
            read(Reader(list[i], source_, Path(item)));
        }
    }
    Reader Object(const std::string& field) const {
        const json& v = Field(field);
        if (!v.is_object()) Fail(field, "not an object");
        // The child refers into the same JSON tree, not to this Reader, so it stays usable after
        // its parent is gone.
        return Reader(v, source_, Path(field));
    }
    // Numbers in strictly rising order; exactly `count` of them when count > 0.
    std::vector<float> Rising(const std::string& field, std::size_t count) const {
        const json& list = Field(field);
        if (!list.is_array()) Fail(field, "not a list");
        if (count > 0 && list.size() != count) Fail(field, "needs " + std::to_string(count) + " entries, has " + std::to_string(list.size()));
        std::vector<float> out;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string item = field + "[" + std::to_string(i) + "]";
            const float f = NumberOf(list[i], item);
            // Compared as floats: 1000000.01 and 1000000.02 round to the same float and are
            // refused as equal. The first entry has nothing before it, so callers check its sign
            // themselves.
            if (!out.empty() && !(f > out.back())) Fail(item, "must be greater than the entry before it");
            out.push_back(f);
        }
        return out;
    }

private:
    const json& value_;
    std::string source_;
    std::string path_;
};

CameraPlacement ReadCamera(const Reader& r) {
    CameraPlacement c;
    c.position = r.Vector("position");
    c.eulerAngles = r.Vector("eulerAngles");
    c.fieldOfView = r.Number("fieldOfView");
    // Both ends, 10 and 120, are accepted.
    if (c.fieldOfView < 10.0f || c.fieldOfView > 120.0f) r.Fail("fieldOfView", "not from 10 to 120 degrees");
    return c;
}

std::vector<GarmentScheme> ReadGarments(const Reader& gears, const std::string& model) {
    std::vector<GarmentScheme> out;
    gears.Each(model, kMostListed, [&](const Reader& r) {
        out.push_back({r.Colour("base"), r.Colour("accent"), r.Pattern("pattern")});
    });
    return out;
}

}  // namespace

GameplaySceneData ReadGameplaySceneData(const std::string& text, const std::string& source) {
    // Owns the tree that the Readers below refer to, so it must live until the last of them is
    // done. The result holds only copies.
    const json root = DesignerJson::Parse(text, source);
    const Reader r(root, source, "");
    GameplaySceneData d;

    d.gearMilestones = r.Rising("gearMilestones", static_cast<std::size_t>(Constant::TOTAL_NUMBER_OF_GEAR));
    d.jetpackMilestones = r.Rising("jetpackMilestones", static_cast<std::size_t>(Constant::TOTAL_NUMBER_OF_JETPACK));
    // The exact count demanded above means there is a first entry to look at, and since the list
    // rises, a positive first entry makes them all positive.
    if (d.gearMilestones.front() <= 0.0f) r.Fail("gearMilestones[0]", "must be greater than 0");
    if (d.jetpackMilestones.front() <= 0.0f) r.Fail("jetpackMilestones[0]", "must be greater than 0");

    const Reader env = r.Object("environment");
    env.Each("segments", kMostSegments, [&](const Reader& s) {
        // The values follow the field order of SegmentData. At these caps one segment holds at
        // most 4 x 400 + 2 x 100 = 1800 props.
        d.segments.push_back({s.Text("name"), s.Positive("length"), s.Count("trees", 400), s.Count("firs", 400),
                              s.Count("rocks", 400), s.Count("daisies", 400), s.Count("clouds", 100),
                              s.Count("highClouds", 100)});
    });
    // The loop keeps four segments on and retires the oldest from the fifth on.
    if (d.segments.size() <= 4) env.Fail("segments", "needs more than four segments");
    // One distance fewer than segments: six segments need five. The size check above must come
    // first, since the subtraction would wrap around on an empty list.
    d.instantiateDistance = env.Rising("instantiateDistance", d.segments.size() - 1);
    d.gameRorationValue = env.Positive("gameRorationValue");
    // A lap's loads must come after the last load of the lap before.
    if (d.gameRorationValue <= d.instantiateDistance.back() - d.instantiateDistance.front())
        env.Fail("gameRorationValue", "must be longer than the span of instantiateDistance");
    env.Each("islands", kMostIslands, [&](const Reader& s) {
        IslandData island{s.Count("segment", 1000), s.Vector("position"), s.Positive("scale")};
        // Segment indices start at 0, so six segments allow 0 to 5. This needs the segments to
        // have been read already.
        if (static_cast<std::size_t>(island.segment) >= d.segments.size()) s.Fail("segment", "names no segment");
        d.islands.push_back(island);
    });

    const Reader ramp = r.Object("ramp");
    d.rampPosition = ramp.Vector("position");
    d.rampSize = ramp.Vector("size");
    if (d.rampSize.x <= 0.0f || d.rampSize.y <= 0.0f || d.rampSize.z <= 0.0f) ramp.Fail("size", "every side must be greater than 0");
    d.characterPosition = ramp.Vector("characterPosition");
    d.startPos = ramp.Vector("startPos");
    d.startMarker = ramp.Vector("startMarker");
    // tan(10 degrees) is about 0.176, so 6 units give 1.06, just over 1, while 5.6 units would
    // give 0.99.
    d.targetZ = ramp.Number("targetZ");
    // The launch needs d * tan(angle) > 1 at the least angle (10 degrees): 6 units ahead at least.
    if (d.targetZ - d.startMarker.z < 6.0f) ramp.Fail("targetZ", "must lie at least 6 units ahead of the start marker");

    const Reader ground = r.Object("ground");
    // The top and the start may be zero or negative; the width, length and spacing may not.
    d.groundTop = ground.Number("top");
    d.groundWidth = ground.Positive("width");
    d.groundStartZ = ground.Number("startZ");
    d.groundLength = ground.Positive("length");
    d.markerSpacing = ground.Positive("markerSpacing");

    const Reader cameras = r.Object("cameras");
    d.menuCamera = ReadCamera(cameras.Object("menu"));
    d.runCamera = ReadCamera(cameras.Object("run"));

    const Reader gears = r.Object("gears");
    d.tShirts = ReadGarments(gears, "tShirt");
    d.hoodies = ReadGarments(gears, "hoodie");
    d.sweaters = ReadGarments(gears, "sweater");
    // Names the first empty list in the order tShirt, hoodie, sweater. The split between the
    // models is otherwise free, and only the total is fixed.
    if (d.tShirts.empty() || d.hoodies.empty() || d.sweaters.empty())
        gears.Fail(d.tShirts.empty() ? "tShirt" : d.hoodies.empty() ? "hoodie" : "sweater", "needs at least one gear");
    if (d.tShirts.size() + d.hoodies.size() + d.sweaters.size() != static_cast<std::size_t>(Constant::TOTAL_NUMBER_OF_GEAR))
        r.Fail("gears", "needs " + std::to_string(Constant::TOTAL_NUMBER_OF_GEAR) + " gears over the three models");
    r.Each("jetpacks", kMostListed, [&](const Reader& j) {
        d.jetpacks.push_back({j.Colour("body"), j.Colour("accent"), j.Colour("flame"), j.Pattern("pattern")});
    });
    if (d.jetpacks.size() != static_cast<std::size_t>(Constant::TOTAL_NUMBER_OF_JETPACK))
        r.Fail("jetpacks", "needs " + std::to_string(Constant::TOTAL_NUMBER_OF_JETPACK) + " jetpacks");
    return d;
}

GameplaySceneData ReadGameplaySceneData() {
    const engine::TextAsset asset = DesignerJson::Load(kResourceName, kFileName);
    return ReadGameplaySceneData(asset.Text(), DesignerJson::Source(asset, kFileName));
}

// Flies one launch per ramp level, each with the full fuel, and keeps the greatest landing z. The
// result starts from 0, which is also what comes back if no angle reaches the target.
float LongestRun(const GameplaySceneData& data, const ReachTuning& tuning) {
    constexpr float kStep = 0.02f, kSlide = 50.0f;
    constexpr int kMost = static_cast<int>(Constant::MAX_NUMBER_OF_UPGRADE);
    const LaunchKind& best = BestLaunchKind();
    const float fuel = Constant::INITIAL_JETPACK_VALUE + static_cast<float>(kMost) * tuning.fuelStep;
    float longest = 0.0f;
    // Every split of the upgrades between the tracks, both at their limit of purchases.
    for (int ramp = 0; ramp <= kMost; ++ramp) {
        const float angle = std::clamp(Constant::MIN_LAUNCH_ANGLE + static_cast<float>(ramp) * tuning.angleStep,
                                       Constant::MIN_LAUNCH_ANGLE, Constant::MAX_LAUNCH_ANGLE);
        // The distance from the start marker to the target, moved on by the best launch's push and
        // by one update for each purchase on both tracks, hence 2 * kMost. It is the same for each
        // angle.
        const float d = data.targetZ + best.push +
                        Constant::TARGATE_POSITION_UPDATE_VALUE_FOR_ANGLE_AND_JETPACK_UPDATE * static_cast<float>(2 * kMost) -
                        data.startMarker.z;
        // Must precede LaunchVelocity, so that no velocity is asked for at an angle that cannot
        // reach the target.
        if (!LaunchReaches(d, angle)) continue;
        const engine::Vector3 launch = LaunchVelocity(d, angle, tuning.gravityY);
        float vy = launch.y, vz = launch.z;
        float y = data.startMarker.y, z = data.startMarker.z, used = 0.0f;
        // Gravity must be negative, as it alone pulls y down to the ground and ends the loop.
        while (y > data.groundTop) {
            // The boost is added whole at each step, not scaled by kStep, so changing the step
            // would change the speed gained. Because of the <=, a step starting with exactly the
            // full fuel used still boosts: 0.1 seconds gives about six boosts, not five.
            if (used <= fuel) {
                vz += best.boost;
                used += kStep;
            }
            // Speed changes before position: at a gravity of -10, vy drops by 0.2 each step and y
            // then moves by the new vy times 0.02.
            vy += tuning.gravityY * kStep;
            y += vy * kStep;
            z += vz * kStep;
        }
        // z is taken after the step that crosses the ground, so it lies at or slightly past the
        // touchdown point for a forward flight.
        longest = std::max(longest, z + kSlide);
    }
    return longest;
}

}  // namespace Zephyrcraft
