// Every designer file the game reads at start is checked before the first frame: a malformed one
// is refused with its file and field and exit 1, by `play` and by the demos that load the same
// files, headless and in a window. Each case is an asset folder of its own (ZEPHYRCRAFT_ASSETS)
// holding the one broken file, found before the shipped one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/process_runner.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

namespace fs = std::filesystem;

using testsupport::ProcessRunner;

std::string Shipped(const std::string& file) {
    std::ifstream in(fs::path(ZC_SOURCE_DIR) / "assets" / file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The shipped file with its first `from` replaced by `to`.
std::string Edited(const std::string& file, const std::string& from, const std::string& to) {
    std::string text = Shipped(file);
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << file << " has no " << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

struct Broken {
    const char* what;
    std::string file;  // under the asset folder
    std::string text;
    std::string says;  // after "<folder>/<file>: "
};

class DesignerFiles : public ::testing::Test {
protected:
    testsupport::TempDir dir{"zc_designer"};
    fs::path assets = dir / "assets";

    void Put(const Broken& c) {
        fs::remove_all(assets);
        fs::create_directories(assets / "screens");
        std::ofstream(assets / c.file, std::ios::binary) << c.text;
    }
    ProcessRunner::Result Run(std::vector<std::string> args, bool windowed = false) {
        args.insert(args.begin(), ZC_APP_BINARY);
        if (windowed) args.insert(args.begin(), {"xvfb-run", "-a", "-s", "-screen 0 1080x1920x24"});
        // The GL driver under Xvfb leaks at exit, which is not ours to fix.
        return ProcessRunner::Run(args, {"ZEPHYRCRAFT_ASSETS=" + assets.string(), "ASAN_OPTIONS=detect_leaks=0"});
    }
    // The refusal: exit 1 and one line "<command>: <file>: <field>: <why>".
    void ExpectRefused(const ProcessRunner::Result& r, const std::string& command, const Broken& c) {
        EXPECT_EQ(r.exitCode, 1) << c.what << "\n" << r.out;
        const std::string line = command + ": " + (assets / c.file).string() + ": " + c.says;
        EXPECT_NE(r.out.find(line), std::string::npos) << c.what << ": no \"" << line << "\" in\n" << r.out;
    }
};

std::vector<Broken> BrokenFiles() {
    const std::string hugeTag = Edited("GameSettings.json", "\"desktop\"", "\"" + std::string(3 * 1024 * 1024, 'd') + "\"");
    return {
        {"a syntax error", "Gameplay.json", "{\n  \"gearMilestones\": [350, 700\n  \"jetpackMilestones\": []\n}\n",
         "line 3, column 21: syntax error while parsing array"},
        {"a list as a number", "Gameplay.json", Edited("Gameplay.json", "\"gearMilestones\": [", "\"gearMilestones\": 5, \"x\": ["),
         "gearMilestones: not a list"},
        {"a required object missing", "Gameplay.json", Edited("Gameplay.json", "\"ramp\":", "\"rampe\":"), "ramp: missing"},
        {"an anchor as a number", "screens/MainMenu.json", Edited("screens/MainMenu.json", "\"anchor\": \"TopLeft\"", "\"anchor\": 5"),
         "widgets[1].anchor: not a text (widget \"CoinPill\")"},
        {"a screen file naming another screen", "screens/NoAdPopup.json",
         Edited("screens/NoAdPopup.json", "\"screen\": \"NoAdPopup\"", "\"screen\": \"ExitPopup\""),
         "screen: \"ExitPopup\" is another screen's name"},
        {"a widget the view needs missing", "screens/Hud.json", Edited("screens/Hud.json", "\"name\": \"Arrow\"", "\"name\": \"Arrows\""),
         "widgets: no widget \"Arrow\""},
        {"an unknown colour", "screens/Settings.json", Edited("screens/Settings.json", "\"color\": \"", "\"color\": \"Mauve"),
         "widgets[0].color: names no colour of the interface's palette: \"MauveDim\" (widget \"Dim\")"},
        {"a picture that is not among the icons", "screens/MainMenu.json",
         Edited("screens/MainMenu.json", "\"sprite\": \"coin\"", "\"sprite\": \"coins\""),
         "widgets[2].sprite: names no picture among the icons: \"coins\" (widget \"CoinIcon\")"},
        {"the ad key missing", "GameSettings.json", Edited("GameSettings.json", "\"adAppKey\"", "\"adKey\""),
         "adAppKey: missing or not a text"},
        {"a store address that is no web page", "GameSettings.json",
         Edited("GameSettings.json", "\"https://zephyrcraft.example/store", "\"file:///store"), "storeUrl: not an http or https address"},
        // Bounds: a text past its bound, then a file past its own, refused before it is read (a
        // 10 MB tag once took 14 s and 4.5 GB; 100 MB was killed for memory).
        {"a 200 KB version tag", "GameSettings.json",
         Edited("GameSettings.json", "\"desktop\"", "\"" + std::string(200 * 1024, 'd') + "\""),
         "versionTag: a text of 204800 bytes, more than the 4096"},
        {"a 3 MB version tag", "GameSettings.json", hugeTag,
         "the file is " + std::to_string(hugeTag.size()) + " bytes, more than the 1048576 a text resource may hold"},
    };
}

TEST_F(DesignerFiles, PlayHeadlessRefusesEachMalformedFileNamingTheFileAndTheField) {
    for (const Broken& c : BrokenFiles()) {
        Put(c);
        ExpectRefused(Run({"play", "--headless", "--frames", "1", "--save", (dir / "save.db").string()}), "play", c);
    }
    // The shipped files in the same overlay play.
    fs::remove_all(assets);
    fs::create_directories(assets);
    std::ofstream(assets / "GameSettings.json", std::ios::binary) << Shipped("GameSettings.json");
    const ProcessRunner::Result good = Run({"play", "--headless", "--frames", "1", "--save", (dir / "save.db").string()});
    EXPECT_EQ(good.exitCode, 0) << good.out;
}

// The demos that build the game scene, or read the ad key, refuse the same files the same way.
TEST_F(DesignerFiles, TheDemosThatLoadTheSameFilesRefuseThemToo) {
    const std::vector<Broken> broken = BrokenFiles();
    const Broken& layout = broken[3];
    const Broken& settings = broken[8];
    const struct {
        std::vector<std::string> args;
        const char* command;
        const Broken& file;
    } cases[] = {
        {{"demo", "screens", "--headless"}, "demo screens", layout},
        {{"demo", "run", "--headless"}, "demo run", broken[2]},
        {{"demo", "run", "--headless"}, "demo run", settings},
        {{"demo", "ads", "--headless"}, "demo ads", settings},
    };
    for (const auto& c : cases) {
        Put(c.file);
        ExpectRefused(Run(c.args), c.command, c.file);
    }
}

// In a window the refusal comes before the window opens: no black window, exit 1.
TEST_F(DesignerFiles, PlayInAWindowRefusesAMalformedFileBeforeItsFirstFrame) {
    if (ProcessRunner::FindOnPath("xvfb-run").empty()) GTEST_SKIP() << "xvfb-run is not installed";
    const Broken c = BrokenFiles()[3];
    Put(c);
    const ProcessRunner::Result r = Run({"play", "--frames", "100", "--save", (dir / "save.db").string()}, true);
    ExpectRefused(r, "play", c);
    EXPECT_EQ(r.out.find("frames"), std::string::npos) << "it played: " << r.out;
}

}  // namespace
