#pragma once
// The mission dialog: five tabs (daily, event, common, invite, festival).
// A tab rebuilds its rows when its "updated" flag is set; event rows count
// down and vanish at 0; finished missions show a claim button (waiting
// until the answer), rows with a share reward a share button, festival
// rows their needed items (icon, count in the bag / count needed) and an
// exchange button enabled when the bag has them. Lives on the lobby layer
// (RewardDialogs). Game thread only.
#include <string>
#include <vector>

#include "lobby/HallDialog.h"
#include "rewards/MissionData.h"

namespace engine {
class Label;
class Sprite;
}
class UIButton;

class MissionDialog : public HallDialog {
public:
    static constexpr int TABS = 5;
    static constexpr int MAX_ROWS = 5;
    static engine::RefPtr<MissionDialog> create();

    void initBeforeShow();
    void selectTab(int type);
    int getTab() const { return tab_; }
    // Each lobby frame: rebuild a marked tab, count the event rows down.
    void refreshIfMarked();
    void claimAnswered(int type, int id, bool ok);
    void tradeAnswered();
    // "Nd Nh Nm" of the seconds left.
    static std::string timeLeftText(int64_t seconds);

    struct Row {
        int id = 0;
        engine::Node* node = nullptr;
        engine::Label* description = nullptr;
        engine::Label* detail = nullptr;   // progress, reward, items, time left
        UIButton* action = nullptr;        // claim or exchange
        UIButton* share = nullptr;
        std::vector<engine::Sprite*> icons;  // festival rows: the needed items' icons
    };
    const std::vector<Row>& getRows() const { return rows_; }
    UIButton* getTabButton(int type) const { return type >= 1 && type <= TABS ? tabs_[type - 1] : nullptr; }
    engine::Label* getEmptyLabel() const { return empty_; }

private:
    bool initMissions();
    void rebuild();
    void countDown();
    void addNeededItems(Row& row, const std::vector<MissionFestivalItem>& needed);

    UIButton* tabs_[TABS] = {};
    engine::Node* list_ = nullptr;
    engine::Label* empty_ = nullptr;
    std::vector<Row> rows_;
    int tab_ = 1;
};
