#pragma once
// The lobby's dialogs that open by themselves (login reward, avatar, name,
// daily offer, poster, bankruptcy help) must not pile up: requests queue by
// task id and the next dialog opens only when none of the registered ones is
// on screen, at most one per frame. The lobby layer registers its dialogs
// when it is created; leaving the lobby forgets them and empties the queue.
// Tasks queued while no lobby is registered (during sign-in) wait.
// Game thread only.
#include <cstddef>
#include <deque>
#include <functional>
#include <map>

#include "engine/Ref.h"

class HallDialog;

class HallAutoShowManager {
public:
    static constexpr int LOGIN_REWARD = 0;
    static constexpr int AVATAR = 1;
    static constexpr int NAME = 2;
    static constexpr int DAILY_OFFER = 3;
    static constexpr int POSTER = 4;
    static constexpr int BANKRUPTCY = 5;

    static HallAutoShowManager* getInstance();

    // A second registration of the same id is ignored. `initBeforeShow`
    // fills the dialog right before it opens.
    void registToAutoShow(int id, HallDialog* dialog, std::function<void()> initBeforeShow = {});
    void addAutoShowTask(int id);
    // First in the lobby's per-frame update.
    void update();
    bool haveDialogShown() const;
    HallDialog* getDialog(int id) const;
    void leaveHall();
    // Sign-out: nothing queued survives, registered or not.
    void clearQueue() { queue_.clear(); }
    size_t queuedTasks() const { return queue_.size(); }
    bool isQueued(int id) const;
    bool hasRegistrations() const { return !dialogs_.empty(); }

private:
    HallAutoShowManager() = default;
    struct Entry {
        engine::RefPtr<HallDialog> dialog;
        std::function<void()> initBeforeShow;
    };
    std::map<int, Entry> dialogs_;
    std::deque<int> queue_;
};
