/*
 * Checks how ArtProvider turns a picture name into an image: it sorts the name into a kind with
 * details, then draws that kind, or uses the file when the name leads to one. Drawn pictures are
 * judged by pixel counts, averages and comparisons with each other, not by stored images, so the
 * drawing may change in detail. The provider is one shared object whose cached pictures and
 * registered glyph maps last from test to test. Tests that need files therefore work in folders of
 * their own, and checks of built-in behaviour come before anything is registered for the same
 * name.
 */
#include "engine/render/ArtProvider.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/Clock.h"
#include "engine/Log.h"

using namespace engine::render;

namespace {

// One row of the naming table. The value -1 stands for no suit or no number; for buttons and icons
// the number column is not compared.
struct NameCase {
    const char* name;
    ArtKind kind;
    int suit;
    int number;
    const char* label;
};

TEST(ArtNames, NamesMapToTheirPictures) {
    // Folder and extension do not affect these results. A suit may be a digit, a letter or a word:
    // card_h_12 and poker_diamond_7 give 2 and 1. A background without a number falls back to a
    // default one. The more specific word has to win, so pot_chip_bg is the pot icon and neither a
    // chip nor a background, and btn_close is an icon in spite of its prefix. A name that fits
    // nothing becomes a placeholder instead of failing.
    const NameCase cases[] = {
        {"single_imgs/poker/poker_2_13.png", ArtKind::CardFace, 2, 13, ""},
        {"poker_0_01", ArtKind::CardFace, 0, 1, ""},
        {"card_3_14.png", ArtKind::CardFace, 3, 1, ""},       // 14 reads as the ace
        {"card_h_12.png", ArtKind::CardFace, 2, 12, ""},
        {"poker_diamond_7", ArtKind::CardFace, 1, 7, ""},
        {"poker_back_03.png", ArtKind::CardBack, -1, 3, ""},
        {"card_back_9.png", ArtKind::CardBack, -1, 6, ""},     // clamped to the six backs
        {"poker_bg.png", ArtKind::CardBlank, -1, -1, ""},
        {"poker_num_red_12.png", ArtKind::CardRank, -1, 12, ""},
        {"poker_suit_big_3.png", ArtKind::CardSuit, 3, -1, ""},
        {"game_bg_05.jpg", ArtKind::TableBackground, -1, 5, ""},
        {"table_bg", ArtKind::TableBackground, -1, 1, ""},
        {"cover_bg", ArtKind::Backdrop, -1, 1, ""},
        {"hall_background.jpg", ArtKind::Backdrop, -1, 2, ""},
        {"chip_10.png", ArtKind::Chip, -1, 10, ""},
        {"chip_icon_04", ArtKind::Chip, -1, 4, ""},
        {"single_imgs/avatar/avatar_male_02.jpg", ArtKind::Avatar, -1, 2, ""},
        {"single_imgs/avatar/female_03.jpg", ArtKind::Avatar, -1, 3, ""},
        {"avatar_default.png", ArtKind::Avatar, -1, 0, ""},
        {"btn_fold_n.png", ArtKind::Button, -1, -1, "FOLD"},
        {"button_all_in_s.png", ArtKind::Button, -1, -1, "ALL IN"},
        {"btn_green.png", ArtKind::Button, -1, -1, ""},
        {"btn_close.png", ArtKind::Icon, -1, -1, "close"},
        {"edit_box_bg", ArtKind::Icon, -1, -1, "field"},
        {"dealer.png", ArtKind::Icon, -1, -1, "dealer"},
        {"small_blind.png", ArtKind::Icon, -1, -1, "sb"},
        {"win_frame.png", ArtKind::Icon, -1, -1, "win_frame"},
        {"pot_chip_bg.png", ArtKind::Icon, -1, -1, "pot"},
        {"dialog_bg.png", ArtKind::DialogFrame, -1, -1, ""},
        {"play_nums.png", ArtKind::DigitFont, -1, -1, "lobby"},
        {"lobby/chair_01.png", ArtKind::Placeholder, -1, -1, ""},
        {"poker_9_99.png", ArtKind::Placeholder, -1, -1, ""},  // no such card
        {"", ArtKind::Placeholder, -1, -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ArtInfo info = ArtProvider::classifyName(c.name);
        EXPECT_EQ(info.kind, c.kind) << artKindName(info.kind);
        EXPECT_EQ(info.suit, c.suit);
        // The table gives no meaningful number for these two kinds, so comparing it would test
        // nothing that the pictures depend on.
        if (c.kind != ArtKind::Button && c.kind != ArtKind::Icon) {
            EXPECT_EQ(info.number, c.number);
        }
        EXPECT_EQ(info.label, c.label);
    }
    // The suffix _s gives state 1 and _disabled gives state 2. It is not part of the caption, as
    // ALL IN from button_all_in_s shows above.
    EXPECT_EQ(ArtProvider::classifyName("btn_raise_s.png").state, 1);
    EXPECT_EQ(ArtProvider::classifyName("btn_raise_disabled.png").state, 2);
    EXPECT_TRUE(ArtProvider::classifyName("poker_num_red_1").red);
    EXPECT_FALSE(ArtProvider::classifyName("poker_num_black_1").red);
    EXPECT_TRUE(ArtProvider::classifyName("female_01").female);
}

// Unlike NameCase this row leaves out the suit and adds the state, and its number is compared for
// all kinds.
struct LobbyCase {
    const char* name;
    ArtKind kind;
    const char* label;
    int number;  // -1: none
    int state;
};

// The lobby's names reach their own pictures; names near them keep what they were.
TEST(ArtNames, LobbyNamesReachTheirPictures) {
    // Small differences in a name decide the kind here. desk_00 is the selection frame and desk_01
    // a casino, but desk_bg_03 stays a table background; play_nums in the hall has the label
    // lobby, while chip_nums has none. The rows at the end guard names that contain words such as
    // bar, light or play without belonging to the lobby, so a new lobby rule that matches too
    // widely fails there.
    const LobbyCase cases[] = {
        {"single_imgs/hall/play_bg.png", ArtKind::MenuCell, "bg", -1, 0},
        {"single_imgs/hall/play_0_a.png", ArtKind::MenuCell, "play_now", 0, 0},
        {"single_imgs/hall/play_1_a.png", ArtKind::MenuCell, "championship", 1, 0},
        {"single_imgs/hall/play_2_a.png", ArtKind::MenuCell, "private_rooms", 2, 0},
        {"single_imgs/hall/play_3_a.png", ArtKind::MenuCell, "casinos", 3, 0},
        {"single_imgs/hall/play_4_a.png", ArtKind::MenuCell, "sit_and_go", 4, 0},
        {"single_imgs/hall/desk_light.png", ArtKind::MenuCell, "light", -1, 0},
        {"single_imgs/hall/tour_start_soon.png", ArtKind::Badge, "soon", -1, 0},
        {"single_imgs/hall/tour_in_play.png", ArtKind::Badge, "live", -1, 0},
        {"single_imgs/hall/desk_00.png", ArtKind::Casino, "frame", 0, 0},
        {"single_imgs/hall/desk_01.png", ArtKind::Casino, "", 1, 0},
        {"single_imgs/hall/desk_06.png", ArtKind::Casino, "", 6, 0},
        {"single_imgs/hall/play_nums.png", ArtKind::DigitFont, "lobby", -1, 0},
        {"single_imgs/hall/buyin_bar.png", ArtKind::Slider, "track", -1, 0},
        {"single_imgs/hall/buyin_bar_fill.png", ArtKind::Slider, "fill", -1, 0},
        {"single_imgs/hall/buyin_thumb.png", ArtKind::Slider, "thumb", -1, 0},
        {"single_imgs/hall/buyin_thumb_pressed.png", ArtKind::Slider, "thumb", -1, 1},
        {"single_imgs/hall/mode_bar_left.png", ArtKind::Switch, "left", -1, 0},
        {"single_imgs/hall/mode_bar_right.png", ArtKind::Switch, "right", -1, 0},
        {"single_imgs/hall/top_bar.png", ArtKind::Bar, "top", -1, 0},
        {"single_imgs/hall/bottom_bar.png", ArtKind::Bar, "bottom", -1, 0},
        {"single_imgs/hall/details_panel.png", ArtKind::DialogFrame, "lobby", -1, 0},
        {"single_imgs/hall/chip_icon.png", ArtKind::Chip, "", 1, 0},
        {"single_imgs/hall/icon_shop.png", ArtKind::Icon, "shop", -1, 0},
        {"single_imgs/hall/icon_shop_offer.png", ArtKind::Icon, "shop_offer", -1, 0},
        {"single_imgs/hall/icon_friends.png", ArtKind::Icon, "friends", -1, 0},
        {"single_imgs/hall/icon_missions.png", ArtKind::Icon, "missions", -1, 0},
        {"single_imgs/hall/icon_facebook.png", ArtKind::Icon, "facebook", -1, 0},
        {"single_imgs/hall/icon_lottery.png", ArtKind::Icon, "lottery", -1, 0},
        {"single_imgs/hall/icon_slot.png", ArtKind::Icon, "slot", -1, 0},
        {"single_imgs/hall/icon_settings.png", ArtKind::Icon, "settings", -1, 0},
        {"single_imgs/hall/icon_exchange.png", ArtKind::Icon, "exchange", -1, 0},
        {"single_imgs/hall/icon_promotion.png", ArtKind::Icon, "promotion", -1, 0},
        {"single_imgs/hall/icon_name_edit.png", ArtKind::Icon, "name_edit", -1, 0},
        {"single_imgs/hall/icon_promo_free.png", ArtKind::Icon, "promo_free", -1, 0},
        {"single_imgs/hall/icon_promo_month.png", ArtKind::Icon, "promo_month", -1, 0},
        {"single_imgs/hall/icon_promo_pack.png", ArtKind::Icon, "promo_pack", -1, 0},
        {"single_imgs/hall/icon_promo_daily.png", ArtKind::Icon, "promo_daily", -1, 0},
        {"single_imgs/hall/icon_glow.png", ArtKind::Icon, "glow", -1, 0},
        {"loading_spinner", ArtKind::Icon, "spinner", -1, 0},
        // Near misses.
        {"desk_bg_03.jpg", ArtKind::TableBackground, "", 3, 0},
        {"single_imgs/common/panel_raise_bar.png", ArtKind::DialogFrame, "", -1, 0},
        {"single_imgs/table/panel_info_bar.png", ArtKind::DialogFrame, "", -1, 0},
        {"btn_shop.png", ArtKind::Button, "SHOP", -1, 0},
        {"btn_play_n.png", ArtKind::Button, "PLAY", -1, 0},
        {"single_imgs/table/chip_nums.png", ArtKind::DigitFont, "", -1, 0},
        {"light.png", ArtKind::Icon, "glow", -1, 0},
        {"win_light.png", ArtKind::Icon, "win_frame", -1, 0},
        {"single_imgs/table/countdown_ring.png", ArtKind::Icon, "ring", -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ArtInfo info = ArtProvider::classifyName(c.name);
        EXPECT_EQ(info.kind, c.kind) << artKindName(info.kind);
        EXPECT_EQ(info.label, c.label);
        EXPECT_EQ(info.number, c.number);
        EXPECT_EQ(info.state, c.state);
    }
}

// Pixels that are clearly red (hearts, diamonds) or clearly dark (clubs, spades).
struct InkCount {
    int red = 0;
    int dark = 0;
};

// Skips pixels with alpha below 200, so soft edges do not blur the counts. The two ranges cannot
// overlap, since red must be above 150 for one and below 60 for the other. Middle tones, such as a
// light card ground, are in neither.
InkCount countInk(const Image& img) {
    InkCount n;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const Rgba p = img.pixel(x, y);
            if (p.a < 200) continue;
            if (p.r > 150 && p.g < 90 && p.b < 90) ++n.red;
            if (p.r < 60 && p.g < 60 && p.b < 60) ++n.dark;
        }
    return n;
}

TEST(ArtPictures, CardFacesAreRedForDiamondsAndHeartsAndBlackOtherwise) {
    auto& art = ArtProvider::getInstance();
    for (int suit = 0; suit < 4; ++suit) {
        // An ace, a number card and a queen stand for three different layouts of a face.
        for (int rank : {1, 7, 12}) {
            const std::string name = "poker_" + std::to_string(suit) + "_" + std::to_string(rank) + ".png";
            SCOPED_TRACE(name);
            const Image face = art.picture(name, 56, 76, 1.f);
            ASSERT_EQ(face.width(), 56);
            ASSERT_EQ(face.height(), 76);
            const InkCount ink = countInk(face);
            // Suits 1 and 2 are diamonds and hearts. The face has 56 x 76 = 4256 pixels: more than
            // 150 must carry the suit's own colour, and fewer than 20 may be of the other one.
            const bool red = suit == 1 || suit == 2;
            EXPECT_GT(red ? ink.red : ink.dark, 150);
            EXPECT_LT(red ? ink.dark : ink.red, 20);
            // A face is an opaque card: its middle is not transparent.
            EXPECT_EQ(face.pixel(28, 10).a, 255);
        }
    }
}

TEST(ArtPictures, SixBacksAndTablesDifferFromEachOther) {
    auto& art = ArtProvider::getInstance();
    for (const char* kind : {"poker_back_", "game_bg_"}) {
        std::vector<Rgba> samples;
        for (int n = 1; n <= 6; ++n) {
            // Zero for width and height asks for the natural size, here at a quarter of the scale
            // to keep the drawing small.
            const Image img = art.picture(kind + std::to_string(n), 0, 0, 0.25f);
            // Middle of the back's pattern / of the felt.
            samples.push_back(img.pixel(img.width() / 2, img.height() / 3));
        }
        // Starting j at i + 1 compares a pair once and never a picture with itself; six pictures
        // make 15 pairs.
        for (size_t i = 0; i < samples.size(); ++i)
            for (size_t j = i + 1; j < samples.size(); ++j)
                EXPECT_NE(samples[i], samples[j]) << kind << i + 1 << " vs " << j + 1;
    }
}

// Names whose pictures must differ from one another, so adding an entry also compares it with the
// rest. The digit font play_nums and the shared chip_icon are not in the list.
const char* const kLobbyPictures[] = {
    "single_imgs/hall/play_bg.png",         "single_imgs/hall/play_0_a.png",
    "single_imgs/hall/play_1_a.png",        "single_imgs/hall/play_2_a.png",
    "single_imgs/hall/play_3_a.png",        "single_imgs/hall/play_4_a.png",
    "single_imgs/hall/desk_light.png",      "single_imgs/hall/tour_start_soon.png",
    "single_imgs/hall/tour_in_play.png",    "single_imgs/hall/desk_00.png",
    "single_imgs/hall/desk_01.png",         "single_imgs/hall/desk_02.png",
    "single_imgs/hall/desk_03.png",         "single_imgs/hall/desk_04.png",
    "single_imgs/hall/desk_05.png",         "single_imgs/hall/desk_06.png",
    "single_imgs/hall/buyin_bar.png",       "single_imgs/hall/buyin_bar_fill.png",
    "single_imgs/hall/buyin_thumb.png",     "single_imgs/hall/buyin_thumb_pressed.png",
    "single_imgs/hall/mode_bar_left.png",   "single_imgs/hall/mode_bar_right.png",
    "single_imgs/hall/top_bar.png",         "single_imgs/hall/details_panel.png",
    "single_imgs/hall/bottom_bar.png",      "single_imgs/hall/icon_shop.png",
    "single_imgs/hall/icon_shop_offer.png", "single_imgs/hall/icon_friends.png",
    "single_imgs/hall/icon_missions.png",   "single_imgs/hall/icon_facebook.png",
    "single_imgs/hall/icon_lottery.png",    "single_imgs/hall/icon_slot.png",
    "single_imgs/hall/icon_settings.png",   "single_imgs/hall/icon_exchange.png",
    "single_imgs/hall/icon_promotion.png",  "single_imgs/hall/icon_name_edit.png",
    "single_imgs/hall/icon_promo_free.png", "single_imgs/hall/icon_promo_month.png",
    "single_imgs/hall/icon_promo_pack.png", "single_imgs/hall/icon_promo_daily.png",
    "loading_spinner",
};

// Flattens a picture row by row for comparison. The size itself is not stored, but vectors of
// different length are unequal, so pictures with different pixel counts count as different.
std::vector<Rgba> pixelsOf(const Image& img) {
    std::vector<Rgba> all;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) all.push_back(img.pixel(x, y));
    return all;
}

// Mean brightness of a region, transparent pixels counting as dark.
double meanLight(const Image& img, int x0, int y0, int x1, int y1) {
    // The region includes x0 and y0 and excludes x1 and y1. The weights add up to 1, so opaque
    // white gives 255 and a clear pixel 0. For an empty region the divisor is raised to 1, which
    // gives 0 and not a division by zero.
    double sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Rgba p = img.pixel(x, y);
            sum += (p.r * 0.3 + p.g * 0.59 + p.b * 0.11) * p.a / 255.0;
        }
    return sum / std::max(1, (x1 - x0) * (y1 - y0));
}

// Each lobby picture has ink of its own, and follows the box it is asked for:
// drawn in twice the box it is the same picture, only finer.
TEST(ArtPictures, LobbyPicturesAreTheirOwnAndFollowTheirBox) {
    auto& art = ArtProvider::getInstance();
    std::vector<std::pair<std::vector<Rgba>, std::string>> seen;
    for (const char* name : kLobbyPictures) {
        SCOPED_TRACE(name);
        const auto size = art.naturalSize(name);
        ASSERT_TRUE(size.has_value());
        const float w = size->width, h = size->height;
        const Image natural = art.picture(name, w, h, 1.f);
        int ink = 0;
        // Alpha above 40 counts as ink, and more than a tenth of the picture must have it. A blank
        // or nearly blank drawing fails here before it is compared.
        for (const Rgba& p : pixelsOf(natural)) ink += p.a > 40 ? 1 : 0;
        EXPECT_GT(ink, natural.width() * natural.height() / 10);
        const auto own = pixelsOf(natural);
        // The comparison runs before the picture joins the list, or it would meet itself. The name
        // is stored beside the pixels so that a failure can say which picture it equals.
        for (const auto& [pixels, other] : seen) EXPECT_NE(pixels, own) << "same picture as " << other;
        seen.emplace_back(own, name);

        // Twice the box, averaged back down 2 x 2: premultiplied channels.
        const Image twice = art.picture(name, w * 2, h * 2, 1.f);
        double diff = 0;
        for (int y = 0; y < natural.height(); ++y)
            for (int x = 0; x < natural.width(); ++x) {
                double down[4] = {0, 0, 0, 0};
                // Walks the 2 x 2 block that belongs to one pixel of the natural picture: k = 0 to
                // 3 gives the offsets (0,0), (1,0), (0,1) and (1,1), and each adds a quarter.
                // Colours are weighted by alpha, so the hidden colour of a clear pixel does not
                // count as a difference.
                for (int k = 0; k < 4; ++k) {
                    const Rgba p = twice.pixel(2 * x + k % 2, 2 * y + k / 2);
                    down[0] += p.r * p.a / 255.0 / 4;
                    down[1] += p.g * p.a / 255.0 / 4;
                    down[2] += p.b * p.a / 255.0 / 4;
                    down[3] += p.a / 4.0;
                }
                const Rgba q = natural.pixel(x, y);
                diff += std::abs(down[0] - q.r * q.a / 255.0) + std::abs(down[1] - q.g * q.a / 255.0) +
                        std::abs(down[2] - q.b * q.a / 255.0) + std::abs(down[3] - q.a);
            }
        // The sum covers four channels per pixel, so dividing by four times the pixel count gives
        // the mean error on the scale of 0 to 255. An error below 3 leaves room for edges smoothed
        // differently, but not for a picture that keeps its fixed size or shifts inside the larger
        // box.
        EXPECT_LT(diff / (natural.width() * natural.height() * 4.0), 3.0);
    }
}

TEST(ArtPictures, TheTablesChatAndRecordButtonsAreDrawnPictures) {
    auto& art = ArtProvider::getInstance();
    const std::pair<const char*, const char*> icons[] = {
        {"single_imgs/table_icons/table_icon_chat.png", "table_chat"},
        {"single_imgs/table_icons/table_icon_record.png", "table_record"}};
    std::vector<std::vector<Rgba>> seen;
    for (const auto& [name, label] : icons) {
        SCOPED_TRACE(name);
        const ArtInfo info = ArtProvider::classifyName(name);
        EXPECT_EQ(info.kind, ArtKind::Icon);
        EXPECT_EQ(info.label, label);
        const Image picture = art.picture(name, 54, 44, 1.f);
        const auto pixels = pixelsOf(picture);
        int ink = 0, white = 0;
        // Both counts come from one pass. Ink needs alpha above 40; white needs nearly full alpha
        // and three channels above 230. Of the 54 x 44 = 2376 pixels, more than 1782 must be ink
        // and more than 118 white.
        for (const Rgba& p : pixels) {
            ink += p.a > 40 ? 1 : 0;
            white += p.a > 200 && p.r > 230 && p.g > 230 && p.b > 230 ? 1 : 0;
        }
        EXPECT_GT(ink, 54 * 44 * 3 / 4) << "a tile, not a thin mark";
        EXPECT_GT(white, 54 * 44 / 20) << "with a white pictogram on it";
        for (const auto& other : seen) EXPECT_NE(other, pixels);
        seen.push_back(pixels);
    }
}

// The six casinos are told apart by their colours, not only by their details.
TEST(ArtPictures, SixCasinosHaveColoursOfTheirOwn) {
    auto& art = ArtProvider::getInstance();
    std::vector<std::array<double, 3>> mean;
    for (int n = 1; n <= 6; ++n) {
        const Image img = art.picture("single_imgs/hall/desk_0" + std::to_string(n) + ".png", 110, 110, 1.f);
        std::array<double, 3> m{};
        // Averages the raw colour over 90 columns and 70 rows inside the 110 x 110 picture. The
        // margins and the lower 30 rows stay out. The divisor 70 x 90 must follow if the ranges
        // change.
        for (int y = 10; y < 80; ++y)
            for (int x = 10; x < 100; ++x) {
                const Rgba p = img.pixel(x, y);
                m[0] += p.r;
                m[1] += p.g;
                m[2] += p.b;
            }
        for (double& c : m) c /= 70.0 * 90.0;
        mean.push_back(m);
    }
    for (size_t i = 0; i < mean.size(); ++i)
        for (size_t j = i + 1; j < mean.size(); ++j) {
            // Adds up the differences of the three channel means. More than 30 in total means ten
            // steps per channel on average, so a casino that differs by a small ornament alone
            // would fail.
            const double d = std::abs(mean[i][0] - mean[j][0]) + std::abs(mean[i][1] - mean[j][1]) +
                             std::abs(mean[i][2] - mean[j][2]);
            EXPECT_GT(d, 30) << "casinos " << i + 1 << " and " << j + 1;
        }
}

// Pictures that show a state show it where it belongs.
TEST(ArtPictures, SwitchThumbAndFrameShowTheirState) {
    auto& art = ArtProvider::getInstance();
    const Image left = art.picture("single_imgs/hall/mode_bar_left.png", 200, 40, 1.f);
    const Image right = art.picture("single_imgs/hall/mode_bar_right.png", 200, 40, 1.f);
    // The box is 200 wide, so column 100 separates the halves. The active half must be lighter by
    // at least 40 out of 255, which also fails a picture that lights both halves.
    EXPECT_GT(meanLight(left, 0, 0, 100, 40), meanLight(left, 100, 0, 200, 40) + 40);
    EXPECT_GT(meanLight(right, 100, 0, 200, 40), meanLight(right, 0, 0, 100, 40) + 40);

    const Image thumb = art.picture("single_imgs/hall/buyin_thumb.png", 40, 40, 1.f);
    const Image pressed = art.picture("single_imgs/hall/buyin_thumb_pressed.png", 40, 40, 1.f);
    // The comparison covers the whole box, so a thumb that lights up or grows when pressed passes
    // in either way.
    EXPECT_GT(meanLight(pressed, 0, 0, 40, 40), meanLight(thumb, 0, 0, 40, 40) + 15);

    // The casino's selection frame lights its edge and leaves the casino seen.
    const Image frame = art.picture("single_imgs/hall/desk_00.png", 126, 126, 1.f);
    // The centre must be fully clear, because the frame is laid over the casino picture, and a
    // point six pixels from the left edge must be nearly opaque.
    EXPECT_EQ(frame.pixel(63, 63).a, 0);
    EXPECT_GT(frame.pixel(6, 63).a, 200);
}

// A button whose owner draws the caption must not show the name's words too.
TEST(ArtPictures, UncaptionedButtonsLeaveTheirWordsOut) {
    auto& art = ArtProvider::getInstance();
    auto pixels = [](const Image& img) {
        std::vector<Rgba> all;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) all.push_back(img.pixel(x, y));
        return all;
    };
    const Rgba white{255, 255, 255, 255};
    const auto fold = pixels(art.picture("btn_fold", 120, 44, 1.f));
    const auto call = pixels(art.picture("btn_call", 120, 44, 1.f));
    // Tint and effect are spelled out because the caption flag comes after them in the argument
    // list.
    const auto foldPlain = pixels(art.picture("btn_fold", 120, 44, 1.f, white, PictureEffect::None, false));
    const auto callPlain = pixels(art.picture("btn_call", 120, 44, 1.f, white, PictureEffect::None, false));
    EXPECT_NE(fold, call);
    EXPECT_NE(fold, foldPlain);
    // Without their words the two buttons must match pixel for pixel. The two checks before it
    // make sure that the captions really were drawn, since otherwise this equality would prove
    // nothing.
    EXPECT_EQ(foldPlain, callPlain);
    // The captioned picture is still there for sprites that want it.
    EXPECT_EQ(pixels(art.picture("btn_fold", 120, 44, 1.f)), fold);
}

TEST(ArtPictures, PlaceholderHasTheAskedSizeAndIsCachedPerName) {
    auto& art = ArtProvider::getInstance();
    // An unknown name still has a natural size, 64 wide, so layout code gets a usable box.
    ASSERT_TRUE(art.naturalSize("no_such_picture.png").has_value());
    EXPECT_EQ(art.naturalSize("no_such_picture.png")->width, 64.f);
    // The box is in points and the image in pixels: 90 x 30 at scale 2 gives 180 x 60.
    const Image a = art.picture("no_such_picture.png", 90, 30, 2.f);
    EXPECT_EQ(a.width(), 180);
    EXPECT_EQ(a.height(), 60);
    EXPECT_GT(a.pixel(90, 30).a, 0);
    const Image again = art.picture("no_such_picture.png", 90, 30, 2.f);
    // Equal surfaces mean that the second request was answered from the cache and not drawn again.
    EXPECT_EQ(again.surface(), a.surface());
}

TEST(ArtPictures, TintAndEffectsChangeColoursButNotAlpha) {
    auto& art = ArtProvider::getInstance();
    const Image plain = art.picture("chip_2", 30, 30, 1.f);
    // The tint multiplies the channels. With 128 a channel falls to about half, and the tolerance
    // of 2 covers 128 / 255 being slightly more than a half as well as rounding.
    const Image half = art.picture("chip_2", 30, 30, 1.f, {128, 128, 128, 255});
    const Image grey = art.picture("chip_2", 30, 30, 1.f, {255, 255, 255, 255}, PictureEffect::Grey);
    const Image lit = art.picture("chip_2", 30, 30, 1.f, {255, 255, 255, 255}, PictureEffect::Highlight);
    const Rgba p = plain.pixel(15, 15), h = half.pixel(15, 15), g = grey.pixel(15, 15), l = lit.pixel(15, 15);
    EXPECT_EQ(h.a, p.a);
    EXPECT_NEAR(h.r, p.r / 2, 2);
    EXPECT_EQ(g.r, g.g);
    EXPECT_EQ(g.g, g.b);
    EXPECT_GT(l.g + l.b, p.g + p.b);
    // The plain picture is untouched by its tinted variants.
    EXPECT_EQ(art.picture("chip_2", 30, 30, 1.f).pixel(15, 15), p);
}

// Gives a test its own folder, named after the process and the test, so runs side by side do not
// share files. It also keeps paths distinct, which matters because the provider remembers pictures
// by path for as long as the process runs.
class ArtFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("vp_art_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string path(const char* name) const { return (dir_ / name).string(); }

    // The assertion inside ends only this helper when writing fails. The calling test goes on and
    // then fails at its own checks.
    void writePng(const std::string& p, Rgba colour, int w, int h) {
        Image img(w, h);
        img.fill(colour);
        ASSERT_TRUE(img.writePng(p));
    }

    std::filesystem::path dir_;
};

// An 8 x 4 JPEG of colour (220, 30, 30).
const unsigned char kRedJpeg[] = {
#include "red8x4.jpg.inc"
};

TEST_F(ArtFiles, PngAndJpegFilesAreDrawnFromTheFile) {
    auto& art = ArtProvider::getInstance();
    // The name alone would be sorted as a card back. Since a file exists at this path, classify
    // reports a file, while classifyName judges by the name alone.
    const std::string png = path("poker_back_01.png");  // a file wins over the procedural back
    writePng(png, {10, 200, 30, 255}, 20, 10);
    ASSERT_EQ(art.classify(png).kind, ArtKind::File);
    EXPECT_EQ(art.naturalSize(png)->width, 20.f);
    EXPECT_EQ(art.picture(png, 0, 0, 1.f).pixel(5, 5), (Rgba{10, 200, 30, 255}));

    const std::string jpg = path("avatar.jpg");
    {
        // The inner block closes the stream, so all bytes are on disk before the provider reads
        // the file.
        std::ofstream out(jpg, std::ios::binary);
        out.write(reinterpret_cast<const char*>(kRedJpeg), sizeof kRedJpeg);
    }
    const auto size = art.naturalSize(jpg);
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(size->width, 8.f);
    EXPECT_EQ(size->height, 4.f);
    const Rgba p = art.picture(jpg, 0, 0, 1.f).pixel(3, 2);
    // JPEG is lossy, so the colour is allowed to be off by 8, while the PNG above must match
    // exactly.
    EXPECT_NEAR(p.r, 220, 8);
    EXPECT_NEAR(p.g, 30, 8);
    EXPECT_EQ(p.a, 255);
}

TEST_F(ArtFiles, CorruptOrTruncatedFilesShowThePlaceholderWithALogLine) {
    auto& art = ArtProvider::getInstance();
    // Installed before the files are first touched, because the lines it must catch are written
    // while they are being read.
    engine::LogCapture log;
    const std::string bad = path("broken.png");
    {
        std::ofstream out(bad, std::ios::binary);
        // The signature is correct, so the file is taken for a PNG and fails only when its
        // contents are decoded.
        out << "\x89PNG\r\n\x1a\n garbage";
    }
    const std::string cut = path("cut.jpg");
    {
        std::ofstream out(cut, std::ios::binary);
        // Only the first 40 bytes are written, as if a download had been broken off.
        out.write(reinterpret_cast<const char*>(kRedJpeg), 40);
    }
    for (const std::string& p : {bad, cut}) {
        SCOPED_TRACE(p);
        // A file that cannot be read has no natural size, unlike an unknown name. The picture must
        // still come back in the asked box, so callers have something to draw.
        EXPECT_FALSE(art.naturalSize(p).has_value());
        const Image shown = art.picture(p, 32, 16, 1.f);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.width(), 32);
    }
    EXPECT_TRUE(log.contains("bad PNG"));
    EXPECT_TRUE(log.contains("bad JPEG"));
}

TEST_F(ArtFiles, ADownloadedFileIsFoundWithinASecond) {
    engine::ManualClock clock;
    engine::ScopedClock use(clock);
    auto& art = ArtProvider::getInstance();
    const std::string png = path("FacebookIcon_0a1b.png");
    // This first look finds no file, and the provider remembers that along with the time. Without
    // it the wait below would not be tested.
    EXPECT_EQ(art.classify(png).kind, ArtKind::Placeholder);
    writePng(png, {0, 0, 255, 255}, 8, 8);
    // At 999 ms the remembered answer still holds although the file is there by now; the next
    // millisecond completes the second and the disk is looked at again. The manual clock makes
    // this exact without waiting.
    clock.advanceMillis(999);
    EXPECT_EQ(art.classify(png).kind, ArtKind::Placeholder) << "looked up at most once a second";
    clock.advanceMillis(1);
    EXPECT_EQ(art.classify(png).kind, ArtKind::File);
    EXPECT_EQ(art.naturalSize(png)->width, 8.f);
}

TEST_F(ArtFiles, ACacheFileNamedByItsDigestIsDrawnFromTheFile) {
    auto& art = ArtProvider::getInstance();
    // The name has no extension and no known word, so it can be recognised as a picture only by
    // its folder and its contents.
    const std::string cached = path("900150983cd24fb0d6963f7d28e17f72");
    writePng(cached, {0, 200, 0, 255}, 10, 6);
    ASSERT_EQ(art.classify(cached).kind, ArtKind::File);
    EXPECT_EQ(art.naturalSize(cached)->width, 10.f);
    EXPECT_EQ(art.picture(cached, 0, 0, 1.f).pixel(2, 2), (Rgba{0, 200, 0, 255}));
    // A plain name without a folder stays a procedural one.
    EXPECT_NE(art.classify("hall_bg").kind, ArtKind::File);
}

TEST_F(ArtFiles, ForgetReadsADownloadedFileAgain) {
    auto& art = ArtProvider::getInstance();
    const std::string png = path("icon.png");
    writePng(png, {255, 0, 0, 255}, 4, 4);
    EXPECT_EQ(art.picture(png, 0, 0, 1.f).pixel(1, 1).r, 255);
    // The new file differs in colour and in size, so the checks after forget show that both the
    // picture and the natural size are read anew.
    writePng(png, {0, 0, 255, 255}, 6, 6);
    EXPECT_EQ(art.picture(png, 0, 0, 1.f).pixel(1, 1).r, 255) << "cached until forgotten";
    // Code that replaces a file under the same path has to call this, or the old picture stays on
    // screen.
    art.forget(png);
    EXPECT_EQ(art.picture(png, 0, 0, 1.f).pixel(1, 1), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(art.naturalSize(png)->width, 6.f);
}

TEST(ArtGlyphs, DigitFontsMapTheirMarks) {
    auto& art = ArtProvider::getInstance();
    // A digit font stores signs under characters that are not digits: the text holds ':' and the
    // player sees a dollar sign. Digits and characters without an entry stand for themselves.
    EXPECT_EQ(art.glyphText("chip_nums.png", '7'), "7");
    EXPECT_EQ(art.glyphText("chip_nums.png", ':'), "$");
    EXPECT_EQ(art.glyphText("chip_nums.png", '<'), "M");
    // Registering under one name must not change other fonts, and ';' has no entry here, so it
    // comes back as itself.
    art.setGlyphMap("wheel_nums.png", {{'=', "."}, {':', "K"}});
    EXPECT_EQ(art.glyphText("wheel_nums.png", '='), ".");
    EXPECT_EQ(art.glyphText("wheel_nums.png", ':'), "K");
    EXPECT_EQ(art.glyphText("wheel_nums.png", ';'), ";");

    // The lobby's font has its own marks without anyone registering them.
    const std::string lobby = "single_imgs/hall/play_nums.png";
    EXPECT_EQ(art.glyphText(lobby, ':'), ArtProvider::kChipMark);
    EXPECT_EQ(art.glyphText(lobby, ';'), ",");
    EXPECT_EQ(art.glyphText(lobby, '7'), "7");
    // The table's font shares these characters but reads them differently from the lobby's, so the
    // maps have to be chosen by font name.
    EXPECT_EQ(art.glyphText("single_imgs/table/chip_nums.png", ':'), "$");
    EXPECT_EQ(art.glyphText("single_imgs/table/chip_nums.png", ';'), "K");
    // A registered map still wins.
    art.setGlyphMap(lobby, {{':', "$"}});
    EXPECT_EQ(art.glyphText(lobby, ':'), "$");
    // A registered map replaces the built-in one as a whole. It has no entry for ';', which
    // therefore no longer turns into a comma. The built-in marks had to be checked before this
    // registration.
    EXPECT_EQ(art.glyphText(lobby, ';'), ";");
}

}  // namespace
