// Draws the lobby's account dialogs headless into PNGs and prints each PNG's
// path: the avatar choice, the name editor (sixteen Thai characters, and a
// refused name), the poster (normal and larger than the screen), the
// settings with the sign-out entry, the sign-out question, the rate and
// update notices, the referral notices 8 and 9, the promotion button per
// type and the lobby's e-mail dialog on each tab (its errors 107 and 131).
//
//   lobby-dialog-shots [--out DIR] [--scale S]
#include <cairo.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "ShotSupport.h"
#include "account/User.h"
#include "app/NotificationDialog.h"
#include "engine/Director.h"
#include "engine/EditBox.h"
#include "engine/Scene.h"
#include "engine/testing/FrameStepper.h"
#include "lobby/DeskConfigManager.h"
#include "lobby/HallLayer.h"
#include "lobby/HallManager.h"
#include "lobby/LobbyDialogs.h"
#include "lobby/PostDialog.h"
#include "lobby/PosterData.h"
#include "net/transfer/DynamicImage.h"
#include "storage/LocalDataManager.h"

namespace {

void usage() { std::fprintf(stderr, "usage: lobby-dialog-shots [--out DIR] [--scale S]\n"); }

// Cairo hands the PNG over in pieces, so each call appends its n bytes to the string behind out.
// The length is passed on because PNG data holds zero bytes.
cairo_status_t appendBytes(void* out, const unsigned char* data, unsigned int n) {
    static_cast<std::string*>(out)->append(reinterpret_cast<const char*>(data), n);
    return CAIRO_STATUS_SUCCESS;
}

// A poster picture of w x h in the poster cache, as a download would leave it.
void cachePoster(const std::string& url, int style, int w, int h) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_pattern_t* bg = cairo_pattern_create_linear(0, 0, w, h);
    cairo_pattern_add_color_stop_rgb(bg, 0, 0.55, 0.08, 0.12);
    cairo_pattern_add_color_stop_rgb(bg, 1, 0.12, 0.06, 0.4);
    cairo_set_source(cr, bg);
    cairo_paint(cr);
    cairo_pattern_destroy(bg);
    cairo_set_source_rgb(cr, 0.95, 0.8, 0.3);
    cairo_set_line_width(cr, 10);
    // A 10-wide line is centred on its path, so the 5-pixel inset makes the frame cover exactly
    // the outermost 10 pixels on each side.
    cairo_rectangle(cr, 5, 5, w - 10, h - 10);
    cairo_stroke(cr);
    for (int i = 0; i < 5; ++i) {
        // Centres run from 0.2 to 0.8 of the width: at 560 x 340 they sit at x = 112, 196, 280,
        // 364 and 448 with radius 34. cairo_fill clears the path, so each disc starts afresh.
        cairo_arc(cr, w * (0.2 + 0.15 * i), h * 0.5, (w < h ? w : h) * 0.1, 0, 6.2832);
        cairo_fill(cr);
    }
    // The surface has its own reference and outlives the context; it is released only after the
    // PNG is encoded.
    cairo_destroy(cr);
    std::string png;
    cairo_surface_write_to_png_stream(s, &appendBytes, &png);
    cairo_surface_destroy(s);
    const std::string path = DynamicImage::posterPath(url, style);
    // An output stream doesn't create folders, so the cache folder must exist before the write.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // caller goes on to load it.
    std::ofstream(path, std::ios::binary) << png;
}

}  // namespace

// Exit codes are 0 when the shots succeeded, 1 when one or more failed and 2 for bad options.
int main(int argc, char** argv) {
    shot::Options options;
    if (!shot::parseOptions(argc, argv, "lobby-dialog-shots", options)) {
        usage();
        return 2;
    }
    const std::string& dir = options.dir;
    const std::string data = shot::prepareFolders(dir);
    shot::preparePlayer(data);
    shot::addFirstStakeDesk();

    HallManager* hall = HallManager::getInstance();
    LobbyDialogs* dialogs = LobbyDialogs::getInstance();
    shot::Shooter shots("lobby-dialog-shots", dir, options.scale, 0.5f);
    // Results are joined with &=, which still calls shoot after a failure, so one bad picture
    // doesn't stop the rest.
    bool ok = true;
    auto scene = engine::Scene::create();
    scene->addChild(engine::RefPtr<engine::Node>(hall->getLayer()));
    engine::Director::getInstance()->runWithScene(scene);
    engine::testing::runFrames(2);
    HallLayer* layer = hall->getHallLayer();
    auto show = [&](HallDialog* d, const char* name) {
        d->show();
        ok &= shots.shoot(*scene, name);
        d->hide();
        // Half a second of frames runs after hide, leaving time for the dialog to go before the
        // next shot.
        engine::testing::advance(0.5f);
    };
    auto notice = [&](const char* name) {
        layer->getNotification()->show();
        ok &= shots.shoot(*scene, name);
        layer->getNotification()->hide();
    };

    AvatarDialog* avatar = dialogs->avatar();
    avatar->initBeforeShow();
    show(avatar, "avatar");

    NameDialog* name = dialogs->name();
    name->initBeforeShow();
    name->getField()->setText("กขคงจฉชซฌญฎฏฐฑฒณ");
    show(name, "name_thai16");
    name->getField()->setText("กขคงจฉชซฌญฎฏฐฑฒณดตถทธ");
    name->showRefused();
    show(name, "name_refused");

    PostDialog* poster = dialogs->poster();
    // The file must be cached under the same address and style that the poster data carries,
    // because posterPath builds the path from both.
    cachePoster("http://pictures/coin.png", PosterData::STYLE_COIN, 560, 340);
    poster->setPosterData(PosterData("http://pictures/coin.png", 3'600'000, PosterData::STYLE_COIN, 1));
    show(poster, "poster_normal");
    cachePoster("http://pictures/huge.png", PosterData::STYLE_WEB_LINK, 1600, 1000);
    poster->setPosterData(PosterData("http://pictures/huge.png", 3'600'000, PosterData::STYLE_WEB_LINK, 1));
    show(poster, "poster_oversized");

    LocalDataManager::getInstance()->saveLoginType(1);
    dialogs->settings()->initBeforeShow();
    show(dialogs->settings(), "settings");
    // The callback is empty because the question is drawn and never answered.
    layer->getNotification()->setStyleLogout([] {});
    notice("signout_question");
    layer->getNotification()->setStyleByType(4);
    notice("rate");
    layer->getNotification()->setStyleByType(2);
    notice("update");
    layer->getNotification()->setStyleByType(8);
    notice("notice_8");
    layer->getNotification()->setStyleByType(9);
    notice("notice_9");

    // Runs five times: -1 becomes promotion_none, then come promotion_0 to promotion_3.
    for (int type = -1; type <= 3; ++type) {
        hall->setPromotionType(type);
        engine::testing::runFrames(1);
        ok &= shots.shoot(*scene, "promotion_" + std::string(type < 0 ? "none" : std::to_string(type)));
    }

    HallEmailDialog* email = dialogs->email();
    // This dialog opens on a given tab and stays open through its five shots, so the show helper
    // doesn't fit it.
    email->show(EmailLoginDialog::TAB_SIGN_UP);
    ok &= shots.shoot(*scene, "email_tab1_signup");
    email->showTab(EmailLoginDialog::TAB_SIGN_IN);
    ok &= shots.shoot(*scene, "email_tab0_signin");
    email->showTab(EmailLoginDialog::TAB_WAITING);
    ok &= shots.shoot(*scene, "email_tab2_waiting");
    // The argument is an error code, while the file name carries the error number from the
    // program's description: -1 is shot as 107, 4102 as 131.
    email->showError(-1);
    ok &= shots.shoot(*scene, "email_tab3_error_107");
    email->showError(4102);
    ok &= shots.shoot(*scene, "email_tab3_error_131");
    email->hide();
    return ok ? 0 : 1;
}
