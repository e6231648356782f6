#pragma once
// Picture names of the client, grouped by folder. The renderer's art draws
// every name below (card faces and backs, chips, tables, avatars, buttons,
// frames, icons and the chip digit font) when no file of that name exists.
#include <string>

namespace TextureConstants {
namespace single_imgs {

namespace poker {
// Blank card face; a face is drawn from it with rank and suit, or named as a
// whole by faceName.
inline constexpr const char* POKER_BG = "single_imgs/poker/poker_bg.png";
// Card backs 1 to 6: POKER_BACK_PREFIX + two digits + POKER_SUFFIX.
inline constexpr const char* POKER_BACK_PREFIX = "single_imgs/poker/poker_back_";
// A whole face: POKER_FACE_PREFIX + suit + "_" + two-digit rank + POKER_SUFFIX.
inline constexpr const char* POKER_FACE_PREFIX = "single_imgs/poker/poker_";
inline constexpr const char* POKER_SUFFIX = ".png";
}  // namespace poker

namespace chips {
// Chip icons 1 to 10: CHIP_PREFIX + two digits + CHIP_SUFFIX.
inline constexpr const char* CHIP_PREFIX = "single_imgs/chips/chip_";
inline constexpr const char* CHIP_SUFFIX = ".png";
// Digit font of bet stacks: digits, then ':' '$', ';' 'K', '<' 'M', '=' 'B', '>' '.'.
inline constexpr const char* CHIP_NUMS = "single_imgs/table/chip_nums.png";
inline constexpr int CHIP_NUMS_WIDTH = 9;
inline constexpr int CHIP_NUMS_HEIGHT = 13;
}  // namespace chips

namespace avatar {
inline constexpr const char* AVATAR_DEFAULT = "single_imgs/avatar/avatar_default.png";
inline constexpr const char* AVATAR_MALE_PREFIX = "single_imgs/avatar/avatar_male_";
inline constexpr const char* AVATAR_FEMALE_PREFIX = "single_imgs/avatar/female_";
inline constexpr const char* AVATAR_SUFFIX = ".jpg";
}  // namespace avatar

namespace table {
// Table backgrounds 1 to 6: TABLE_BG_PREFIX + two digits + TABLE_BG_SUFFIX.
inline constexpr const char* TABLE_BG_PREFIX = "single_imgs/table/table_bg_";
inline constexpr const char* TABLE_BG_SUFFIX = ".jpg";
inline constexpr const char* SEAT_BG = "single_imgs/table/seat_bg.png";
inline constexpr const char* WIN_FRAME = "single_imgs/table/win_frame.png";
inline constexpr const char* DEALER = "single_imgs/table/dealer.png";
inline constexpr const char* SMALL_BLIND = "single_imgs/table/small_blind.png";
inline constexpr const char* BIG_BLIND = "single_imgs/table/big_blind.png";
inline constexpr const char* COUNTDOWN_RING = "single_imgs/table/countdown_ring.png";
inline constexpr const char* GIFT = "single_imgs/table/gift.png";
inline constexpr const char* POT_BG = "single_imgs/table/pot_bg.png";
inline constexpr const char* INFO_BAR_BG = "single_imgs/table/panel_info_bar.png";
}  // namespace table

namespace buttons {
inline constexpr const char* BTN_FOLD = "single_imgs/buttons/btn_red.png";
inline constexpr const char* BTN_CHECK = "single_imgs/buttons/btn_green_n.png";
inline constexpr const char* BTN_CALL = "single_imgs/buttons/btn_green.png";
inline constexpr const char* BTN_RAISE = "single_imgs/buttons/btn_yellow.png";
inline constexpr const char* BTN_CONFIRM = "single_imgs/buttons/btn_yellow_n.png";
inline constexpr const char* BTN_ALL_IN = "single_imgs/buttons/btn_orange.png";
// Pre-selection toggles: unselected and selected faces.
inline constexpr const char* BTN_PREVIOUS = "single_imgs/buttons/btn_grey.png";
inline constexpr const char* BTN_PREVIOUS_SELECTED = "single_imgs/buttons/btn_blue_selected.png";
// Raise panel.
inline constexpr const char* BTN_QUICK = "single_imgs/buttons/btn_purple.png";
inline constexpr const char* BTN_QUICK_DISABLED = "single_imgs/buttons/btn_grey_disabled.png";
inline constexpr const char* RAISE_THUMB = "single_imgs/buttons/btn_yellow.png";
inline constexpr const char* RAISE_THUMB_PRESSED = "single_imgs/buttons/btn_yellow_pressed.png";
// Table scene.
inline constexpr const char* BTN_BACK = "single_imgs/buttons/btn_blue.png";
inline constexpr const char* BTN_CHAT = "single_imgs/buttons/btn_blue_n.png";
inline constexpr const char* BTN_RECORD = "single_imgs/buttons/btn_blue_normal.png";
inline constexpr const char* BTN_SPECIAL_OFFER = "single_imgs/chips/chip_icon_10.png";
inline constexpr const char* BTN_CLOSE = "single_imgs/common/close.png";
}  // namespace buttons

namespace common {
inline constexpr const char* DIALOG_BG = "single_imgs/common/dialog_bg.png";
inline constexpr const char* RAISE_PANEL_BG = "single_imgs/common/panel_raise.png";
inline constexpr const char* RAISE_BAR = "single_imgs/common/panel_raise_bar.png";
inline constexpr const char* RAISE_BAR_FILL = "single_imgs/buttons/btn_yellow_normal.png";
}  // namespace common

}  // namespace single_imgs

// "<prefix><two digits><suffix>", the numbered pictures above.
inline std::string numbered(const char* prefix, int n, const char* suffix) {
    std::string digits = std::to_string(n);
    if (n >= 0 && n < 10) digits.insert(0, "0");
    return std::string(prefix) + digits + suffix;
}

}  // namespace TextureConstants
