// The lobby's poster queue: at most one poster per sign-in, each kind no more
// often than its interval. Times are the server's clock in milliseconds.
#include <algorithm>

#include "engine/Log.h"
#include "lobby/HallManager.h"
#include "lobby/LobbyDialogs.h"
#include "lobby/PostDialog.h"
#include "lobby/PosterData.h"
#include "net/gateway/RequestController.h"
#include "storage/LocalDataManager.h"

namespace {
constexpr const char* kTag = "LOBBY";
}  // namespace

namespace lobby_clock {
int64_t serverMillis() { return static_cast<int64_t>(RequestController::getInstance()->getServerTime()) * 1000; }
}  // namespace lobby_clock

void HallManager::addPosterInfo(PosterData* raw) {
    std::unique_ptr<PosterData> poster(raw);
    if (!poster) return;
    const int64_t now = lobby_clock::serverMillis();
    int64_t last = LocalDataManager::getInstance()->readPosterShowTime(poster->getStyle());
    // A time after now was stored under another clock: never shown.
    if (last > now) last = 0;
    if (poster->getUrl().size() <= 1 || now - last <= poster->getInterval()) {
        ENGINE_LOG_INFO(kTag, "poster of style %d discarded", poster->getStyle());
        return;
    }
    posters_.push_back(std::move(poster));
}

void HallManager::sortPoster() {
    std::stable_sort(posters_.begin(), posters_.end(),
                     [](const auto& a, const auto& b) { return a->getPriority() < b->getPriority(); });
}

PosterData* HallManager::getFrontPoster() const { return posters_.empty() ? nullptr : posters_.front().get(); }

void HallManager::frontPosterProceed() {
    if (!posters_.empty()) posters_.pop_front();
}

void HallManager::updatePoster() {
    if (posterShown_ || posters_.empty()) return;
    PostDialog* dialog = LobbyDialogs::getInstance()->poster();
    if (!dialog) return;
    // The show time is stored when the dialog opens: a failed download must
    // not hide this kind for its interval.
    dialog->setPosterData(*posters_.front());
    frontPosterProceed();
    posterShown_ = true;
}

void HallManager::clearPosters() {
    posters_.clear();
    posterShown_ = false;
}
