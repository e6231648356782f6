/*
 * Builds the list of sound file names once, on first use, and shares it through a single instance.
 */
#include "app/SoundFile.h"

SoundFile* SoundFile::getInstance() {
    static SoundFile instance;
    return &instance;
}

// The position is the sound number: entry 9 is "fold.mp3", matching FOLD = 9. An insertion in the
// middle would shift the later ones.
SoundFile::SoundFile()
    : files_{
          "all_in.mp3",         "bet.mp3",           "camera.mp3",
          "check.mp3",          "close_click.mp3",   "coins_win.mp3",
          "countdown_over.mp3", "dealing.mp3",       "velmoria_logo_sound.mp3",
          "fold.mp3",           "loginreward_chip.mp3", "move_buyin.mp3",
          "normal_click.mp3",   "open_gift.mp3",     "screen_change.mp3",
          "tab_change.mp3",     "turn_card.mp3",     "slot_coin_drop.mp3",
          "slot_reel_stop.mp3", "slot_roll_reel.mp3", "slot_roll_stick.mp3",
          "lottery_01.mp3",     "lottery_02.mp3",    "lottery_03.mp3",
          "lottery_04.mp3",
      } {}
