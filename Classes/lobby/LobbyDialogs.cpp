/*
 * Builds the lobby's account dialogs and keeps them for the lobby layer of the moment. The avatar,
 * name and settings dialogs lay out their panel once in create() and refresh what it shows in
 * initBeforeShow(), which has to run before a reused dialog is shown again. Presses go on to
 * HallManager, except that the two settings switches write to LocalDataManager and the photo
 * button starts AvatarUpload. LobbyDialogs makes a dialog on first request and replaces it once
 * the layer has changed. The name rule, acceptableUserName, stands apart from the dialogs and
 * touches no shared state.
 */
#include "lobby/LobbyDialogs.h"

#include <cstdlib>

#include "account/User.h"
#include "account/UserModel.h"
#include "app/AudioManager.h"
#include "app/R.h"
#include "app/RUtils.h"
#include "app/SoundConstants.h"
#include "app/UIButton.h"
#include "common/PokerUtil.h"
#include "common/TextureConstants.h"
#include "engine/EditBox.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "lobby/AvatarUpload.h"
#include "lobby/DialogParts.h"
#include "lobby/HallAutoShowManager.h"
#include "lobby/HallLayer.h"
#include "lobby/HallManager.h"
#include "lobby/PostDialog.h"
#include "rewards/RewardDialogs.h"
#include "storage/LocalDataManager.h"
#include "table/TableButtons.h"

namespace {

namespace tex = TextureConstants::single_imgs;
constexpr engine::Color3B kGold(255, 214, 79);
constexpr engine::Color3B kRed(255, 110, 100);
constexpr engine::Color3B kWhite(255, 255, 255);
constexpr const char* kOk = "ตกลง";
constexpr const char* kAvatarTitle = "เลือกรูปประจำตัว";
constexpr const char* kSettingsTitle = "ตั้งค่า";
constexpr const char* kBindEmail = "ผูกบัญชีอีเมล";
constexpr float kAvatarSide = 62;

using dialog_parts::addButton;
using dialog_parts::addLabel;
using dialog_parts::click;
using dialog_parts::text;

// Bytes of the UTF-8 sequence led by `c` (1 for a stray byte).
size_t sequenceLength(unsigned char c) {
    // The high bits of the lead byte give the length. The Thai letter ko kai is E0 B8 81: E0 & F0
    // is E0, so the answer is 3.
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) return 2;
    if ((c & 0xF0) == 0xE0) return 3;
    if ((c & 0xF8) == 0xF0) return 4;
    // A continuation byte (80..BF) or F8 and above cannot lead a sequence. Length 1 keeps the
    // caller's loop moving, and the caller then refuses the byte.
    return 1;
}

// Spelled out instead of using std::isspace, whose answer depends on the current locale.
bool isAsciiSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

// Trims ASCII white space at both ends, then walks the name one sequence at a time, counting code
// points rather than bytes. A bad sequence or a control character refuses the whole name; nothing
// is repaired or cut. Sixteen Thai letters take 48 bytes and still pass, while a separate vowel or
// tone mark counts as a point of its own.
std::string acceptableUserName(const std::string& raw) {
    // The range [a, b) shrinks from both ends. For " Ann " it ends as a = 1, b = 4, so substr(1,
    // 3) gives "Ann". With nothing but spaces a meets b, the name is empty and the point count
    // below refuses it.
    size_t a = 0, b = raw.size();
    while (a < b && isAsciiSpace(static_cast<unsigned char>(raw[a]))) ++a;
    while (b > a && isAsciiSpace(static_cast<unsigned char>(raw[b - 1]))) --b;
    const std::string name = raw.substr(a, b - a);
    size_t points = 0;
    for (size_t i = 0; i < name.size();) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        const size_t n = sequenceLength(c);
        // Must come before the checks that read name[i + 1] and further bytes: it guarantees that
        // the whole sequence lies inside the string.
        if (i + n > name.size()) return {};  // cut sequence
        // Control characters: C0, DEL and C1 (U+0080..U+009F, bytes C2 80..C2 9F).
        if (c < 0x20 || c == 0x7F) return {};
        // C2 leads a two-byte sequence, so the next byte exists here. C2 85 is refused as a
        // control character, while C2 A0, the no-break space, passes.
        if (c == 0xC2 && static_cast<unsigned char>(name[i + 1]) < 0xA0) return {};
        if (n == 1 && c >= 0x80) return {};  // not UTF-8
        // Every byte after the lead must have the form 10xxxxxx; otherwise the next character
        // would be swallowed as part of this one.
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(name[i + k]) & 0xC0) != 0x80) return {};
        i += n;
        ++points;
    }
    if (points < 1 || points > 16) return {};
    return name;
}

// --- avatar --------------------------------------------------------------------------------

engine::RefPtr<AvatarDialog> AvatarDialog::create() {
    auto d = engine::adoptRef(new AvatarDialog());
    // When the set-up fails the caller gets null, and the half-built dialog goes with the local
    // reference. The other dialogs here follow the same pattern.
    if (!d->initAvatar()) return nullptr;
    return d;
}

bool AvatarDialog::initAvatar() {
    const engine::Size size(600, 250);
    // The base set-up comes first, because the close button and the panel used below belong to it.
    if (!initDialog(size, Motion::Zoom)) return false;
    setName("avatar_dialog");
    getCloseButton()->setName("avatar_close");
    engine::Node* p = getPanel();
    addLabel(p, kAvatarTitle, 22, engine::Vec2(size.width / 2, 212), kGold);
    // Seven choices 80 apart, centred on the panel: left is 300 - 240 = 60, so the centres run
    // from 60 to 540. A change of BUILT_IN needs a new offset here.
    const float step = 80;
    const float left = size.width / 2 - step * 3;
    for (int n = 0; n < BUILT_IN; ++n) {
        const engine::Vec2 at(left + step * static_cast<float>(n), 138);
        auto mark = engine::Sprite::create(tex::hall::BTN_GLOW);
        // The glow is 74 wide against 62 for the picture, which leaves a rim of 6 on each side.
        mark->setContentSize(engine::Size(kAvatarSide + 12, kAvatarSide + 12));
        mark->setPosition(at);
        mark->setVisible(false);
        // A plain pointer is enough, since the panel holds the sprite as its child from the next
        // line on.
        marks_[n] = mark.get();
        p->addChild(mark, 2);
        // The index is captured by value, so each button reports its own number. The choice goes
        // to HallManager; this dialog neither moves the glow nor closes here.
        choices_[n] = addButton(p, PokerUtil::getNormalAvatarPath(n).c_str(), "", kAvatarSide, at,
                                "avatar_choice_" + std::to_string(n), [n] {
                                    click();
                                    HallManager::getInstance()->avatarSelected(n);
                                });
    }
    photo_ = addButton(p, tex::avatar_upload::BTN_PHOTO, text(R::string::from_gallery), 150,
                       engine::Vec2(size.width / 2, 52), "avatar_photo", [] {
                           click();
                           AvatarUpload::pickPhoto();
                       });
    return true;
}

void AvatarDialog::initBeforeShow() {
    const User* user = UserModel::getInstance()->getUser();
    const std::string icon = user ? user->getIcon() : std::string();
    // Only an icon of type 0 is read as a number: "3" then lights the fourth choice. For the other
    // types current is -1, which matches no index, so no choice is lit.
    const int current = PokerUtil::getAvatarType(icon) == 0 ? std::atoi(icon.c_str()) : -1;
    // Sets all the marks, not just the new one, so that the glow of an earlier showing goes out.
    for (int n = 0; n < BUILT_IN; ++n) marks_[n]->setVisible(n == current);
}

// --- name ------------------------------------------------------------------------------------

engine::RefPtr<NameDialog> NameDialog::create() {
    auto d = engine::adoptRef(new NameDialog());
    if (!d->initName()) return nullptr;
    return d;
}

bool NameDialog::initName() {
    const engine::Size size(460, 250);
    if (!initDialog(size, Motion::Zoom)) return false;
    setName("name_dialog");
    getCloseButton()->setName("name_close");
    engine::Node* p = getPanel();
    addLabel(p, text(R::string::enter_name), 20, engine::Vec2(size.width / 2, 206), kGold, 380);
    auto field = engine::EditBox::create(engine::Size(340, 42), tex::common::RAISE_BAR);
    field->setPosition(size.width / 2, 150);
    field->setFontSize(18);
    // Longer than the rule allows: a too long name is refused, not cut.
    field->setMaxLength(32);
    field->setName("name_field");
    field_ = field.get();
    p->addChild(field, 3);
    // Starts empty and is filled by showRefused() alone.
    status_ = addLabel(p, "", 15, engine::Vec2(size.width / 2, 104), kRed, 420);
    ok_ = addButton(p, tex::buttons::BTN_CONFIRM, kOk, 140, engine::Vec2(size.width / 2, 46), "name_ok",
                    [this] { okPressed(); });
    return true;
}

// Starts each showing from the current name, dropping an unfinished edit and the refusal text of
// the last one. Without a user the field is empty.
void NameDialog::initBeforeShow() {
    const User* user = UserModel::getInstance()->getUser();
    field_->setText(user ? user->getUserName() : std::string());
    status_->setString("");
}

// Sends the text as typed, without checking it, and leaves the dialog open, so that showRefused()
// can still write under the field and the player can correct the name.
void NameDialog::okPressed() {
    click();
    HallManager::getInstance()->nameEdited(field_->getText());
}

void NameDialog::showRefused() { status_->setString(text(R::string::account_name_invalid)); }

// --- settings ----------------------------------------------------------------------------------

engine::RefPtr<SettingsDialog> SettingsDialog::create() {
    auto d = engine::adoptRef(new SettingsDialog());
    if (!d->initSettings()) return nullptr;
    return d;
}

bool SettingsDialog::initSettings() {
    const engine::Size size(380, 290);
    if (!initDialog(size, Motion::Zoom)) return false;
    setName("settings_dialog");
    getCloseButton()->setName("settings_close");
    engine::Node* p = getPanel();
    addLabel(p, kSettingsTitle, 22, engine::Vec2(size.width / 2, 250), kGold);
    // The switches change the one in memory and the stored one together.
    addLabel(p, text(R::string::sound_effects), 18, engine::Vec2(150, 196), kWhite);
    // The callback uses the manager's instance and captures nothing of the dialog.
    sound_ = social_ui::CheckBox::make(p, engine::Vec2(270, 196), "settings_sound", [](bool on) {
        LocalDataManager* data = LocalDataManager::getInstance();
        data->setSoundEnable(on);
        data->saveSoundEnable(on);
    });
    addLabel(p, text(R::string::vibrate), 18, engine::Vec2(150, 152), kWhite);
    vibrate_ = social_ui::CheckBox::make(p, engine::Vec2(270, 152), "settings_vibrate", [](bool on) {
        LocalDataManager* data = LocalDataManager::getInstance();
        data->setVibrateEnable(on);
        data->saveVibrateEnable(on);
    });
    // The settings hide first, so that they do not stay open together with the e-mail dialog.
    bindEmail_ = addButton(p, tex::buttons::BTN_CONFIRM, kBindEmail, 170, engine::Vec2(size.width / 2, 98),
                           "settings_bind_email", [this] {
                               click();
                               hide();
                               HallManager::getInstance()->switchEmailDialogTab(EmailLoginDialog::TAB_SIGN_UP);
                           });
    // Signs nobody out by itself: it closes the settings and leaves the next step to the
    // notification.
    logout_ = addButton(p, tex::buttons::BTN_FOLD, text(R::string::log_out), 170, engine::Vec2(size.width / 2, 40),
                        "settings_logout", [this] {
                            click();
                            hide();
                            HallManager::getInstance()->showLogoutNotification();
                        });
    return true;
}

// Takes both ticks from LocalDataManager rather than from the boxes, so a setting changed
// elsewhere is shown correctly the next time.
void SettingsDialog::applySettings() {
    const LocalDataManager* data = LocalDataManager::getInstance();
    sound_.setChecked(data->getSoundEnable());
    vibrate_.setChecked(data->getVibrateEnable());
}

void SettingsDialog::initBeforeShow() {
    applySettings();
    // The login type is read on each showing, because it can change while the dialog is kept. Type
    // 1 alone gets the entry; for others it is hidden and the sign-out button keeps its place.
    bindEmail_->setVisible(LocalDataManager::getInstance()->readLoginType() == 1);
}

// --- e-mail binding -------------------------------------------------------------------------------

engine::RefPtr<HallEmailDialog> HallEmailDialog::create() {
    auto d = engine::adoptRef(new HallEmailDialog());
    if (!d->init()) return nullptr;
    return d;
}

// Sets up the shared e-mail form, then ties it to the lobby with four callbacks.
bool HallEmailDialog::init() {
    if (!EmailLoginDialog::init()) return false;
    setName("hall_email_dialog");
    getCloseButton()->setName("hall_email_close");
    HallManager* hall = HallManager::getInstance();
    Owner owner;
    owner.login = [hall](const std::string& e, const std::string& p) { hall->emailLogin(e, p); };
    owner.signUp = [hall](const std::string& e, const std::string& p, const std::string& c) {
        hall->emailSignUp(e, p, c);
    };
    // The last tab is kept in HallManager, not here, so a dialog made anew for another lobby layer
    // can still find it.
    owner.previousTab = [hall] { return hall->getPreviousEmailDialogTab(); };
    owner.setPreviousTab = [hall](int tab) { hall->setPreviousEmailDialogTab(tab); };
    setOwner(std::move(owner));
    return true;
}

// --- the set ------------------------------------------------------------------------------------

LobbyDialogs* LobbyDialogs::getInstance() {
    // Never destroyed: the dialogs it keeps must not outlive the picture
    // bookkeeping their views unregister from at exit.
    static LobbyDialogs* instance = new LobbyDialogs();
    return instance;
}

// Returns the slot's dialog if it hangs on the current lobby layer; otherwise makes a new one and
// puts it there. Replacing the slot drops its reference to the dialog of an earlier layer. Null
// means there is no layer or the creation failed, so callers must check.
template <class D>
D* LobbyDialogs::on(engine::RefPtr<D>& slot) {
    HallLayer* hall = HallManager::getInstance()->getHallLayer();
    if (!hall) return nullptr;
    // The parent test matters as much as the null test: a dialog kept from an earlier layer still
    // exists but would never appear on this one.
    if (!slot || slot->getParent() != hall) {
        slot = D::create();
        if (!slot) return nullptr;
        hall->addChild(slot, 50);
    }
    return slot.get();
}

// Looks without making anything. A dialog left over from another layer counts as not made.
template <class D>
D* LobbyDialogs::made(const engine::RefPtr<D>& slot) const {
    HallLayer* hall = HallManager::getInstance()->getHallLayer();
    return hall && slot && slot->getParent() == hall ? slot.get() : nullptr;
}

// Asking through these calls can build a dialog. Code that only wants to update one already there
// should use the IfMade forms, which leave the slots as they are.
AvatarDialog* LobbyDialogs::avatar() { return on(avatar_); }
NameDialog* LobbyDialogs::name() { return on(name_); }
SettingsDialog* LobbyDialogs::settings() { return on(settings_); }
SettingsDialog* LobbyDialogs::settingsIfMade() const { return made(settings_); }
PostDialog* LobbyDialogs::poster() { return on(poster_); }
HallEmailDialog* LobbyDialogs::email() { return on(email_); }
AvatarDialog* LobbyDialogs::avatarIfMade() const { return made(avatar_); }
NameDialog* LobbyDialogs::nameIfMade() const { return made(name_); }
HallEmailDialog* LobbyDialogs::emailIfMade() const { return made(email_); }
PostDialog* LobbyDialogs::posterIfMade() const { return made(poster_); }

// Creates the dialogs on the current layer if needed and registers them under their auto-show
// kinds; one that cannot be had is skipped. The callbacks hold plain pointers, so a new lobby
// layer, which brings new dialogs, has to register again.
void LobbyDialogs::registerAutoShow() {
    HallAutoShowManager* autoShow = HallAutoShowManager::getInstance();
    RewardDialogs* rewards = RewardDialogs::getInstance();
    if (auto* d = rewards->loginReward())
        autoShow->registToAutoShow(HallAutoShowManager::LOGIN_REWARD, d, [d] { d->initBeforeShow(); });
    if (auto* d = avatar()) autoShow->registToAutoShow(HallAutoShowManager::AVATAR, d, [d] { d->initBeforeShow(); });
    if (auto* d = name()) autoShow->registToAutoShow(HallAutoShowManager::NAME, d, [d] { d->initBeforeShow(); });
    if (auto* d = rewards->dailyOffer())
        autoShow->registToAutoShow(HallAutoShowManager::DAILY_OFFER, d, [d] { d->initBeforeShow(); });
    // Registered without a preparing callback: its content comes earlier, through setPosterData()
    // in HallManager::updatePoster().
    if (auto* d = poster()) autoShow->registToAutoShow(HallAutoShowManager::POSTER, d);
    if (auto* d = rewards->bankruptcy())
        autoShow->registToAutoShow(HallAutoShowManager::BANKRUPTCY, d, [d] { d->initBeforeShow(); });
}
