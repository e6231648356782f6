/*
 * Changes the player's avatar, either by number or by uploading a picture file. A numbered choice
 * is finished on the spot: it is sent, stored in the local user and shown. An upload only starts
 * here and raises the loading veil, and one of the two outcome methods must run later to lower it.
 */
#include "lobby/AvatarUpload.h"

#include <cstdlib>

#include "account/User.h"
#include "account/UserModel.h"
#include "app/NotificationDialog.h"
#include "common/PokerUtil.h"
#include "engine/Log.h"
#include "host/HostCalls.h"
#include "lobby/HallLayer.h"
#include "lobby/HallManager.h"
#include "net/transfer/TransferUtil.h"
#include "net/transfer/UploadManager.h"
#include "storage/StorageConstants.h"
#include "storage/StoragePaths.h"

void AvatarUpload::pickPhoto() { PhotoUtil::takeShot(); }

// Without a user nothing happens. A built-in choice equal to the present one is dropped too: with
// icon "3", index 3 returns before any request is made.
void AvatarUpload::avatarSelected(int index) {
    User* user = UserModel::getInstance()->getUser();
    if (!user) return;
    const int kind = PokerUtil::getAvatarType(user->getIcon());
    // Only built-in and uploaded pictures may be changed here.
    if (kind != 0 && kind != 1) return;
    if (index >= 0 && index <= 6) {
        if (kind == 0 && std::atoi(user->getIcon().c_str()) == index) return;
        UserModel::getInstance()->changeIcon(index);
        // The local user is updated before the layer is refreshed, so the refresh finds the new
        // icon.
        user->setIcon(std::to_string(index));
        if (HallLayer* layer = HallManager::getInstance()->getHallLayer()) layer->initUserInfo();
        return;
    }
    // Any other index, such as -1 or 8, ends here without effect.
    if (index != CUSTOM_PICTURE) return;
    const std::string file = StoragePaths::folderPath(Constants::FOLDER_CUSTOM) + Constants::CUSTOM_ICON_FILENAME;
    UploadManager::getInstance()->addUploadTask(new UploadTask(TransferUtil::ICON_UPLOAD_URL(), file,
                                                               std::to_string(user->getUserID()),
                                                               std::to_string(user->getSessionID())));
    HallManager::getInstance()->showLoading();
}

void AvatarUpload::iconUploadSuccess() {
    HallManager::getInstance()->hideLoading();
    if (HallLayer* layer = HallManager::getInstance()->getHallLayer()) layer->initUserInfo();
}

// The veil is lowered before the layer is looked up, so it goes even when there is no layer to
// show the notice on.
void AvatarUpload::iconUploadFail() {
    HallManager::getInstance()->hideLoading();
    HallLayer* layer = HallManager::getInstance()->getHallLayer();
    if (!layer) return;
    layer->getNotification()->setStyleNetworkError();
    layer->getNotification()->show();
}
