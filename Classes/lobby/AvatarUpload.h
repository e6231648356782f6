#pragma once
// The lobby's choice of the player's avatar: a built-in picture (0 to 6) is
// sent as the new icon; 7 uploads the photo the host's picker wrote to
// CustomIcon/user_custom_icon.jpg, under the loading veil, which the upload's
// outcome ends (the new avatar shown, or the network-error notice). Nothing
// happens while the icon is a picture address (a Facebook account's own).
// Game thread only.
#include <string>

class AvatarUpload {
public:
    static constexpr int CUSTOM_PICTURE = 7;

    // Asks the host's photo picker; it answers with photoPicked, which calls
    // avatarSelected(CUSTOM_PICTURE).
    static void pickPhoto();
    static void avatarSelected(int index);
    // "icon_upload_success" / "icon_upload_fail" while the lobby is shown.
    static void iconUploadSuccess();
    static void iconUploadFail();
};
