// The tour's screens and dialogs. Add an entry when a screen or dialog lands:
// its name, the nodes tapped to open it, the node that shows it is up, and
// the nodes tapped to close it. Entries of a screen follow the screen.
#include "Tour.h"

namespace autopilot {

const std::vector<TourEntry>& tourEntries() {
    static const std::vector<TourEntry> entries = {
        // The lobby; the sign-in rewards show by themselves on a later day's
        // first sign-in, the bankruptcy help when the chips ran out.
        // A first sign-in's avatar and name choice, then the poster of the day,
        // closed before the lobby itself is shot.
        {"lobby", "avatar", {}, "avatar_dialog", {"avatar_close"}},
        {"lobby", "name", {}, "name_dialog", {"name_close"}},
        {"lobby", "poster", {}, "poster_dialog", {"poster_close"}},
        {"lobby", "", {}, "desk_item_0", {}},
        {"lobby", "daily_reward", {}, "dialog_daily_reward", {"dialog_close"}},
        {"lobby", "daily_offer", {}, "dialog_daily_offer", {"dialog_close"}},
        {"lobby", "bankruptcy", {}, "dialog_bankruptcy", {"dialog_close"}},
        {"lobby", "slot", {"lobby_slot"}, "dialog_slot", {"dialog_close"}},
        {"lobby", "lottery", {"lobby_lottery"}, "dialog_lottery", {"dialog_close"}},
        {"lobby", "missions", {"lobby_missions"}, "dialog_missions", {"dialog_close"}},
        {"lobby", "promotion", {"lobby_promotion"}, "dialog_promotion", {"dialog_close"}},
        // The promotion offered now: a new player is offered the monthly card.
        {"lobby", "monthly_card", {"lobby_promo_month"}, "dialog_monthly_card", {"dialog_close"}},
        {"lobby", "exchange_code", {"lobby_exchange"}, "dialog_exchange_code", {"dialog_close"}},
        {"lobby", "profile", {"lobby_avatar"}, "avatar_dialog", {"avatar_close"}},
        {"lobby", "name_edit", {"lobby_name_edit"}, "name_dialog", {"name_close"}},
        {"lobby", "settings", {"lobby_settings"}, "settings_dialog", {"settings_close"}},
        {"lobby", "friends", {"lobby_friends"}, "dialog_friends", {"dialog_close"}},
        {"lobby", "messages", {"lobby_friends", "friends_tab_messages"}, "dialog_messages", {"dialog_close"}},
        {"lobby", "gifts", {"lobby_friends", "friends_tab_gifts"}, "dialog_gifts", {"dialog_close"}},
        {"lobby", "search", {"lobby_friends", "friends_tab_search"}, "dialog_search", {"dialog_close"}},
        // The cells past the first screenful of the menu, reached by a drag.
        {"lobby", "select_casino", {kDragLeft + "desk_list", "desk_item_3"}, "dialog_select_casino", {kBackKey}},
        {"lobby", "sit_and_go", {kDragLeft + "desk_list", "desk_item_4"}, "sng_buyin_dialog", {"sng_close"}},
        // The shop.
        {"shop", "", {"lobby_shop|lobby_shop_offer"}, "shop_back", {"shop_back"}},
        // The table, from play now.
        {"table", "", {kDragRight + "desk_list", "desk_item_0"}, "bet_fold", {"table_back", "notice_ok"}},
        {"table", "chat", {"table_chat"}, "dialog_chat", {"dialog_close"}},
        {"table", "records", {"table_records"}, "dialog_records", {"dialog_close"}},
        {"table", "profile", {"seat_4"}, "dialog_profile", {"dialog_close"}},
        {"table", "offer", {"table_offer"}, "dialog_offer", {"dialog_close"}, true},
        {"table", "exit", {"table_back"}, "notice_ok", {"notice_second"}},
        // The championship and private-room screens.
        {"championship", "", {kDragRight + "desk_list", "desk_item_1"}, "tour_back", {"tour_back"}},
        {"championship", "rules", {"tour_help"}, "tour_help_close", {"tour_help_close"}},
        {"private_rooms", "", {kDragRight + "desk_list", "desk_item_2"}, "private_back", {"private_back"}},
        {"private_rooms", "create", {"private_create"}, "dialog_create_room", {"create_close"}},
    };
    return entries;
}

}  // namespace autopilot
