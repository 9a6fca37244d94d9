// Rates are per second of wall time. Networking benchmarks against the loopback peers (node must be on PATH, the peers' npm packages
// installed by scripts/setup.sh):
//   socket round trips (emit with acknowledgement) of our client and of the reference node
//   client in the same run, the main thread's CPU time per delivered event, REST requests through
//   the queue (one in flight) and through the transport with parallel requests.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

#include "engine/core/clock.hpp"
#include "engine/core/debug.hpp"
#include "engine/core/main_thread_queue.hpp"
#include "engine/core/world.hpp"
#include "engine/net/socket_io_client.hpp"
#include "engine/net/web_request.hpp"
#include "engine/net/web_transport.hpp"
#include "lumenfox/net/rest_util.hpp"
#include "tests/support/peer_process.hpp"

namespace {

using testsupport::PeerProcess;

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

PeerProcess& SocketServer() {
    static PeerProcess server = PeerProcess::Node("socketio_server.js");
    return server;
}
PeerProcess& HttpServer() {
    static PeerProcess server = PeerProcess::Node("http_server.js");
    return server;
}

// A headless world with a connected socket on the local server.
struct SocketRig {
    engine::World world{std::make_unique<engine::ManualClock>(1.0 / 60.0)};
    std::unique_ptr<engine::SocketIoManager> manager;
    engine::SocketIoSocket* socket = nullptr;

    SocketRig() {
        manager = std::make_unique<engine::SocketIoManager>(SocketServer().Url("/socket.io/"),
                                                            world.Extension<engine::MainThreadQueue>().Poster());
        socket = &manager->Socket();
        StepUntil([&] { return socket->connected(); });
    }
    template <class F>
    void StepUntil(F done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline) world.Step();
    }
};

void BM_SocketAckRoundTrip(benchmark::State& state) {
    SocketRig rig;
    if (!rig.socket->connected()) {
        state.SkipWithError("no connection to the local socket.io server");
        return;
    }
    nlohmann::json payload = nlohmann::json::array({nlohmann::json{{"i", 0}, {"text", "round trip"}}});
    for (auto _ : state) {
        bool acked = false;
        rig.socket->Emit("ack", payload, [&](const nlohmann::json&) { acked = true; });
        rig.StepUntil([&] { return acked; });
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SocketAckRoundTrip)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The reference node client doing the same round trips one after another, in this run.
void BM_SocketAckRoundTripNodeClient(benchmark::State& state) {
    double rate = 0;
    for (auto _ : state) {
        auto client = PeerProcess::Node("socketio_bench_client.js", {SocketServer().Url("/"), "3000"}, "RATE ");
        rate = std::stod(client.readyLine().substr(5));
    }
    state.counters["round_trips_per_second"] = rate;
}
BENCHMARK(BM_SocketAckRoundTripNodeClient)->Iterations(1)->Unit(benchmark::kMillisecond);

// Main-thread CPU per delivered event: the server sends a burst; the frames (paced by a short
// sleep, which costs the main thread nothing) deliver it to a handler.
void BM_SocketDeliveryMainThreadCost(benchmark::State& state) {
    SocketRig rig;
    const int burst = 2000;
    int ticks = 0;
    bool done = false;
    rig.socket->On("tick", [&](engine::SocketIoSocket&, const engine::SocketIoPacket&, const nlohmann::json&) { ++ticks; });
    rig.socket->On("burst-done", [&](engine::SocketIoSocket&, const engine::SocketIoPacket&, const nlohmann::json&) { done = true; });
    double cpu = 0;
    std::int64_t delivered = 0;
    for (auto _ : state) {
        ticks = 0;
        done = false;
        double before = ThreadCpuSeconds();
        rig.socket->Emit("burst", nlohmann::json::array({burst}));
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done && std::chrono::steady_clock::now() < deadline) {
            rig.world.Step();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        cpu += ThreadCpuSeconds() - before;
        delivered += ticks;
    }
    state.SetItemsProcessed(delivered);
    state.counters["main_thread_us_per_event"] = delivered ? cpu * 1e6 / static_cast<double>(delivered) : 0.0;
}
BENCHMARK(BM_SocketDeliveryMainThreadCost)->UseRealTime()->Unit(benchmark::kMillisecond);

class Host : public engine::Component {};

void BM_RestQueueOneInFlight(benchmark::State& state) {
    engine::Debug::SetStderrEnabled(false);
    engine::World world(std::make_unique<engine::ManualClock>(1.0 / 60.0));
    auto& host = world.CreateGameObject("host").AddComponent<Host>();
    auto rest = Lumenfox::RestUtil::Initialize(host);
    std::string url = HttpServer().Url("/ok");
    for (auto _ : state) {
        bool done = false;
        Lumenfox::WebRequestBuilder builder;
        builder.Url(url);
        rest->Send(builder, [&](engine::DownloadHandler&) { done = true; }, [&](const Lumenfox::RestCallError&) { done = true; });
        while (!done) world.Step();
    }
    state.SetItemsProcessed(state.iterations());
    engine::Debug::SetStderrEnabled(true);
}
BENCHMARK(BM_RestQueueOneInFlight)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_TransportParallel(benchmark::State& state) {
    engine::WebTransport transport;
    std::string url = HttpServer().Url("/ok");
    const auto parallel = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::vector<std::shared_ptr<engine::WebRequest>> requests;
        for (int i = 0; i < parallel; ++i) {
            requests.push_back(engine::WebRequest::Get(url));
            requests.back()->Send(transport);
        }
        while (transport.Active() > 0) transport.Wait(std::chrono::milliseconds(5));
    }
    state.SetItemsProcessed(state.iterations() * parallel);
}
BENCHMARK(BM_TransportParallel)->Arg(1)->Arg(16)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
