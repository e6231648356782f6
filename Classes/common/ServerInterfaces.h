/*
 * Holds the texts that name a web script and the function wanted from it, as compile-time
 * constants. A call needs one name from each namespace, and only the headings in Functions show
 * which script a function belongs to. Both kinds are plain character pointers, so the compiler
 * does not notice a function paired with the wrong script, or the two swapped.
 */
#pragma once
// Web server classes and functions, as the client names them on the wire.

namespace ServerInterfaces {

namespace Classes {
// These are pointers: == between two of them compares addresses, so compare the text through
// std::string or strcmp. The ".php" is part of each value, and callers must not append it again.
inline constexpr const char* PHP_USER = "User.php";
inline constexpr const char* PHP_FRIEND = "Friend.php";
inline constexpr const char* PHP_GAME = "Game.php";
inline constexpr const char* PHP_GIFT = "Gift.php";
inline constexpr const char* PHP_MISSION = "Mission.php";
inline constexpr const char* PHP_COLLECT = "Collect.php";
inline constexpr const char* PHP_SECURITY = "Security.php";
}  // namespace Classes

namespace Functions {
// User.php
inline constexpr const char* FUNCTION_LOADGLOBALCFG = "loadGlobalConfigsAll";
inline constexpr const char* FUNCTION_GETFLAG = "getFlag";
inline constexpr const char* FUNCTION_LOAD_INVITE = "loadInvite";
inline constexpr const char* FUNCTION_BATCH_LOAD = "batchLoad";
inline constexpr const char* FUNCTION_GETUSERCOIN = "getUserCoin";
inline constexpr const char* FUNCTION_SYNC_AFTERDESK = "syncAfterDesk";
inline constexpr const char* FUNCTION_CHANGE_ICON = "changeUserIcon";
inline constexpr const char* FUNCTION_CHANGE_NAME = "changeUserName";
// The trailing 2 belongs to the name sent, though the constant does not show it.
inline constexpr const char* FUNCTION_GETDAILYREWARD = "getDailyReward2";
inline constexpr const char* FUNCTION_BANKRUPTCY_PROTECT = "bankruptcyProtect";
inline constexpr const char* FUNCTION_SET_INTRODUCER = "setIntroducer";
inline constexpr const char* FUNCTION_SEARCH_USER = "searchUser";
inline constexpr const char* FUNCTION_SHOW_SUPEROFFER = "showSuperOffer";
inline constexpr const char* FUNCTION_LOAD_TOURNAMENT_CFG = "loadTournamentCfg";
inline constexpr const char* FUNCTION_LOAD_TOURNAMENT_RESULT = "loadTournamentResult";
inline constexpr const char* FUNCTION_LOAD_PACKSHOW = "loadPackShow";
inline constexpr const char* FUNCTION_SLOT = "slot";
// The text is just "jackpot"; the refresh in the constant's name is not sent.
inline constexpr const char* FUNCTION_REFRESH_JACKPOT = "jackpot";
// Written in lower case throughout, unlike the neighbouring names, and has to be kept that way.
inline constexpr const char* FUNCTION_SAVEJPUSHID = "savejpushid";
inline constexpr const char* FUNCTION_REPORT = "report";
inline constexpr const char* FUNCTION_LOAD_COVERSHOW = "loadCoverShow";
inline constexpr const char* FUNCTION_LOTTERY = "lottery";
inline constexpr const char* FUNCTION_LOADPLAYERDATA = "loadPlayerData";
// Friend.php
inline constexpr const char* FUNCTION_LOAD_FRIENDREQUEST = "loadFriendRequest";
inline constexpr const char* FUNCTION_LOAD_NEWFRIEND = "loadNewFriend";
// The text is longer than the constant suggests. The loadFriend, loadNewFriend and
// loadFriendRequest texts are likewise three distinct functions, easily mixed up.
inline constexpr const char* FUNCTION_ADD_FRIEND = "addFriendRequest";
inline constexpr const char* FUNCTION_AGREE_FRIEND = "agreeFriendRequest";
inline constexpr const char* FUNCTION_REFUSE_FRIEND = "refuseFriendRequest";
inline constexpr const char* FUNCTION_LOAD_FRIEND = "loadFriend";
inline constexpr const char* FUNCTION_DEL_FRIEND = "delFriend";
inline constexpr const char* FUNCTION_SEND_MESSAGE = "sendMessage";
inline constexpr const char* FUNCTION_LOAD_MESSAGE = "loadUserMessage";
// Note the capital N in the middle of "OnNOff".
inline constexpr const char* FUNCTION_LOAD_FRIEND_ONOFF = "loadFriendOnNOff";
inline constexpr const char* FUNCTION_CHECKFRIENDLIST = "checkFriendList";
// Game.php
inline constexpr const char* FUNCTION_BUY_TICKET = "buyTournamentTicket3";
// Lacks the FUNCTION_ prefix, so a search for that prefix passes over it.
inline constexpr const char* CHOSE_GAMESERVER = "choseGameServer";
inline constexpr const char* FUNCTION_CREATE_DESK = "createDesk";
// Gift.php
inline constexpr const char* FUNCTION_SEND_GIFT = "sendGift";
inline constexpr const char* FUNCTION_LOAD_GIFT = "loadGift";
inline constexpr const char* FUNCTION_RECEIVE_GIFT = "receiveGift";
inline constexpr const char* FUNCTION_GET_SYSGIFT = "getSysGift";
// Lower case throughout here too, unlike the other gift names.
inline constexpr const char* FUNCTION_GIFT_CODE = "giftcode";
// Mission.php
inline constexpr const char* FUNCTION_LOAD_MISSION = "loadUserMission";
inline constexpr const char* FUNCTION_GET_REWARD = "getReward";
// The text sent is "getRewardShare", close to "getReward" above, so the two must not be confused.
inline constexpr const char* FUNCTION_GET_FB_SHARE_NUM = "getRewardShare";
// Collect.php
inline constexpr const char* FUNCTION_LOAD_COLLECT = "loadCollectInfos";
inline constexpr const char* FUNCTION_TRADE_ITEM = "tradeCollectItem";
// Security.php
inline constexpr const char* FUNCTION_VERIFYPURCHASE_IOS = "verifyPurchaseTHIOS";
}  // namespace Functions

}  // namespace ServerInterfaces
