// The login reply's update information, read from and written to the store.
#include "devserver/store/ServerSettings.h"
#include "devserver/web/WebServer.h"

namespace devserver {

void WebServer::setLatestVersion(int32_t version) { ServerSettings(store_).setLatestVersion(version); }

int32_t WebServer::latestVersion() const { return ServerSettings(store_).latestVersion(); }

void WebServer::setUpdatePicture(const std::string& url) { ServerSettings(store_).setUpdatePicture(url); }

std::string WebServer::updatePicture() const { return ServerSettings(store_).updatePicture(); }

}  // namespace devserver
