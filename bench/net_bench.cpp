// Rates are per second of wall time. Networking benchmarks against the loopback peers (node must be on PATH, the peers' npm packages
// installed by scripts/setup.sh):
//   socket round trips (emit with acknowledgement) and events a second of our client and of the
//   reference node client in the same run, at three payload sizes, the main thread's CPU time per delivered event, REST requests through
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

// Socket throughput, our client beside the reference node client in the same run, at 16 B, 4 KB
// and 64 KB payloads (one text argument of that many bytes): ack round trips one after another,
// and events a second (a run of emits, then one acknowledged emit once the server has them all).
// Each reports "per_second", the figure to compare.
constexpr int kNodeRoundTrips = 2000;
constexpr int kEventsPerRun = 500;

void SocketPayloadSizes(benchmark::internal::Benchmark* b) { b->Arg(16)->Arg(4096)->Arg(65536); }

void BM_SocketAckRoundTrip(benchmark::State& state) {
    SocketRig rig;
    if (!rig.socket->connected()) {
        state.SkipWithError("no connection to the local socket.io server");
        return;
    }
    nlohmann::json payload = nlohmann::json::array({std::string(static_cast<std::size_t>(state.range(0)), 'x')});
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        bool acked = false;
        rig.socket->Emit("ack", payload, [&](const nlohmann::json&) { acked = true; });
        rig.StepUntil([&] { return acked; });
    }
    std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    state.SetItemsProcessed(state.iterations());
    state.counters["per_second"] = static_cast<double>(state.iterations()) / spent.count();
}
BENCHMARK(BM_SocketAckRoundTrip)->Apply(SocketPayloadSizes)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_SocketEvents(benchmark::State& state) {
    SocketRig rig;
    if (!rig.socket->connected()) {
        state.SkipWithError("no connection to the local socket.io server");
        return;
    }
    nlohmann::json payload = nlohmann::json::array({std::string(static_cast<std::size_t>(state.range(0)), 'x')});
    std::int64_t sent = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        for (int i = 0; i < kEventsPerRun; ++i) rig.socket->Emit("sink", payload);
        nlohmann::json received;
        rig.socket->Emit("sink-done", nlohmann::json::array(), [&](const nlohmann::json& args) { received = args; });
        rig.StepUntil([&] { return !received.is_null(); });
        if (received != nlohmann::json::array({kEventsPerRun})) {
            state.SkipWithError(("the server got " + received.dump() + " events").c_str());
            return;
        }
        sent += kEventsPerRun;
    }
    std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    state.SetItemsProcessed(sent);
    state.counters["per_second"] = static_cast<double>(sent) / spent.count();
}
BENCHMARK(BM_SocketEvents)->Apply(SocketPayloadSizes)->UseRealTime()->Unit(benchmark::kMillisecond);

// The reference node client doing the same, in this run.
void NodeClient(benchmark::State& state, const std::string& mode, int count) {
    double rate = 0;
    for (auto _ : state) {
        auto client = PeerProcess::Node("socketio_bench_client.js",
                                        {SocketServer().Url("/"), mode, std::to_string(count), std::to_string(state.range(0))}, "RATE ");
        rate = std::stod(client.readyLine().substr(5));
    }
    state.counters["per_second"] = rate;
}
void BM_SocketAckRoundTripNodeClient(benchmark::State& state) { NodeClient(state, "ack", kNodeRoundTrips); }
BENCHMARK(BM_SocketAckRoundTripNodeClient)->Apply(SocketPayloadSizes)->Iterations(1)->Unit(benchmark::kMillisecond);
void BM_SocketEventsNodeClient(benchmark::State& state) { NodeClient(state, "events", kEventsPerRun * 4); }
BENCHMARK(BM_SocketEventsNodeClient)->Apply(SocketPayloadSizes)->Iterations(1)->Unit(benchmark::kMillisecond);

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
