/*
 * Supplies the default links, which look up the user at each call, so a later login or logout is
 * seen without rewiring. processFlag stays empty, and callers test it before use.
 */
#include "net/gateway/GatewayLinks.h"

#include "account/UserModel.h"
#include "common/IntegerObject.h"
#include "engine/NotificationCenter.h"

GatewayLinks GatewayLinks::defaults() {
    GatewayLinks links;
    links.clientType = [] { return 0; };
    links.userId = [] {
        User* u = UserModel::getInstance()->getUser();
        return u ? u->getUserID() : int64_t{-1};
    };
    links.sessionId = [] {
        User* u = UserModel::getInstance()->getUser();
        return u ? u->getSessionID() : int64_t{-1};
    };
    links.commandNeedFlag = [] { return 0; };
    links.postNotification = [](const std::string& name, std::optional<int32_t> value) {
        if (!value) {
            engine::NotificationCenter::getInstance()->postNotification(name);
            return;
        }
        auto* object = new IntegerObject(*value);
        engine::NotificationCenter::getInstance()->postNotification(name, object);
        // Gives up the reference held here, once the post has returned.
        object->release();
    };
    return links;
}
