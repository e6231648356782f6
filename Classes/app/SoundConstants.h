/*
 * Numbers the sound effects from 0 without gaps and gives the folder prefix for their files. The
 * numbers match positions in the list that SoundFile builds, so both must change together.
 */
#pragma once
// The client's sound effects by number, and the folder their files lie in.

namespace Constants {
// Ends in a slash so that a bare file name can be appended directly.
inline constexpr const char* SOUND_PATH = "sound_effect/";
}  // namespace Constants

struct SoundConstants {
    static constexpr int ALL_IN = 0;
    static constexpr int BET = 1;
    static constexpr int CAMERA = 2;
    static constexpr int CHECK = 3;
    static constexpr int CLOSE_CLICK = 4;
    static constexpr int COINS_WIN = 5;
    static constexpr int COUNTDOWN_OVER = 6;
    static constexpr int DEALING = 7;
    static constexpr int VELMORIA_LOGO_SOUND = 8;
    static constexpr int FOLD = 9;
    static constexpr int LOGINREWARD_CHIP = 10;
    static constexpr int MOVE_BUYIN = 11;
    static constexpr int NORMAL_CLICK = 12;
    static constexpr int OPEN_GIFT = 13;
    static constexpr int SCREEN_CHANGE = 14;
    static constexpr int TAB_CHANGE = 15;
    static constexpr int TURN_CARD = 16;
    static constexpr int SLOT_COIN_DROP = 17;
    static constexpr int SLOT_REEL_STOP = 18;
    static constexpr int SLOT_ROLL_REEL = 19;
    static constexpr int SLOT_ROLL_STICK = 20;
    static constexpr int LOTTERY_01 = 21;
    static constexpr int LOTTERY_02 = 22;
    static constexpr int LOTTERY_03 = 23;
    static constexpr int LOTTERY_04 = 24;

    // One past the last number, 24. Adding a sound at the end and raising this keeps the existing
    // numbers unchanged.
    static constexpr int COUNT = 25;
};
