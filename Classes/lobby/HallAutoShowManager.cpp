/*
 * Opens the queued lobby dialogs one after another. The lobby registers dialogs by id, tasks add
 * ids to the queue, and update, called each frame, takes the front task once no registered dialog
 * is on screen. Registration and queueing are independent, so a task may come before its dialog.
 */
#include "lobby/HallAutoShowManager.h"

#include "engine/Log.h"
#include "lobby/HallDialog.h"

namespace {
constexpr const char* kTag = "LOBBY";
}  // namespace

HallAutoShowManager* HallAutoShowManager::getInstance() {
    // Never destroyed, like the dialogs it holds (see LobbyDialogs).
    static HallAutoShowManager* instance = new HallAutoShowManager();
    return instance;
}

void HallAutoShowManager::registToAutoShow(int id, HallDialog* dialog, std::function<void()> initBeforeShow) {
    if (!dialog || dialogs_.count(id)) return;
    dialogs_[id] = Entry{engine::RefPtr<HallDialog>(dialog), std::move(initBeforeShow)};
}

// Duplicates are kept: an id queued twice opens its dialog twice.
void HallAutoShowManager::addAutoShowTask(int id) { queue_.push_back(id); }

bool HallAutoShowManager::haveDialogShown() const {
    for (const auto& [id, entry] : dialogs_)
        if (entry.dialog->isShown()) return true;
    return false;
}

HallDialog* HallAutoShowManager::getDialog(int id) const {
    auto it = dialogs_.find(id);
    return it == dialogs_.end() ? nullptr : it->second.dialog.get();
}

void HallAutoShowManager::update() {
    // Nothing registered: no lobby yet, the queue waits for one.
    if (queue_.empty() || dialogs_.empty() || haveDialogShown()) return;
    const int id = queue_.front();
    // Removed before the callback runs, so whatever the callback queues or clears cannot make this
    // task run again.
    queue_.pop_front();
    auto it = dialogs_.find(id);
    if (it == dialogs_.end()) {
        ENGINE_LOG_INFO(kTag, "auto-show task %d has no dialog, dropped", id);
        return;
    }
    // Copies: the dialog's own set-up may register or leave.
    engine::RefPtr<HallDialog> dialog = it->second.dialog;
    std::function<void()> before = it->second.initBeforeShow;
    // Runs first so that the dialog is filled before it appears.
    if (before) before();
    dialog->show();
}

bool HallAutoShowManager::isQueued(int id) const {
    for (int q : queue_)
        if (q == id) return true;
    return false;
}

void HallAutoShowManager::leaveHall() {
    queue_.clear();
    dialogs_.clear();
}
