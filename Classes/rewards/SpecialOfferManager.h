#pragma once
// The double-chips offer. Offered (status 1) by the batch load; each table
// entry draws one chance in three to show it ("special_offer_start"); the
// table then asks the server to open the window (showSuperOffer), and only
// its answer 0 starts it: status 2, start time now, the table's button. A
// refusal sets status 0; a failed command leaves the offer as offered.
// While running, every frame checks the time left and, at 0, sets status 0
// and posts "special_offer_over". A device clock set back ends the offer.
// Game thread only.
#include <cstdint>
#include <functional>

#include "account/Random48.h"
#include "engine/Node.h"

class SpecialOfferManager : public engine::Node {
public:
    static SpecialOfferManager* getInstance();

    virtual int getSpecialOfferStatue() const { return status_; }
    virtual void setSpecialOfferStatue(int v) { status_ = v; }
    virtual int getSpecialOfferDuration() const { return duration_; }
    virtual void setSpecialOfferDuration(int v) { duration_ = v; }

    // Batch elements 13 (status) and 12 (duration); starts the per-frame update.
    void setSpecialOffer(int status, int durationSeconds);
    bool isSpecialofferIng() const { return status_ == 2; }
    // At each table entry: one chance in three, while offered.
    void randomSpecialOffer();
    // Sends showSuperOffer; the answer decides (see above).
    void startSpecialOffer();
    void showSuperOfferAnswered(int code);
    void showSuperOfferFailed();
    // Milliseconds left, never below 0; remembers the elapsed time.
    int64_t getRemainingMillis();
    // On return to the foreground: a clock that went back ends the offer.
    void onResume();
    // Sign-in and sign-out: none, stopped.
    void reset();

    // Called when the offer starts running (the table shows its button).
    std::function<void()> onRunning;
    void seed(int64_t seed) { random_.setSeed(seed); }

    void update(float dt) override;

private:
    SpecialOfferManager();
    int32_t nextInt(int32_t bound);

    int status_ = 0;
    int duration_ = 0;
    int64_t startTime_ = 0;
    int64_t lastElapsed_ = 0;
    bool updating_ = false;
    bool asking_ = false;
    Random48 random_;
};
