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
inline constexpr const char* BTN_SPECIAL_OFFER = "single_imgs/chips/chip_icon_10.png";
inline constexpr const char* BTN_CLOSE = "single_imgs/common/close.png";
}  // namespace buttons

namespace common {
inline constexpr const char* DIALOG_BG = "single_imgs/common/dialog_bg.png";
inline constexpr const char* RAISE_PANEL_BG = "single_imgs/common/panel_raise.png";
inline constexpr const char* RAISE_BAR = "single_imgs/common/panel_raise_bar.png";
inline constexpr const char* RAISE_BAR_FILL = "single_imgs/buttons/btn_yellow_normal.png";
}  // namespace common

namespace hall {
// Main-menu cells (300 x 150): the cell's background, one picture per menu
// kind (0 play now, 1 championship, 2 private rooms, 3 casinos, 4 sit and
// go) and the light shown while the finger is on a cell.
inline constexpr const char* PLAY_BG = "single_imgs/hall/play_bg.png";
inline constexpr const char* PLAY_0_A = "single_imgs/hall/play_0_a.png";
inline constexpr const char* PLAY_1_A = "single_imgs/hall/play_1_a.png";
inline constexpr const char* PLAY_2_A = "single_imgs/hall/play_2_a.png";
inline constexpr const char* PLAY_3_A = "single_imgs/hall/play_3_a.png";
inline constexpr const char* PLAY_4_A = "single_imgs/hall/play_4_a.png";
inline constexpr const char* DESK_LIGHT = "single_imgs/hall/desk_light.png";
// Championship cell badges.
inline constexpr const char* TOUR_START_SOON = "single_imgs/hall/tour_start_soon.png";
inline constexpr const char* TOUR_IN_PLAY = "single_imgs/hall/tour_in_play.png";
// Casinos: DESK_00 is the selection frame, DESK_01 .. DESK_06 the six casinos.
inline constexpr const char* DESK_00 = "single_imgs/hall/desk_00.png";
inline constexpr const char* DESK_01 = "single_imgs/hall/desk_01.png";
inline constexpr const char* DESK_02 = "single_imgs/hall/desk_02.png";
inline constexpr const char* DESK_03 = "single_imgs/hall/desk_03.png";
inline constexpr const char* DESK_04 = "single_imgs/hall/desk_04.png";
inline constexpr const char* DESK_05 = "single_imgs/hall/desk_05.png";
inline constexpr const char* DESK_06 = "single_imgs/hall/desk_06.png";
// The lobby's digit font: '0' .. '9', then ':' (the chip mark in front of an
// amount) and ';' (the group separator).
inline constexpr const char* PLAY_NUMS = "single_imgs/hall/play_nums.png";
inline constexpr int PLAY_NUMS_WIDTH = 14;
inline constexpr int PLAY_NUMS_HEIGHT = 20;
// Buy-in slider: the bar, its filled part, the thumb and the pressed thumb.
inline constexpr const char* BUYIN_BAR = "single_imgs/hall/buyin_bar.png";
inline constexpr const char* BUYIN_BAR_FILL = "single_imgs/hall/buyin_bar_fill.png";
inline constexpr const char* BUYIN_THUMB = "single_imgs/hall/buyin_thumb.png";
inline constexpr const char* BUYIN_THUMB_PRESSED = "single_imgs/hall/buyin_thumb_pressed.png";
// Speed switch: the background with the left side on, and with the right side on.
inline constexpr const char* MODE_BAR_LEFT = "single_imgs/hall/mode_bar_left.png";
inline constexpr const char* MODE_BAR_RIGHT = "single_imgs/hall/mode_bar_right.png";
// Lobby panels: the top bar (avatar, name, level, chips), the player's
// details panel and the bottom bar of buttons.
inline constexpr const char* TOP_BAR = "single_imgs/hall/top_bar.png";
inline constexpr const char* DETAILS_PANEL = "single_imgs/hall/details_panel.png";
inline constexpr const char* BOTTOM_BAR = "single_imgs/hall/bottom_bar.png";
inline constexpr const char* CHIP_ICON = "single_imgs/hall/chip_icon.png";
// Lobby buttons (icons, 64 x 64 unless laid out otherwise).
inline constexpr const char* BTN_SHOP = "single_imgs/hall/icon_shop.png";
inline constexpr const char* BTN_SHOP_OFFER = "single_imgs/hall/icon_shop_offer.png";
inline constexpr const char* BTN_FRIENDS = "single_imgs/hall/icon_friends.png";
inline constexpr const char* BTN_MISSIONS = "single_imgs/hall/icon_missions.png";
inline constexpr const char* BTN_FACEBOOK = "single_imgs/hall/icon_facebook.png";
inline constexpr const char* BTN_LOTTERY = "single_imgs/hall/icon_lottery.png";
inline constexpr const char* BTN_SLOT = "single_imgs/hall/icon_slot.png";
inline constexpr const char* BTN_SETTINGS = "single_imgs/hall/icon_settings.png";
inline constexpr const char* BTN_EXCHANGE = "single_imgs/hall/icon_exchange.png";
inline constexpr const char* BTN_PROMOTION = "single_imgs/hall/icon_promotion.png";
inline constexpr const char* BTN_NAME_EDIT = "single_imgs/hall/icon_name_edit.png";
// The promotion offered now, one at a time by promotion type: free chips,
// monthly card, gift pack, daily offer.
inline constexpr const char* BTN_PROMO_FREE = "single_imgs/hall/icon_promo_free.png";
inline constexpr const char* BTN_PROMO_MONTH = "single_imgs/hall/icon_promo_month.png";
inline constexpr const char* BTN_PROMO_PACK = "single_imgs/hall/icon_promo_pack.png";
inline constexpr const char* BTN_PROMO_DAILY = "single_imgs/hall/icon_promo_daily.png";
// A glow put behind a lobby button that wants attention.
inline constexpr const char* BTN_GLOW = "single_imgs/hall/icon_glow.png";
}  // namespace hall

// The table scene's picture buttons.
namespace table_icons {
inline constexpr const char* BTN_CHAT = "single_imgs/table_icons/table_icon_chat.png";
inline constexpr const char* BTN_RECORD = "single_imgs/table_icons/table_icon_record.png";
}  // namespace table_icons

namespace jackpot {
// Reel symbol n (1..6) is JACKPOT_ICON_0n; symbol 1 is the jackpot.
inline constexpr const char* JACKPOT_ICON_01 = "single_imgs/jackpot/jackpot_icon_01.png";
inline constexpr const char* JACKPOT_ICON_02 = "single_imgs/jackpot/jackpot_icon_02.png";
inline constexpr const char* JACKPOT_ICON_03 = "single_imgs/jackpot/jackpot_icon_03.png";
inline constexpr const char* JACKPOT_ICON_04 = "single_imgs/jackpot/jackpot_icon_04.png";
inline constexpr const char* JACKPOT_ICON_05 = "single_imgs/jackpot/jackpot_icon_05.png";
inline constexpr const char* JACKPOT_ICON_06 = "single_imgs/jackpot/jackpot_icon_06.png";
inline constexpr const char* JACKPOT_ICON_PREFIX = "single_imgs/jackpot/jackpot_icon_0";
// Coin n (1..5) of the rain is SLOTCHIP_0n.
inline constexpr const char* SLOTCHIP_0 = "single_imgs/jackpot/slotchip_0";
inline constexpr const char* SLOT_BG = "single_imgs/jackpot/slot_bg.png";
inline constexpr const char* REEL_WINDOW = "single_imgs/jackpot/reel_window.png";
inline constexpr const char* LEVER_STICK = "single_imgs/jackpot/lever_stick.png";
inline constexpr const char* LEVER_BALL_PREFIX = "single_imgs/jackpot/lever_ball_0";
inline constexpr const char* BTN_SPIN = "single_imgs/jackpot/btn_spin.png";
inline constexpr const char* BTN_SPIN_FREE = "single_imgs/jackpot/btn_spin_free.png";
inline constexpr const char* BTN_BET = "single_imgs/jackpot/btn_bet.png";
inline constexpr const char* BTN_PAYTABLE = "single_imgs/jackpot/btn_paytable.png";
inline constexpr const char* LIGHT_01 = "single_imgs/jackpot/light_01.png";
inline constexpr const char* LIGHT_02 = "single_imgs/jackpot/light_02.png";
inline constexpr const char* JACKPOT_BAR = "single_imgs/jackpot/jackpot_bar.png";
}  // namespace jackpot

namespace lottery {
inline constexpr const char* LOTTERY_BG = "single_imgs/lottery/lottery_bg.png";
inline constexpr const char* TURN_TABLE = "single_imgs/lottery/turn_table.png";
inline constexpr const char* POINTER = "single_imgs/lottery/pointer.png";
inline constexpr const char* TURN_BTN = "single_imgs/lottery/turn_btn.png";
// The coin picture of wheel type n (1..3) on the spin button.
inline constexpr const char* COIN_PREFIX = "single_imgs/lottery/coin_0";
inline constexpr const char* LIGHT_01 = "single_imgs/lottery/light_01.png";
inline constexpr const char* LIGHT_02 = "single_imgs/lottery/light_02.png";
inline constexpr const char* BET_ITEM = "single_imgs/lottery/bet_item.png";
inline constexpr const char* BET_MARK = "single_imgs/lottery/bet_mark.png";
inline constexpr const char* BTN_ADD_COIN = "single_imgs/lottery/btn_add_coin.png";
inline constexpr const char* PURCHASE_BTN = "single_imgs/lottery/purchase_btn.png";
// The wheel's digit font: '0' .. '9', then ':' thousand, ';' million, '<'
// billion marks and '=' the decimal point.
inline constexpr const char* LOTTERY_NUMS = "single_imgs/lottery/lottery_nums.png";
inline constexpr int LOTTERY_NUMS_WIDTH = 14;
inline constexpr int LOTTERY_NUMS_HEIGHT = 20;
}  // namespace lottery

namespace chat_gifts {
inline constexpr const char* CHAT_BUBBLE = "single_imgs/chat/chat_bubble.png";
// A gift's picture: GIFT_PREFIX + its picture id + GIFT_SUFFIX.
inline constexpr const char* GIFT_PREFIX = "single_imgs/gifts/gift_pic_";
inline constexpr const char* GIFT_SUFFIX = ".png";
inline constexpr const char* FESTIVAL_BAG = "single_imgs/festival/festival_gift_bag.png";
inline constexpr const char* FESTIVAL_SHINE = "single_imgs/festival/festival_shine.png";
// A collection item's icon: ITEM_PREFIX + its icon + ITEM_SUFFIX.
inline constexpr const char* ITEM_PREFIX = "single_imgs/festival/present_item_";
inline constexpr const char* ITEM_SUFFIX = ".png";
}  // namespace chat_gifts

// The custom avatar's photo button (until the avatar dialog exists).
namespace avatar_upload {
inline constexpr const char* BTN_PHOTO = "single_imgs/buttons/btn_green.png";
}  // namespace avatar_upload

namespace shopscene {
// The shop screen: its backdrop, a product tile, the discount and
// double-chips badges, the price digits (glyphs 12 x 20 from "0": the
// eleventh is the units mark, the twelfth the cents mark) and the baht mark.
inline constexpr const char* SHOP_BG = "single_imgs/shopscene/shop_bg.png";
inline constexpr const char* ITEM_BG = "single_imgs/shopscene/shop_item_bg.png";
inline constexpr const char* DISCOUNT_BADGE = "single_imgs/shopscene/shop_discount_badge.png";
inline constexpr const char* DOUBLE_BADGE = "single_imgs/shopscene/shop_double_badge.png";
inline constexpr const char* PRICE_NUM = "single_imgs/shopscene/price_num.png";
inline constexpr const char* PRICE_THB_ICON = "single_imgs/shopscene/shop_thb_icon.png";
inline constexpr int PRICE_NUM_WIDTH = 12;
inline constexpr int PRICE_NUM_HEIGHT = 20;
}  // namespace shopscene

}  // namespace single_imgs

// "<prefix><two digits><suffix>", the numbered pictures above.
inline std::string numbered(const char* prefix, int n, const char* suffix) {
    std::string digits = std::to_string(n);
    if (n >= 0 && n < 10) digits.insert(0, "0");
    return std::string(prefix) + digits + suffix;
}

}  // namespace TextureConstants
