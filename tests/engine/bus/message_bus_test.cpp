/*
 * Checks how the bus picks the receivers of a post and how it copes when they come and go. A table
 * is chosen by the integer key together with the list of argument types, and it holds both
 * receiver objects and subscribed functions. Either side may die first: a destroyed receiver or
 * dropped handle leaves its table, and a destroyed bus leaves its receivers usable. The last tests
 * change the tables from inside a running post, where the order of the recorded entries is the
 * result.
 */
#include "engine/bus/message_bus.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using engine::MessageBus;
using engine::MessageReceiver;
using engine::Subscription;

// Records every message it hears, in all three families.
struct Recorder : MessageReceiver<>, MessageReceiver<std::string>, MessageReceiver<int, float> {
    void OnMessageReceived(int id) override { heard.push_back(std::to_string(id)); }
    void OnMessageReceived(int id, const std::string& text) override {
        heard.push_back(std::to_string(id) + ":" + text);
    }
    // The float is scaled by ten and cut to an integer to avoid printing decimals: 7 and 2.5
    // become "7,25".
    void OnMessageReceived(int id, const int& a, const float& b) override {
        heard.push_back(std::to_string(id) + ":" + std::to_string(a) + "," + std::to_string(static_cast<int>(b * 10)));
    }
    std::vector<std::string> heard;
};

TEST(MessageBus, EachFamilyAndTypeListIsItsOwnTable) {
    MessageBus bus;
    Recorder r;
    // The recorder has three receiver bases, so each cast names the one, and thereby the table,
    // being registered under key 1.
    bus.AddReceiver(1, static_cast<MessageReceiver<>&>(r));
    bus.AddReceiver(1, static_cast<MessageReceiver<std::string>&>(r));
    bus.AddReceiver(1, static_cast<MessageReceiver<int, float>&>(r));
    std::vector<int> ints;
    // The handle has to be kept: the registration ends when it is destroyed.
    Subscription intSub = bus.Subscribe<int>(1, [&](const int& v) { ints.push_back(v); });

    bus.Raise(1);
    bus.Raise(1, "prompt");  // a literal reaches the text table
    bus.Raise(1, std::string("again"));
    bus.Raise(1, 7, 2.5f);
    // Reaches the int table but not the int and float one, since the whole type list has to match.
    bus.Raise(1, 42);
    bus.Raise(2);       // no receivers under this key
    bus.Raise(1, 3.0);  // a double table has no receivers

    EXPECT_EQ(r.heard, (std::vector<std::string>{"1", "1:prompt", "1:again", "1:7,25"}));
    EXPECT_EQ(ints, std::vector<int>{42});
    EXPECT_EQ(bus.ReceiverCount<>(1), 1u);
    EXPECT_EQ(bus.ReceiverCount<std::string>(1), 1u);
    // This one is the subscribed function; the recorder has no base for a lone int.
    EXPECT_EQ(bus.ReceiverCount<int>(1), 1u);
    EXPECT_EQ((bus.ReceiverCount<int, float>(1)), 1u);
    EXPECT_EQ(bus.ReceiverCount<double>(1), 0u);
}

// Adding the same receiver twice under key 5 still gives one call per post, and one removal undoes
// both. Its registration under key 6 is separate and survives.
TEST(MessageBus, ReceiversRegisterOncePerKeyAndUnregister) {
    MessageBus bus;
    Recorder r;
    bus.AddReceiver(5, static_cast<MessageReceiver<>&>(r));
    bus.AddReceiver(5, static_cast<MessageReceiver<>&>(r));
    bus.AddReceiver(6, static_cast<MessageReceiver<>&>(r));
    bus.Raise(5);
    bus.RemoveReceiver(5, static_cast<MessageReceiver<>&>(r));
    bus.RemoveReceiver(9, static_cast<MessageReceiver<>&>(r));  // never registered there: nothing happens
    bus.Raise(5);
    bus.Raise(6);
    EXPECT_EQ(r.heard, (std::vector<std::string>{"5", "6"}));
    EXPECT_EQ(bus.ReceiverCount<>(5), 0u);
}

TEST(MessageBus, ADestroyedReceiverOrDroppedHandleHearsNothing) {
    MessageBus bus;
    int calls = 0;
    {
        Recorder r;
        bus.AddReceiver(3, static_cast<MessageReceiver<>&>(r));
        Subscription s = bus.Subscribe<>(3, [&] { ++calls; });
        // An object and a function with the same key and types share a table, so they count as 2.
        EXPECT_EQ(bus.ReceiverCount<>(3), 2u);
    }
    EXPECT_EQ(bus.ReceiverCount<>(3), 0u);
    bus.Raise(3);  // would touch a dead receiver if it were still listed
    EXPECT_EQ(calls, 0);
}

TEST(MessageBus, ReceiversMayOutliveTheBus) {
    Recorder r;
    Subscription s;
    {
        MessageBus bus;
        bus.AddReceiver(1, static_cast<MessageReceiver<>&>(r));
        s = bus.Subscribe<int>(1, [](const int&) {});
    }
    // The bus behind this handle is already gone, so resetting it must not reach into the bus.
    s.Reset();
    MessageBus other;
    other.AddReceiver(1, static_cast<MessageReceiver<>&>(r));  // a stale registration on the old bus must not count here
    other.Raise(1);
    EXPECT_EQ(r.heard, std::vector<std::string>{"1"});
}

// Hears int posts and notes them in a shared list.
struct IntListener : MessageReceiver<int> {
    explicit IntListener(std::vector<std::string>& log) : out(log) {}
    void OnMessageReceived(int, const int& v) override { out.push_back("listener" + std::to_string(v)); }
    // Held by reference, so the log has to outlive the listener.
    std::vector<std::string>& out;
};

// The first post yields just "first1": the two receivers removed on the way are skipped, and the
// one added on the way waits for the next post. The second yields "first2" and "added2", leaving
// two registered.
TEST(MessageBus, ChangesDuringAPostAreSafe) {
    MessageBus bus;
    std::vector<std::string> order;
    auto doomed = std::make_unique<IntListener>(order);
    // Optional, so that the first callback can capture it before it is filled and end it later
    // with a reset.
    std::optional<Subscription> second;
    std::optional<Subscription> added;

    Subscription first = bus.Subscribe<int>(1, [&](const int& v) {
        order.push_back("first" + std::to_string(v));
        second.reset();  // removes a receiver that has not yet run in this post
        doomed.reset();  // destroys a registered receiver that has not yet run
        if (!added) added = bus.Subscribe<int>(1, [&](const int& w) { order.push_back("added" + std::to_string(w)); });
    });
    second = bus.Subscribe<int>(1, [&](const int&) { order.push_back("second"); });
    bus.AddReceiver(1, static_cast<MessageReceiver<int>&>(*doomed));

    bus.Raise(1, 1);
    bus.Raise(1, 2);
    EXPECT_EQ(order, (std::vector<std::string>{"first1", "first2", "added2"}));
    EXPECT_EQ(bus.ReceiverCount<int>(1), 2u);
}

TEST(MessageBus, AReceiverMayUnsubscribeItselfAndPostAgainWhileHandling) {
    MessageBus bus;
    std::vector<int> heard;
    std::optional<Subscription> self;
    self = bus.Subscribe<int>(4, [&](const int& v) {
        heard.push_back(v);
        // The function drops its own registration while running and still uses its captures on the
        // next line, so the bus has to keep it alive until it returns.
        self.reset();
        if (v == 0) bus.Raise(4, 1);  // the nested post finds the table without it
    });
    Subscription other = bus.Subscribe<int>(4, [&](const int& v) { heard.push_back(100 + v); });
    bus.Raise(4, 0);
    // The nested post runs to its end inside the first callback, so the other receiver hears 1
    // (101) before it hears 0 (100).
    EXPECT_EQ(heard, (std::vector<int>{0, 101, 100}));
}

}  // namespace
