#pragma once
// The local player's betting controls: which of them show for the desk state
// and the local record, the amounts behind them, the pre-selected actions run
// when the player's turn comes, and the action sent through GameModel::bet.
//
// Two groups, exactly one visible at a time:
//   turn group     fold | centre: call, check or all in | right: raise (or
//                  confirm while the raise panel is open) or all in;
//   pre-selection  five toggles in index order 0 fold, 1 check/fold, 2 call
//                  any, 3 check, 4 call; fold and check/fold left of the
//                  centre, call any and then check or call (the fourth place,
//                  by the check-mode flag) right of it.
//
// Values read: the local record (index 4) hand chips H and round chips R; the
// desk's curRoundChip C, minRaise M, canRaise, smallBlind SB, deskState and
// curTotalChip; the other records' seat, state and chips.
//
// A process-wide engine node; its views are built per table scene by
// initBetBtns and forgotten by quit. Game thread only.
#include <array>
#include <cstdint>
#include <string>

#include "app/UIButton.h"
#include "app/UILayer.h"
#include "engine/Node.h"
#include "table/RaisePanel.h"

class BetController : public engine::Node {
public:
    // Pre-selection indexes.
    static constexpr int PREVIOUS_FOLD = 0;
    static constexpr int PREVIOUS_CHECK_FOLD = 1;
    static constexpr int PREVIOUS_CALL_ANY = 2;
    static constexpr int PREVIOUS_CHECK = 3;
    static constexpr int PREVIOUS_CALL = 4;
    static constexpr int PREVIOUS_COUNT = 5;

    // Slider marks of the quick buttons.
    static constexpr float POT_MARK = 0.43f;
    static constexpr float HALF_POT_MARK = 0.26f;
    static constexpr float THIRD_POT_MARK = 0.1f;

    static BetController* getInstance();

    virtual int64_t getRaiseMin() const { return raiseMin_; }
    virtual void setRaiseMin(int64_t v) { raiseMin_ = v; }
    virtual int64_t getRaiseMax() const { return raiseMax_; }
    virtual void setRaiseMax(int64_t v) { raiseMax_ = v; }

    // Builds both groups and the (hidden) raise panel on the table layer.
    void initBetBtns(engine::Node* layer);
    // Forgets the views.
    void quit();

    // Turn group visible, pre-selection hidden / the reverse.
    void showBetBtns();
    void showPreviousBetBtns();
    // Turn group dimmed and untouchable, raise panel closed; fold, check and
    // raise visible, call, both all-ins and confirm hidden.
    void showBetBtnsWaiting();
    // Turn group active: fold, then the centre and right places.
    void showBetBtnsUserTurn();
    // No pre-selection, every toggle unselected, call hidden, check mode on.
    void initPrevious();
    // Another player raised: a pre-selected check or call no longer applies.
    void playerRaise();
    // A countdown started at player index `index`.
    void updateControllerView(int index);
    // Sends the action, then userBetFinished and initPrevious.
    void bet(int32_t type, int64_t chip);

    // Runs the selected pre-selection; true when it sent an action.
    bool autoBetSuccess();

    // ---- amounts ----
    int64_t getChipToCall() const;
    // The pot a pot-sized raise refers to: curTotalChip and every record's
    // non-negative round chips.
    int64_t getTotalRaiseChip() const;
    // Raise minimum and maximum for the raise panel.
    void initRaiseData();
    // The raise amount at slider position p (0 to 1).
    int64_t getChipToRaise(float p) const;
    // "all in" at the maximum, otherwise the amount.
    std::string getRaiseChipStr(float p) const;

    // Offset above min by slider position: one small blind per x / a of
    // travel up to a small blinds, then linear to max (single precision).
    static int64_t getExactChip(float x, float a, float b, int64_t max, int64_t min, float p, int32_t smallBlind);
    // Pot fractions: marks c, b and a give a third, half and the whole pot,
    // above a linear to max; the result is kept within [min, max].
    static int64_t getPotRaiseChip(float a, float b, float c, int64_t max, int64_t min, float p, int64_t pot);

    // ---- button actions ----
    void onFold();
    void onCheck();
    void onCall();
    void onAllIn();
    void onRaise();
    void onConfirm();
    void onPrevious(int index, bool selectedFace);

    // ---- views and state (tests, layout) ----
    int getPreviousSelected() const { return previousSelected_; }
    bool isCheckMode() const { return checkMode_; }
    UILayer* getBetGroup() const { return betGroup_.get(); }
    UILayer* getPreviousGroup() const { return previousGroup_.get(); }
    UIButton* getFoldBtn() const { return foldBtn_.get(); }
    UIButton* getCheckBtn() const { return checkBtn_.get(); }
    UIButton* getCallBtn() const { return callBtn_.get(); }
    UIButton* getRaiseBtn() const { return raiseBtn_.get(); }
    UIButton* getConfirmBtn() const { return confirmBtn_.get(); }
    UIButton* getCenterAllInBtn() const { return centerAllInBtn_.get(); }
    UIButton* getRightAllInBtn() const { return rightAllInBtn_.get(); }
    UIButton* getPreviousBtn(int index, bool selectedFace) const;
    RaisePanel* getRaisePanel() const { return raisePanel_.get(); }

protected:
    BetController() = default;

private:
    void showCenterBtn();
    void showRightBtn();
    void setTurnLook(bool active);
    void showPreviousFace(int index, bool selectedFace);
    void hidePrevious(int index);
    // Check mode hides both faces of call, otherwise both faces of check.
    void makeFourthPlaceConsistent();
    int64_t localHandChip() const;
    int64_t localRoundChip() const;

    int64_t raiseMin_ = 0;
    int64_t raiseMax_ = 0;
    int previousSelected_ = -1;
    bool checkMode_ = true;

    // Views on the table layer; held so a late call after the layer went
    // touches live (detached) nodes.
    engine::RefPtr<UILayer> betGroup_;
    engine::RefPtr<UILayer> previousGroup_;
    engine::RefPtr<UIButton> foldBtn_;
    engine::RefPtr<UIButton> checkBtn_;
    engine::RefPtr<UIButton> callBtn_;
    engine::RefPtr<UIButton> raiseBtn_;
    engine::RefPtr<UIButton> confirmBtn_;
    engine::RefPtr<UIButton> centerAllInBtn_;
    engine::RefPtr<UIButton> rightAllInBtn_;
    std::array<std::array<engine::RefPtr<UIButton>, 2>, PREVIOUS_COUNT> previousBtns_;
    engine::RefPtr<RaisePanel> raisePanel_;
};
