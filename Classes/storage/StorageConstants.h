#pragma once
// Names of the stored preference keys, local files and storage folders.
// `Constants` is a namespace so that each area can declare its own members.
namespace Constants {

// Preference keys. Composite keys are the base followed by the decimal id.
inline constexpr const char* DEVICE_ID_KEY = "deviceID";
inline constexpr const char* CONFIG_VERSION_KEY = "config_version";
inline constexpr const char* LOGIN_TPYE_KEY = "login_type";
inline constexpr const char* SAVED_EMAIL_KEY = "saved_email";
inline constexpr const char* SAVED_PASSWORD_KEY = "saved_password";
inline constexpr const char* ACCOUNT_BINDED = "account_binded";
inline constexpr const char* SOUND_ENABLE_KEY = "sound_enable";
inline constexpr const char* VIBRATE_ENABLE_KEY = "vibrate_enable";
inline constexpr const char* POSTER_SHOW_TIME_KEY = "poster_show_time";
inline constexpr const char* HAVE_RATE_KEY = "have_rate";
inline constexpr const char* RATE_SHOW_TIME_KEY = "rate_show_time";
inline constexpr const char* REGISTION_ID_KEY = "registionID";
inline constexpr const char* SYS_MSG_VIEWED_KEY = "sys_msg_viewed";
inline constexpr const char* CHAT_BLOCK_KEY = "chat_block_key";
inline constexpr const char* REFERRER_STRING_KEY = "referrer_string";
inline constexpr const char* UI_CHANGE_STARTTIME_KEY = "ui_change_starttime";
inline constexpr const char* UI_CHANGE_ENDTIME_KEY = "ui_change_endtime";
inline constexpr const char* COVERBG_URL_KEY = "cover_url";
inline constexpr const char* LOTTERYBG_URL_KEY = "lottery_url";

// The global configuration, in the private writable folder.
inline constexpr const char* CONFIG_FILENAME = "global_cfg_local";
inline constexpr const char* CONFIG_FILENAME_TMP = "global_cfg_tmp";

// The storage root is the host's external path followed by this folder.
inline constexpr const char* ANDROID_PATH_MAIN = "velmoria/VelmoriaPoker/";

// Cache folders under the storage root.
inline constexpr const char* FOLDER_FACEBOOK = "FacebookIcon/";
inline constexpr const char* FOLDER_CUSTOM = "CustomIcon/";
inline constexpr const char* FOLDER_GIFT = "GiftIcon/";
inline constexpr const char* FOLDER_TASK = "TaskIcon/";
inline constexpr const char* FOLDER_POST = "Post/";
inline constexpr const char* FOLDER_COVER = "CoverPic/";
inline constexpr const char* FOLDER_MESSAGE = "Messages/";
inline constexpr const char* FOLDER_DISABLE = "DisableUers/";
inline constexpr const char* FOLDER_FESTIVAL = "Festival/";
inline constexpr const char* FOLDER_COLLECTION = "Collection/";
inline constexpr const char* FOLDER_PREDOWNLOAD = "PreDownload/";

// The own custom avatar, in FOLDER_CUSTOM.
inline constexpr const char* CUSTOM_ICON_FILENAME = "user_custom_icon.jpg";

// A file is written under its name followed by this, then renamed.
inline constexpr const char* TEMP_SUFFIX = "_temp";

}  // namespace Constants
