#pragma once
// Names of the engine notifications that travel between screens and models.
namespace Messages {

// Table and desk joining.
inline constexpr const char* MAINGAME_START = "maingame_start";
inline constexpr const char* JOIN_DESK_FAIL = "join_desk_fail";
inline constexpr const char* CREATE_DESK_FAIL = "create_desk_fail";
inline constexpr const char* DESK_FULL = "desk_full";
inline constexpr const char* DESK_NOT_EXIST = "desk_not_exist";
inline constexpr const char* WRONG_PASSWORD = "wrong_password";
inline constexpr const char* TOUR_WRONG_TIME = "tour_wrong_time";

// Connection and session; every full layer shows a notice for the last four.
inline constexpr const char* MINA_CONNECT_ERROR = "mina_connect_error";
inline constexpr const char* FORCE_UPGRADE = "force_upgrade";
inline constexpr const char* SESSION_INVALID = "session_invalid";
inline constexpr const char* SERVER_INVALID = "server_invalid";
inline constexpr const char* REQUEST_TIMEOUT = "request_timeout";

// Sign-in.
inline constexpr const char* LOGIN_SUCCESS = "login_success";
inline constexpr const char* LOGIN_FAILED = "login_failed";
inline constexpr const char* LOGIN_TIMEOUT = "login_timeout";
inline constexpr const char* LOGOUT_FAILED = "logout_failed";

// Picture transfers: the finished DownLoadTask / RedirectTask is the object.
inline constexpr const char* ICON_DOWNLOAD_SUCCESS = "icon_download_success";
inline constexpr const char* ICON_REDIRECT_SUCCESS = "icon_redirect_success";
// Custom avatar upload.
inline constexpr const char* ICON_UPLOAD_SUCCESS = "icon_upload_success";
inline constexpr const char* ICON_UPLOAD_FAIL = "icon_upload_fail";

// Special offer.
inline constexpr const char* SPECIAL_OFFER_START = "special_offer_start";
inline constexpr const char* SPECIAL_OFFER_OVER = "special_offer_over";

// The application came back from the background.
inline constexpr const char* EVENT_COME_TO_FOREGROUND = "event_come_to_foreground";

}  // namespace Messages
