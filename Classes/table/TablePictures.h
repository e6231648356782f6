#pragma once
// Picture names built from ids the server sends (gift pictures, collection
// icons). An id enters a name only when it is 1 to 64 of [A-Za-z0-9._-]
// without "..", so a server text can never point outside the picture folders;
// anything else gets the placeholder.
#include <string>

namespace table_pictures {

bool isSafePictureId(const std::string& id);
// The gift's picture, or the default gift picture.
std::string giftPicture(const std::string& pictureId);
// The gift picture of a configured gift id (the default when none).
std::string giftPictureOf(int giftId);
// The collection item's icon, or the placeholder item.
std::string itemPicture(const std::string& icon);

}  // namespace table_pictures
