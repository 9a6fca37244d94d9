// `zephyrcraft demo net`: a status panel of the networking client at work. A REST call through
// the queue (its progress, then its status and answer), socket events sent and received, and a
// picture loaded from the web. --server names the peers to use; --local starts the loopback test
// peers (node, from the source tree's tests/peers) and stops them afterwards.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <thread>
#include <string>
#include <vector>

#include "app/zephyrcraft/commands.hpp"
#include "app/zephyrcraft/demo_support.hpp"
#include "engine/core/main_thread_queue.hpp"
#include "engine/core/resources.hpp"
#include "engine/core/screen.hpp"
#include "engine/core/utf8.hpp"
#include "engine/core/world.hpp"
#include "engine/net/json_text.hpp"
#include "engine/net/socket_io_client.hpp"
#include "engine/render/renderer3d.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/ui_system.hpp"
#include "lumenfox/net/rest_util.hpp"
#include "lumenfox/net/web_image_loader.hpp"

// Registers the `net` subcommand, whose callback runs the demo and stores its result in
// ExitCode(). RunNetDemo settles the three addresses, builds the panel in a world, starts the REST
// call, the socket and the picture download, and then steps the world until time runs out or a
// quit is requested. Answers come back through callbacks that update local flags and counters and
// write to the panel through Set, while the loop polls progress, sends echoes and looks for the
// finished picture. Those callbacks hold references to locals, so the clients are torn down before
// the locals go. The local peers, when started, outlive both the clients and the world.
extern char** environ;

namespace zephyrcraft_app {

namespace {

// Filled by CLI11 through references to the fields. An empty string means the option was not
// given; --local replaces all three addresses, whatever was passed for them.
struct NetDemoOptions {
    std::string server;
    std::string socket;
    std::string image;
    bool local = false;
    bool headless = false;
    double seconds = 6.0;
    std::string screenshot;
    std::string size;
};

// Flushes each line, so that output read through a pipe or file shows events as they happen.
void Say(const std::string& line) { std::cout << "demo net: " << line << '\n' << std::flush; }

// The most of an answer the panel shows: a few of its lines.
constexpr std::size_t kShownAnswer = 240;

// An answer as the panel shows it: whole up to kShownAnswer bytes (a longer one is cut at a
// character's start and says how much is left out), with a space after each comma outside the
// strings, so that a JSON answer wraps there instead of running off the panel's edge.
std::string ShownAnswer(const std::string& text) {
    const std::size_t end = engine::Utf8::CutAt(text, kShownAnswer);
    std::string shown;
    // The two flags follow JSON string rules: in `{"a":"x,y","b":1}` only the comma after `"x,y"`
    // gets a space. After a backslash the next character is taken as it is, so an escaped quote
    // does not end the string and a comma behind it stays untouched.
    bool inString = false, escaped = false;
    for (std::size_t i = 0; i < end; ++i) {
        const char c = text[i];
        shown += c;
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == ',') {
            shown += ' ';
        }
    }
    // The count is taken from the original text, not from `shown`, which has grown by the added
    // spaces: a 300-byte ASCII answer ends in "... (60 bytes more)".
    if (end < text.size()) shown += "... (" + std::to_string(text.size() - end) + " bytes more)";
    return shown;
}

// A loopback peer started for the demo: `node <script> 0`, ready once it printed its port.
class LocalPeer {
public:
    // Blocks until the child has printed a whole line, closed its output or stayed silent too
    // long. A failed start is not thrown but leaves port() at 0, which the caller has to check.
    LocalPeer(const std::filesystem::path& script, std::vector<std::string> extra) {
        std::vector<std::string> args{"node", script.string(), "0"};
        args.insert(args.end(), extra.begin(), extra.end());
        // These pointers lead into the strings held by `args`, so `args` must be complete before
        // this loop and stay unchanged until the spawn. The closing null is how posix_spawnp finds
        // the end of the list.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int fds[2];
        // Close-on-exec: the server gets the write end only as its stdout, and no later child inherits either end.
        if (pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The duplicate made as descriptor 1 does not inherit close-on-exec, so it survives into
        // node while the original pipe ends close by themselves.
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        bool started = posix_spawnp(&pid_, "node", &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        // The parent has to drop its own write end: while it stayed open, a child that died early
        // would never give end of file, and the loop below would sit out its whole timeout.
        close(fds[1]);
        std::string line;
        pollfd p{fds[0], POLLIN, 0};
        // The line may arrive in pieces, so reading goes on until a newline is in. The 10000 ms
        // limit applies to each wait for more output; a timeout, a poll error or end of file ends
        // the loop with whatever was read.
        while (started && line.find('\n') == std::string::npos && poll(&p, 1, 10000) > 0) {
            char buffer[128];
            ssize_t n = read(fds[0], buffer, sizeof buffer);
            if (n <= 0) break;
            line.append(buffer, static_cast<std::size_t>(n));
        }
        close(fds[0]);
        // After a failed spawn the value of pid_ is unspecified, so it is reset to keep the
        // destructor from signalling an unrelated process.
        if (!started) pid_ = -1;
        // "PORT 41873\n" gives 41873: the prefix is five characters long and stoi stops at the
        // newline. A line without the prefix leaves port_ at 0.
        if (line.rfind("PORT ", 0) == 0) port_ = std::stoi(line.substr(5));
    }
    ~LocalPeer() {
        // The guard matters because kill with -1 would signal every process the user may signal.
        // The wait after SIGTERM reaps the child, so no zombie remains, and it blocks until node
        // has exited.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    // A copy would stop and reap the same process a second time. std::optional::emplace builds the
    // peer in place, so neither copying nor moving is needed.
    LocalPeer(const LocalPeer&) = delete;
    LocalPeer& operator=(const LocalPeer&) = delete;
    int port() const { return port_; }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

// Looks beside each assets folder: /src/assets leads to /src/tests/peers. A folder counts only if
// it has node_modules, so peers whose packages are not installed are passed over; an empty path
// means none was found.
std::filesystem::path PeersFolder() {
    for (const auto& assets : engine::Resources::SearchPaths()) {
        auto peers = assets.parent_path() / "tests" / "peers";
        if (std::filesystem::exists(peers / "node_modules")) return peers;
    }
    return {};
}

// Adds no behaviour of its own; RunNetDemo needs a component to hand to RestUtil::Initialize.
class QueueHost : public engine::Component {};

// The panel: one text line per topic, and the downloaded picture beside them.
struct Panel {
    // These pointers are borrowed from objects that BuildPanel creates in the world, so a Panel
    // must not be used after that world is gone.
    engine::Text* rest = nullptr;
    engine::Text* socketState = nullptr;
    engine::Text* sent = nullptr;
    engine::Text* received = nullptr;
    engine::Text* image = nullptr;
    engine::RawImage* picture = nullptr;
    Lumenfox::Utils::WebImageLoader* loader = nullptr;
};

// A text whose box's top is y below the panel's top, its lines from the top of a box that
// holds lines of them.
engine::Text& Line(engine::World& world, engine::GameObject& parent, const std::string& text, float y, int size,
                   engine::Color color, int lines = 2) {
    auto& object = world.CreateGameObject("Line", &parent, std::make_unique<engine::RectTransform>());
    auto& rect = static_cast<engine::RectTransform&>(object.transform());
    // Both anchors lie on the parent's top edge and span its width, so the -80 in sizeDelta leaves
    // 40 units free on each side. The height allows 1.25 times the font size per line: 9 lines of
    // size 44 take 495 units.
    rect.anchorMin({0.0f, 1.0f});
    rect.anchorMax({1.0f, 1.0f});
    rect.pivot({0.5f, 1.0f});
    rect.sizeDelta({-80.0f, static_cast<float>(size * lines) * 1.25f});
    rect.anchoredPosition({0.0f, y});
    auto& label = object.AddComponent<engine::Text>();
    label.text(text);
    label.fontSize(size);
    label.alignment(engine::TextAnchor::UpperLeft);
    label.color(color);
    label.raycastTarget(false);
    return label;
}

// The vertical offsets are chosen by hand to fit the heights Line computes: the REST text starts
// at -220 and is 495 high, so it ends at -715, just above the socket line at -740. A changed font
// size or line count means moving the lines below it.
Panel BuildPanel(engine::World& world) {
    AddMainCamera(world, {0.10f, 0.14f, 0.22f, 1.0f});
    auto& root = world.CreateGameObject("UI", nullptr, std::make_unique<engine::RectTransform>());
    root.AddComponent<engine::Canvas>();
    auto white = engine::Color::White();
    engine::Color soft{0.75f, 0.85f, 1.0f, 1.0f};
    Panel panel;
    Line(world, root, "Network demo", -60.0f, 84, {1.0f, 0.8f, 0.3f, 1.0f}, 1);
    // The answer wraps over as many lines as kShownAnswer bytes take.
    panel.rest = &Line(world, root, "REST: waiting", -220.0f, 44, white, 9);
    panel.socketState = &Line(world, root, "Socket: connecting", -740.0f, 44, white);
    panel.sent = &Line(world, root, "Sent: nothing yet", -870.0f, 40, soft, 1);
    panel.received = &Line(world, root, "Received: nothing yet", -940.0f, 40, soft, 1);
    panel.image = &Line(world, root, "Image: loading", -1030.0f, 44, white);
    auto& pictureObject = world.CreateGameObject("Picture", &root, std::make_unique<engine::RectTransform>());
    auto& rect = static_cast<engine::RectTransform&>(pictureObject.transform());
    rect.sizeDelta({480.0f, 360.0f});
    rect.anchoredPosition({0.0f, -520.0f});
    panel.picture = &pictureObject.AddComponent<engine::RawImage>();
    // A dark placeholder colour, which the main loop replaces with white once the picture has
    // loaded.
    panel.picture->color({0.2f, 0.25f, 0.35f, 1.0f});
    panel.loader = &pictureObject.AddComponent<Lumenfox::Utils::WebImageLoader>();
    return panel;
}

// The loop calls this every frame with mostly the same text, so the early return is what keeps the
// printed output to one line per change.
void Set(engine::Text* line, const std::string& text, bool headless) {
    if (line->text() == text) return;
    line->text(text);
    if (headless) Say(text);
}

// Returns 1 for bad options, peers that did not start or a window that did not open. After a full
// run, 0 means the REST call finished, with an answer or an error, and that a requested screenshot
// was reported as written.
int RunNetDemo(const NetDemoOptions& options) {
    engine::Window::Settings settings;
    if (!ReadSizeOption("net", options.size, settings)) return 1;
    // Declared before the world and the clients so that they are destroyed after them; the early
    // returns below also stop whichever peer has already started.
    std::optional<LocalPeer> http, sockets;
    std::string server = options.server, socketUrl = options.socket, image = options.image;
    if (options.local) {
        auto peers = PeersFolder();
        if (peers.empty()) {
            std::cerr << "demo net: the local peers are missing (tests/peers/node_modules): run scripts/setup.sh\n";
            return 1;
        }
        http.emplace(peers / "http_server.js", std::vector<std::string>{});
        sockets.emplace(peers / "socketio_server.js", std::vector<std::string>{"1000", "1000"});
        if (!http->port() || !sockets->port()) {
            std::cerr << "demo net: the local peers did not start (is node on PATH?)\n";
            return 1;
        }
        server = "http://127.0.0.1:" + std::to_string(http->port()) + "/slow?ms=1200";
        socketUrl = "http://127.0.0.1:" + std::to_string(sockets->port()) + "/socket.io/";
        image = "http://127.0.0.1:" + std::to_string(http->port()) + "/image/red4x3.png";
    }
    if (server.empty()) {
        std::cerr << "demo net: give --server URL (and --socket URL, --image URL) or --local\n";
        return 1;
    }
    // Comes after the --local block, so the fallback applies only to addresses given by hand.
    if (socketUrl.empty()) socketUrl = server;

    const bool display = ShouldOpenWindow(options.headless);
    engine::World world;
    if (!display) engine::Screen::SetSize(settings.width, settings.height);
    // Stays null without a window; the code below tests it before every use.
    engine::Renderer3D* renderer = nullptr;
    if (display) {
        if (!OpenDemoWindow(world, "net", options.size, settings)) return 1;
        renderer = &world.Extension<engine::Renderer3D>();
    }
    Panel panel = BuildPanel(world);
    auto& ui = world.Extension<engine::UiSystem>();
    if (renderer) renderer->SetInterface(&ui.DrawList(), &ui.Atlas());
    // Despite its name, true makes Set print each changed panel line to stdout, since there is no
    // window to show it.
    const bool quiet = !display;

    auto& host = world.CreateGameObject("Rest").AddComponent<QueueHost>();
    auto rest = Lumenfox::RestUtil::Initialize(host);
    Lumenfox::WebRequestBuilder call;
    call.Url(server);
    auto sentAt = std::chrono::steady_clock::now();
    bool restDone = false;
    // Both callbacks capture locals by reference, some of them declared after `rest`. They stay
    // valid because `rest` is reset explicitly before the function returns.
    rest->Send(
        call,
        [&](engine::DownloadHandler& h) {
            auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sentAt).count();
            Set(panel.rest, "REST: answered in " + std::to_string(ms) + " ms, " + std::to_string(h.data().size()) + " bytes: " +
                                ShownAnswer(h.text()), quiet);
            restDone = true;
        },
        [&](const Lumenfox::RestCallError& e) {
            Set(panel.rest, "REST: failed with " + std::to_string(e.Code) + " " + e.Error, quiet);
            restDone = true;
        });

    std::unique_ptr<engine::SocketIoManager> manager;
    int sentCount = 0, receivedCount = 0;
    try {
        // The handlers change plain counters and panel texts without a lock, so they have to run
        // on the thread that steps the world; that is why the manager is given the poster of the
        // world's main-thread queue.
        manager = std::make_unique<engine::SocketIoManager>(socketUrl, world.Extension<engine::MainThreadQueue>().Poster());
        auto& socket = manager->Socket();
        socket.onConnect = [&](engine::SocketIoSocket& s) { Set(panel.socketState, "Socket: connected as " + s.id(), quiet); };
        socket.onDisconnect = [&](engine::SocketIoSocket&, const std::string& why) { Set(panel.socketState, "Socket: " + why, quiet); };
        socket.onConnectError = [&](engine::SocketIoSocket&, const nlohmann::json& e) {
            Set(panel.socketState, "Socket: cannot connect: " + engine::WriteJson(e, false), quiet);
        };
        socket.On("echo", [&](engine::SocketIoSocket&, const engine::SocketIoPacket&, const nlohmann::json& args) {
            ++receivedCount;
            Set(panel.received, "Received #" + std::to_string(receivedCount) + ": echo " + engine::WriteJson(args, false), quiet);
        });
    } catch (const std::exception& e) {
        // If the constructor threw, `manager` is still null and the loop sends nothing, but the
        // REST call and the picture carry on.
        Set(panel.socketState, std::string("Socket: ") + e.what(), quiet);
    }

    if (!image.empty()) panel.loader->LoadImage(image, true);
    bool screenshotAsked = false;
    if (!options.screenshot.empty()) ClearScreenshot(options.screenshot);
    // Taken after the peers are up and the window is open, so their start does not use up the
    // --seconds time.
    auto start = std::chrono::steady_clock::now();
    auto nextEmit = start + std::chrono::milliseconds(500);
    while (!world.QuitRequested()) {
        auto now = std::chrono::steady_clock::now();
        if (std::chrono::duration<double>(now - start).count() > options.seconds) break;
        // The restDone check keeps a progress line from overwriting the final answer or error. The
        // percentage is cut, not rounded: 0.256 shows as 25%.
        if (auto* request = rest->CurrentRequest(); request && !restDone) {
            Set(panel.rest, "REST: GET in progress, " + std::to_string(static_cast<int>(rest->Progress() * 100)) + "% (" +
                                std::to_string(rest->TransmittedBytes()) + " bytes)", quiet);
        }
        // The first echo goes out half a second in at the earliest, then at most one per second,
        // so the default 6 seconds allow up to six. The next time counts from `now`, so a late
        // connection causes no burst of overdue echoes.
        if (manager && manager->Socket().connected() && now >= nextEmit) {
            ++sentCount;
            manager->Socket().Emit("echo", nlohmann::json::array({"hello", sentCount}));
            Set(panel.sent, "Sent #" + std::to_string(sentCount) + ": echo [\"hello\"," + std::to_string(sentCount) + "]", quiet);
            nextEmit = now + std::chrono::milliseconds(1000);
        }
        if (!panel.loader->Downloading()) {
            if (auto& sprite = panel.loader->sprite()) {
                panel.picture->color(engine::Color::White());
                Set(panel.image, "Image: " + std::to_string(sprite->texture->width()) + " x " +
                                     std::to_string(sprite->texture->height()) + " from " + image, quiet);
            } else if (!image.empty()) {
                Set(panel.image, "Image: not loaded (see the log)", quiet);
            }
        }
        // Waits for the REST result and two echoes, so that the shot shows a filled panel, and
        // asks just once. If the run ends sooner, screenshotAsked stays false and ReportScreenshot
        // is told so.
        if (renderer && !options.screenshot.empty() && !screenshotAsked && restDone && receivedCount >= 2) {
            renderer->RequestScreenshot(options.screenshot);
            screenshotAsked = true;
        }
        world.Step();
        // Without a window this pause sets the pace, at roughly 60 steps a second; otherwise the
        // loop would keep a core busy.
        if (!display) std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    world.Step();  // writes a screenshot asked for in the last frame
    // The clients go first because their callbacks refer to the panel and the counters; then the
    // renderer lets go of the UI's draw list and atlas, before the world that holds both is
    // destroyed.
    manager.reset();
    rest.reset();
    if (renderer) renderer->SetInterface(nullptr, nullptr);
    int result = restDone ? 0 : 1;
    if (!options.screenshot.empty() && !(display ? ReportScreenshot("net", options.screenshot, screenshotAsked)
                                                 : ReportNoDisplay("net")))
        result = 1;
    Say("sent " + std::to_string(sentCount) + " events, received " + std::to_string(receivedCount));
    return result;
}

}  // namespace

// The callback runs later, during parsing in main, so the options live in a shared_ptr: CLI11
// writes into the fields by reference and the lambda's copy of the pointer keeps them alive after
// this function returns.
void AddNetDemoCommand(CLI::App& app) {
    CLI::App* demo = &DemoCommand(app);
    auto* net = demo->add_subcommand("net", "A REST call, socket events and a web picture on a status panel");
    auto options = std::make_shared<NetDemoOptions>();
    net->add_option("--server", options->server, "Address the REST call fetches");
    net->add_option("--socket", options->socket, "socket.io server address (default: the --server address)");
    net->add_option("--image", options->image, "Address of a PNG or JPEG picture to show");
    net->add_flag("--local", options->local, "Start the loopback test peers and use them");
    net->add_flag("--headless", options->headless, "Run without a window even when a display is set; print the panel");
    net->add_option("--seconds", options->seconds, "How long to run (default 6)");
    net->add_option("--screenshot", options->screenshot, "With a display: write the panel to FILE once the answers are in");
    AddSizeOption(*net, options->size);
    net->callback([options] { ExitCode() = RunNetDemo(*options); });
}

}  // namespace zephyrcraft_app
