// The custom avatar from end to end: guest A picks a photo with the lobby's
// gallery button, it is uploaded and fetched back as A's lobby avatar; then
// the client signs in as guest B on another device and sits down, A (held
// by a table-protocol peer of the test) joins B's desk, and after A's
// profile loads A's seat shows the uploaded picture from the cache.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cairo.h>

#include <cstdio>
#include <vector>

#include "ClientHarness.h"
#include "support/Png.h"
#include "TablePeer.h"
#include "TablePlay.h"
#include "account/CoverLayer.h"
#include "common/PokerUtil.h"
#include "lobby/DeskList.h"
#include "lobby/LobbyDialogs.h"
#include "net/transfer/DynamicImage.h"
#include "net/transfer/TransferUtil.h"
#include "table/PlayerNode.h"

namespace {

using namespace e2e;

// A wide photo (fitting takes its middle): a gold disc on green.
std::string photoPng() {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 160, 100);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0.1, 0.5, 0.2);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.95, 0.8, 0.2);
    cairo_arc(cr, 80, 50, 40, 0, 6.2832);
    cairo_fill(cr);
    cairo_destroy(cr);
    std::string out = testsupport::pngOf(s);
    cairo_surface_destroy(s);
    return out;
}

HallLayer* hall() { return HallManager::getInstance()->getHallLayer(); }

TEST(AvatarUploadTest, APickedPhotoIsUploadedShownInTheLobbyAndOnTheSeatOthersSee) {
    ClientHarness h(tableOptions());
    ASSERT_TRUE(h.serversUp());
    devserver::AccountStore& store = h.servers().store();
    const std::string photo = h.dir() + "photo.png";
    testsupport::writeBytes(photo, photoPng());
    h.setPhoto(photo);

    // Guest A: the gallery button, the upload, the avatar fetched back.
    ASSERT_TRUE(h.stepUntil(coverShown, 60 * 20));
    ClientHarness::tap(CoverManager::getInstance()->getCoverLayer()->getGuestButton());
    ASSERT_TRUE(h.stepUntil(lobbyShown));
    User* user = UserModel::getInstance()->getUser();
    const int64_t a = user->getUserID();
    const int64_t aSession = user->getSessionID();
    ClientHarness::tap(hall()->getAvatarButton());
    ASSERT_TRUE(h.stepUntil([] {
        const AvatarDialog* d = LobbyDialogs::getInstance()->avatarIfMade();
        return d && d->isShown();
    }));
    ClientHarness::tap(LobbyDialogs::getInstance()->avatar()->getPhotoButton());
    ASSERT_TRUE(h.stepUntil([&] { return PokerUtil::getAvatarType(user->getIcon()) == 1; }, 60 * 20));
    const std::string id = user->getIcon();
    EXPECT_EQ(store.user(a)->avatar, id);
    const std::string stored = *store.uploadedIcon(std::stoll(id));
    EXPECT_EQ(stored, testsupport::readBytes(photo));
    const std::string cached =
        DynamicImage::customIconPath(TransferUtil::ICON_DOWNLOAD_URL() + id + "_s.jpg");
    DynamicImage* lobbyAvatar = hall()->getAvatarView();
    ASSERT_TRUE(h.stepUntil([&] { return lobbyAvatar->getShownFile() == cached; }, 60 * 20));
    EXPECT_EQ(testsupport::readBytes(cached), stored);
    EXPECT_FALSE(hall()->isNotificationLoadingVisible()) << "the veil is gone and no notice shows";
    std::printf("e2e avatar: user %lld uploaded icon %s (%zu bytes), lobby shows %s\n", static_cast<long long>(a),
                id.c_str(), stored.size(), cached.c_str());

    // Guest B on another device sits down.
    CoverManager::getInstance()->restartWithCover();
    ASSERT_TRUE(h.stepUntil(coverShown, 60 * 20));
    h.switchDevice("b");
    ClientHarness::tap(CoverManager::getInstance()->getCoverLayer()->getGuestButton());
    ASSERT_TRUE(h.stepUntil(lobbyShown));
    const int64_t b = UserModel::getInstance()->getUser()->getUserID();
    ASSERT_NE(b, a);
    ClientHarness::tapCentre(hall()->getDeskList()->getItemOfKind(0));
    ASSERT_TRUE(h.stepUntil(tableShown));
    const auto bSits = h.servers().table().sittingOf(b);
    ASSERT_TRUE(bSits);

    // A joins B's desk through the table protocol, on A's own session.
    h.servers().table().expectJoin(a, bSits->deskType);
    TablePeer peer(h.servers().table().port(), a, aSession);
    ASSERT_TRUE(peer.connected());
    ASSERT_TRUE(peer.join(bSits->stack));
    PlayerNode* seatOfA = nullptr;
    ASSERT_TRUE(h.stepUntil(
        [&] {
            for (int i = 0; i < 9; ++i) {
                Player* p = PlayerManager::getInstance()->getPlayerData(i);
                PlayerNode* node = PlayerManager::getInstance()->getPlayerNode(i);
                if (p && node && p->getPlayerUID() == a && node->getAvatarView()->getShownFile() == cached) {
                    seatOfA = node;
                    return true;
                }
            }
            return false;
        },
        60 * 30))
        << "A's seat with the uploaded avatar";
    EXPECT_EQ(testsupport::readBytes(seatOfA->getAvatarView()->getShownFile()), stored);
    std::printf("e2e avatar: user %lld at the desk of user %lld (type %d), seat shows %s\n",
                static_cast<long long>(a), static_cast<long long>(b), bSits->deskType, cached.c_str());
}

}  // namespace
