/*
 * Turns picture ids into texture names by putting a checked id between a fixed prefix and suffix.
 * A configured gift number is first resolved to its picture id and then takes the same path, so
 * ids from the configuration and ids passed in directly meet the same check.
 */
#include "table/TablePictures.h"

#include "account/ConfigModel.h"
#include "common/TextureConstants.h"

namespace table_pictures {

namespace tex = TextureConstants::single_imgs;

bool isSafePictureId(const std::string& id) {
    if (id.empty() || id.size() > 64 || id.find("..") != std::string::npos) return false;
    for (char c : id) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

std::string giftPicture(const std::string& pictureId) {
    if (!isSafePictureId(pictureId)) return tex::table::GIFT;
    return std::string(tex::chat_gifts::GIFT_PREFIX) + pictureId + tex::chat_gifts::GIFT_SUFFIX;
}

std::string giftPictureOf(int giftId) {
    const auto gift = ConfigModel::getInstance()->findGift(giftId);
    // A gift that is not configured gives an empty id, which fails the id check and so ends in the
    // default gift picture.
    return giftPicture(gift ? gift->getGiftImgID() : std::string());
}

std::string itemPicture(const std::string& icon) {
    const std::string id = isSafePictureId(icon) ? icon : "default";
    return std::string(tex::chat_gifts::ITEM_PREFIX) + id + tex::chat_gifts::ITEM_SUFFIX;
}

}  // namespace table_pictures
