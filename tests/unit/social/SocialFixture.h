/*
 * Puts the social features on top of the lobby setup and catches what they send. Traffic for the
 * table leaves through two replaced links in GameModel, so a test finds the addresses in servers
 * and the request objects in requests. Gateway commands stay in the RequestController queue, where
 * commands() and countOf() read them without removing any. Answers go the other way: reply() and
 * fail() build the command a model would have sent and pass it straight to that model.
 */
#pragma once
// The lobby fixture with the social wiring on, the storage root in the
// test's folder, and helpers that hand replies to the social models the way
// the gateway does.
#include <filesystem>

#include "net/gateway/Command.h"
#include "net/mina/IRequest.h"
#include "social/FriendModel.h"
#include "social/GiftModel.h"
#include "social/MessageManager.h"
#include "social/SocialManager.h"
#include "social/SocialWiring.h"
#include "storage/MessageFiles.h"
#include "table/GameModel.h"
#include "unit/lobby/LobbyFixture.h"

namespace social_test {

class SocialFixture : public lobby_test::LobbyFixture {
protected:
    void SetUp() override {
        // Set before the base setup, so whatever asks for the external path in there already gets
        // the test's folder.
        host->answer(HostClass::UTILS, "getExternalPath", dir.path());
        LobbyFixture::SetUp();
        social_wiring::wire();
        GameModel::Links& g = GameModel::links();
        // Installed after wire(), so these two stand even if the wiring sets the same links.
        g.setServer = [this](const std::string& h, uint16_t port) { servers.emplace_back(h, port); };
        g.sendRequest = [this](mina::IRequest* r) { requests.emplace_back(r); };
    }
    void TearDown() override {
        // The kept requests are destroyed before the base fixture is taken down.
        requests.clear();
        LobbyFixture::TearDown();
    }

    template <class Model>
    static void reply(Model* model, const char* cls, const char* method, const JSONNode& result,
                      const JSONNode& args = JSONNode::array()) {
        // Lives on the stack, so the model may use it only during this call.
        Command cmd(model, cls, method, args);
        model->processResult(method, result, &cmd);
    }
    template <class Model>
    static void fail(Model* model, const char* cls, const char* method, const JSONNode& args = JSONNode::array()) {
        Command cmd(model, cls, method, args);
        model->requestFailed(&cmd);
    }
    static void friendReply(const char* method, const JSONNode& r, const JSONNode& args = JSONNode::array()) {
        reply(FriendModel::getInstance(), "Friend.php", method, r, args);
    }
    // Every queued command as "Class.function[args]", first out first.
    static std::vector<std::string> commands() {
        std::vector<std::string> out;
        for (const Command* c : RequestController::getInstance()->queuedCommandList())
            out.push_back(c->getClassName() + "." + c->getMethod() + c->getArguments().dump());
        return out;
    }
    static int countOf(const std::string& method) {
        int n = 0;
        // The comparison adds 0 or 1. Only the function name counts, so equal names in two classes
        // are added together.
        for (const Command* c : RequestController::getInstance()->queuedCommandList()) n += c->getMethod() == method;
        return n;
    }
    // [uid, name, 0, icon, money, giftSent, online, fbid]
    static JSONNode friendRecord(int64_t uid, const std::string& name, bool online, bool giftSent = false) {
        // The flags go in as numbers, and giftSent comes before online, the reverse of the
        // parameters: friendRecord(5, "A", true) gives [5, "A", 0, "1", 5000, 0, 1, ""].
        return JSONNode::array({uid, name, 0, "1", 5000, giftSent ? 1 : 0, online ? 1 : 0, ""});
    }
    static std::string conversationFile(int64_t me, int64_t other) { return MessageFiles::fileFor(me, other); }
    static bool exists(const std::string& path) { return std::filesystem::exists(path); }

    std::vector<std::pair<std::string, uint16_t>> servers;
    std::vector<std::unique_ptr<mina::IRequest>> requests;
};

}  // namespace social_test
