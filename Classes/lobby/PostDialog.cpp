/*
 * Shows one poster picture and acts on a tap. setPosterData() starts the download; when it
 * succeeds, picDownloadedCallback() fits the panel to the picture, builds a button from it and
 * queues the dialog for auto-show. show() does nothing until that button exists, and stores the
 * show time that HallManager::addPosterInfo() compares with the interval. A tap closes the dialog
 * and follows the poster's style.
 */
#include "lobby/PostDialog.h"

#include <algorithm>

#include "app/AbstractLayer.h"
#include "app/AudioManager.h"
#include "app/SoundConstants.h"
#include "app/UIButton.h"
#include "engine/Log.h"
#include "host/HostCalls.h"
#include "lobby/HallAutoShowManager.h"
#include "lobby/HallLinks.h"
#include "lobby/HallManager.h"
#include "lobby/PosterData.h"
#include "net/transfer/DynamicImage.h"
#include "net/transfer/TransferUtil.h"
#include "storage/LocalDataManager.h"

namespace lobby_clock {
// Defined beside the poster queue, so that show times are stored and compared on the same clock.
int64_t serverMillis();
}  // namespace lobby_clock

namespace {
constexpr const char* kTag = "LOBBY";
constexpr float kMargin = 12;
}  // namespace

engine::RefPtr<PostDialog> PostDialog::create() {
    auto d = engine::adoptRef(new PostDialog());
    if (!d->initPost()) return nullptr;
    return d;
}

bool PostDialog::initPost() {
    // A provisional size; the panel takes its real one when the picture is there.
    if (!initDialog(engine::Size(200, 120), Motion::Zoom)) return false;
    setName("poster_dialog");
    getCloseButton()->setName("poster_close");
    auto image = DynamicImage::createDynamicImage();
    image_ = image.get();
    getPanel()->addChild(image, 1);
    image_->setDownloadSuccessCallback([this] { picDownloadedCallback(); });
    return true;
}

void PostDialog::setPosterData(const PosterData& poster) {
    style_ = poster.getStyle();
    url_ = poster.getUrl();
    // Drops the previous poster's button, so that show() cannot open the old picture under the new
    // style while the download runs.
    if (picture_) {
        picture_->removeFromParent();
        picture_ = nullptr;
    }
    // The view was hidden when the last picture arrived.
    image_->setVisible(true);
    image_->setPostPicData(url_, style_);
}

void PostDialog::picDownloadedCallback() {
    const std::string& file = image_->getShownFile();
    if (file.empty()) return;
    engine::Node* shown = image_->getChildrenCount() ? image_->getChildren().back().get() : nullptr;
    const engine::Size natural = shown ? shown->getContentSize() : engine::Size();
    if (natural.width <= 0 || natural.height <= 0) return;
    // Shrinks to fit both limits but never enlarges, and keeps the proportions. A picture drawn at
    // 300 x 200 gets a panel of 324 x 224.
    pictureScale_ = std::min({1.0f, (MAX_WIDTH - 2 * kMargin) / natural.width,
                              (MAX_HEIGHT - 2 * kMargin) / natural.height});
    const engine::Size drawn(natural.width * pictureScale_, natural.height * pictureScale_);
    resizePanel(engine::Size(drawn.width + 2 * kMargin, drawn.height + 2 * kMargin));
    // The picture itself is the touch target; the view keeps the file counted.
    image_->setVisible(false);
    auto button = UIButton::create(file, "", [this] { insideCallback(); });
    button->setName("poster_picture");
    // The button is stretched from its own size to the drawn one: 600 wide for a drawn 300 gives
    // 0.5. The lower bound of 1 prevents a division by zero.
    button->setScaleX(drawn.width / std::max(1.0f, button->getContentSize().width));
    button->setScaleY(drawn.height / std::max(1.0f, button->getContentSize().height));
    button->setPosition(kMargin + drawn.width / 2, kMargin + drawn.height / 2);
    picture_ = button.get();
    getPanel()->addChild(button, 2);
    HallLinks::get().addAutoShowTask(HallAutoShowManager::POSTER);
}

// With an interval of 60000, a poster shown at 1000000 keeps its style out of the queue up to and
// including 1060000.
void PostDialog::show() {
    if (!picture_) return;  // nothing downloaded: nothing to show
    HallDialog::show();
    LocalDataManager::getInstance()->savePosterShowTime(lobby_clock::serverMillis(), style_);
}

// A style without a case does nothing; the poster has then simply been closed.
void PostDialog::touchStyle(int style) {
    HallManager* hall = HallManager::getInstance();
    switch (style) {
        case PosterData::STYLE_DISCOUNT:
        case PosterData::STYLE_DAY:
            hall->hallToShop();
            break;
        case PosterData::STYLE_UPDATE:
            if (AbstractLayer::globalActions().openStore) AbstractLayer::globalActions().openStore();
            break;
        case PosterData::STYLE_CHAMPIONSHIP:
            hall->hallToChampionship();
            break;
        case PosterData::STYLE_COIN:
            HallLinks::get().showLotteryStoreDialog();
            break;
        case PosterData::STYLE_WEB_LINK: {
            const std::string& link = hall->getWebLink();
            if (link.empty()) break;
            // A server text opens in the browser only as a web address.
            if (!TransferUtil::isWebAddress(link)) {
                ENGINE_LOG_WARN(kTag, "web-link poster without an http(s) address, not opened");
                break;
            }
            OSUtils::openURL(link);
            break;
        }
        default:
            break;
    }
}

// Hides first, so that the poster does not stay over whatever the tap opens.
void PostDialog::insideCallback() {
    AudioManager::getInstance()->playSound(SoundConstants::NORMAL_CLICK);
    hide();
    touchStyle(style_);
}

// Stores nothing: show() has already counted this showing, whether the poster is tapped or closed.
void PostDialog::closeCallback() {
    AudioManager::getInstance()->playSound(SoundConstants::NORMAL_CLICK);
    hide();
}
