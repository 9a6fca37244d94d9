// `zephyrcraft message send|link`: puts a push message or a dynamic link into the local messaging
// inbox beside a save; a running game on that save delivers each once.
#include <iostream>
#include <string>
#include <vector>

#include "app/zephyrcraft/commands.hpp"
#include "services/cloud/local_cloud_messaging.hpp"
#include "services/store/side_store.hpp"

namespace zephyrcraft_app {

namespace {

struct MessageOptions {
    std::string save;
    std::string from;
    std::vector<std::string> words;  // the message's words, joined by spaces
    std::string url;
};

std::filesystem::path Inbox(const MessageOptions& options) {
    return Zephyrcraft::BesideSave(SavePath(options.save), "messaging");
}

// Stops standard exceptions here, so a failed write is reported as this command's own error and
// does not travel through the parser. On success the exit code is left as it was.
template <class Action>
void Run(Action action) {
    try {
        action();
    } catch (const std::exception& e) {
        std::cerr << "message: " << e.what() << '\n';
        ExitCode() = 1;
    }
}

}  // namespace

void AddMessageCommand(CLI::App& app) {
    auto* message = app.add_subcommand("message", "Send a push message or a dynamic link to the game");
    message->require_subcommand(1);
    auto options = std::make_shared<MessageOptions>();

    auto* send = message->add_subcommand(
        "send", "Queue a push message; a text that starts with '-' goes after --: message send --from Ops -- -5 coins");
    send->add_option("--from", options->from, "Who the message is from")->required();
    // The words after the options are the text, quoted or not: `-- -5 coins` is the text "-5 coins".
    send->add_option("TEXT", options->words, "The message (its words are joined by spaces)")->required();
    send->callback([options] {
        Run([&] {
            auto inbox = Inbox(*options);
            std::string text;
            for (const std::string& word : options->words) text += (text.empty() ? "" : " ") + word;
            Zephyrcraft::LocalCloudMessaging::SendMessage(inbox, options->from, text);
            std::cout << "queued a message from " << options->from << " in " << inbox.string() << '\n';
        });
    });

    auto* link = message->add_subcommand("link", "Queue a dynamic link (any address, passed on as it is)");
    link->add_option("URL", options->url, "The link's address")->required();
    link->callback([options] {
        Run([&] {
            auto inbox = Inbox(*options);
            Zephyrcraft::LocalCloudMessaging::SendLink(inbox, options->url);
            std::cout << "queued the link " << options->url << " in " << inbox.string() << '\n';
        });
    });
    for (auto* sub : {send, link})
        sub->add_option("--save", options->save, "The save whose game receives it (default: the user's save)")->check(SaveOptionCheck());
}

}  // namespace zephyrcraft_app
