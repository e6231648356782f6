#pragma once
// The six casinos, one per stake level (casino i = desk type 10001 + i), in
// two rows of three. Each shows its minimum buy-in and is enabled when the
// player's chips reach it; a casino without a configuration stays disabled
// with an empty label. A touch asks HallManager to open the buy-in dialog
// for that casino. It drops in from above and lifts out; its back key waits
// while the buy-in dialog or the lobby's notice or veil is up.
#include <array>
#include <cstdint>

#include "lobby/HallDialog.h"

class CasinoItem;

class SelectCasinoDialog : public HallDialog {
public:
    static constexpr int CASINO_COUNT = 6;
    static engine::RefPtr<SelectCasinoDialog> create();

    // The six minimum buy-in labels, from the configurations.
    void initDesks();
    // Enables each casino whose configuration exists by the player's chips.
    void updateDesksEnable();
    void casinoItemCallback(CasinoItem* item);
    CasinoItem* getCasino(int index) const;

protected:
    SelectCasinoDialog() = default;
    bool initCasinos();
    void onBackKey() override;

private:
    std::array<CasinoItem*, CASINO_COUNT> casinos_{};
};
