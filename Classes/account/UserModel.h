#pragma once
// Owner of the local player's record and sender of the account commands of
// the record: name and avatar changes, money reloads, the after-desk reload,
// the seasonal cover, reports and the batch load after sign-in. There is no
// record before the first successful login; initUser() replaces it by a
// fresh one. Game thread only.
#include <memory>
#include <string>

#include "account/Random48.h"
#include "account/User.h"
#include "net/gateway/BaseModel.h"

class UserModel : public BaseModel {
public:
    // The batch load is read only with at least this many elements.
    static constexpr size_t BATCH_LOAD_SIZE = 32;

    static UserModel* getInstance();

    // Replaces the record by a new one with the start values.
    void initUser() { user_ = std::make_unique<User>(); }
    // The record, or null before the first login.
    User* getUser() { return user_.get(); }

    // The stored device id; the first time, the host's id + "__" + a signed
    // decimal from the generator, stored for every later start.
    std::string getDeviceID();

    void changeName(const std::string& name);
    void changeIcon(int index);
    void loadUserChip();
    void loadUserInfoAfterGame();
    void loadUIChange();
    void report(int64_t userId);
    // Players by part of a name, a bound e-mail or an id; the reply goes to
    // the social lists (FriendModel::readSearchResult).
    void searchUser(const std::string& text);
    // Profiles of the other players at the table, by uid as decimal text.
    // The reply is a list of entries, one per known player:
    //   [uid, name, icon, Facebook id, tournament rank, honour, wins, losses,
    //    level, biggest win, current experience, total experience,
    //    best hand (ten numbers, type and number of five cards, or empty)]
    // and each entry goes to the seat records with that uid.
    void loadPlayerData(const std::vector<std::string>& uids);
    void batchLoad();
    void batchLoadFirst();
    // The mini-games' commands: a spin of slot machine `type`, the jackpots,
    // a spin of lottery wheel `type`.
    void slot(int32_t type);
    void refreshJackpot();
    void lottery(int32_t type);

    // The championship's configuration and results (replies parsed in
    // tournaments/ChampionshipReplies.cpp).
    void loadChampionshipCfg();
    void loadChampionshipResult();
    void responseLoadChampionshipCfg(const JSONNode& result);
    void responseLoadChampionshipResult(const JSONNode& result);

    // The seasonal look is on while start < now < end (device clock).
    bool isUIChangeActive() const;
    // The pre-downloaded seasonal cover while the look is on, else empty.
    std::string getSeasonalCoverPath() const;

    void requestFailed(Command* command) override;
    void processResult(const std::string& method, const JSONNode& result, Command* command) override;

    void responseBatchLoad(const JSONNode& result);
    void responseUserChip(const JSONNode& result);
    void responseAfterDesk(const JSONNode& result);
    void responseCoverShow(const JSONNode& result);
    // [0] kept; anything else puts the name from before the change back.
    void responseChangeName(const JSONNode& result);
    void responsePlayerData(const JSONNode& result);
    // Machines (batch element 23): the first three [type, cost, pay table].
    void parseSlotCfg(const JSONNode& result);
    // Jackpot data (the jackpot reply, a slot reply's [5], batch element 24).
    void responseRefreshJackpot(const JSONNode& result);
    // Wheels (batch element 28): [type, cost, prizes] each.
    void parseLotteryCfg(const JSONNode& result);

    Random48& random() { return random_; }

private:
    UserModel();
    void send(const char* function, const JSONNode& args);

    std::unique_ptr<User> user_;
    Random48 random_;
    std::string nameBeforeChange_;
};
