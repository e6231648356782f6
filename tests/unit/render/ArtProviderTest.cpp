#include "engine/render/ArtProvider.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/Clock.h"
#include "engine/Log.h"

using namespace engine::render;

namespace {

struct NameCase {
    const char* name;
    ArtKind kind;
    int suit;
    int number;
    const char* label;
};

TEST(ArtNames, NamesMapToTheirPictures) {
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
        {"play_nums.png", ArtKind::DigitFont, -1, -1, ""},
        {"lobby/DESK_01.png", ArtKind::Placeholder, -1, -1, ""},
        {"poker_9_99.png", ArtKind::Placeholder, -1, -1, ""},  // no such card
        {"", ArtKind::Placeholder, -1, -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ArtInfo info = ArtProvider::classifyName(c.name);
        EXPECT_EQ(info.kind, c.kind) << artKindName(info.kind);
        EXPECT_EQ(info.suit, c.suit);
        if (c.kind != ArtKind::Button && c.kind != ArtKind::Icon) {
            EXPECT_EQ(info.number, c.number);
        }
        EXPECT_EQ(info.label, c.label);
    }
    EXPECT_EQ(ArtProvider::classifyName("btn_raise_s.png").state, 1);
    EXPECT_EQ(ArtProvider::classifyName("btn_raise_disabled.png").state, 2);
    EXPECT_TRUE(ArtProvider::classifyName("poker_num_red_1").red);
    EXPECT_FALSE(ArtProvider::classifyName("poker_num_black_1").red);
    EXPECT_TRUE(ArtProvider::classifyName("female_01").female);
}

// Pixels that are clearly red (hearts, diamonds) or clearly dark (clubs, spades).
struct InkCount {
    int red = 0;
    int dark = 0;
};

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
        for (int rank : {1, 7, 12}) {
            const std::string name = "poker_" + std::to_string(suit) + "_" + std::to_string(rank) + ".png";
            SCOPED_TRACE(name);
            const Image face = art.picture(name, 56, 76, 1.f);
            ASSERT_EQ(face.width(), 56);
            ASSERT_EQ(face.height(), 76);
            const InkCount ink = countInk(face);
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
            const Image img = art.picture(kind + std::to_string(n), 0, 0, 0.25f);
            // Middle of the back's pattern / of the felt.
            samples.push_back(img.pixel(img.width() / 2, img.height() / 3));
        }
        for (size_t i = 0; i < samples.size(); ++i)
            for (size_t j = i + 1; j < samples.size(); ++j)
                EXPECT_NE(samples[i], samples[j]) << kind << i + 1 << " vs " << j + 1;
    }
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
    const auto foldPlain = pixels(art.picture("btn_fold", 120, 44, 1.f, white, PictureEffect::None, false));
    const auto callPlain = pixels(art.picture("btn_call", 120, 44, 1.f, white, PictureEffect::None, false));
    EXPECT_NE(fold, call);
    EXPECT_NE(fold, foldPlain);
    EXPECT_EQ(foldPlain, callPlain);
    // The captioned picture is still there for sprites that want it.
    EXPECT_EQ(pixels(art.picture("btn_fold", 120, 44, 1.f)), fold);
}

TEST(ArtPictures, PlaceholderHasTheAskedSizeAndIsCachedPerName) {
    auto& art = ArtProvider::getInstance();
    ASSERT_TRUE(art.naturalSize("no_such_picture.png").has_value());
    EXPECT_EQ(art.naturalSize("no_such_picture.png")->width, 64.f);
    const Image a = art.picture("no_such_picture.png", 90, 30, 2.f);
    EXPECT_EQ(a.width(), 180);
    EXPECT_EQ(a.height(), 60);
    EXPECT_GT(a.pixel(90, 30).a, 0);
    const Image again = art.picture("no_such_picture.png", 90, 30, 2.f);
    EXPECT_EQ(again.surface(), a.surface());
}

TEST(ArtPictures, TintAndEffectsChangeColoursButNotAlpha) {
    auto& art = ArtProvider::getInstance();
    const Image plain = art.picture("chip_2", 30, 30, 1.f);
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
    const std::string png = path("poker_back_01.png");  // a file wins over the procedural back
    writePng(png, {10, 200, 30, 255}, 20, 10);
    ASSERT_EQ(art.classify(png).kind, ArtKind::File);
    EXPECT_EQ(art.naturalSize(png)->width, 20.f);
    EXPECT_EQ(art.picture(png, 0, 0, 1.f).pixel(5, 5), (Rgba{10, 200, 30, 255}));

    const std::string jpg = path("avatar.jpg");
    {
        std::ofstream out(jpg, std::ios::binary);
        out.write(reinterpret_cast<const char*>(kRedJpeg), sizeof kRedJpeg);
    }
    const auto size = art.naturalSize(jpg);
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(size->width, 8.f);
    EXPECT_EQ(size->height, 4.f);
    const Rgba p = art.picture(jpg, 0, 0, 1.f).pixel(3, 2);
    EXPECT_NEAR(p.r, 220, 8);
    EXPECT_NEAR(p.g, 30, 8);
    EXPECT_EQ(p.a, 255);
}

TEST_F(ArtFiles, CorruptOrTruncatedFilesShowThePlaceholderWithALogLine) {
    auto& art = ArtProvider::getInstance();
    engine::LogCapture log;
    const std::string bad = path("broken.png");
    {
        std::ofstream out(bad, std::ios::binary);
        out << "\x89PNG\r\n\x1a\n garbage";
    }
    const std::string cut = path("cut.jpg");
    {
        std::ofstream out(cut, std::ios::binary);
        out.write(reinterpret_cast<const char*>(kRedJpeg), 40);
    }
    for (const std::string& p : {bad, cut}) {
        SCOPED_TRACE(p);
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
    EXPECT_EQ(art.classify(png).kind, ArtKind::Placeholder);
    writePng(png, {0, 0, 255, 255}, 8, 8);
    clock.advanceMillis(999);
    EXPECT_EQ(art.classify(png).kind, ArtKind::Placeholder) << "looked up at most once a second";
    clock.advanceMillis(1);
    EXPECT_EQ(art.classify(png).kind, ArtKind::File);
    EXPECT_EQ(art.naturalSize(png)->width, 8.f);
}

TEST_F(ArtFiles, ForgetReadsADownloadedFileAgain) {
    auto& art = ArtProvider::getInstance();
    const std::string png = path("icon.png");
    writePng(png, {255, 0, 0, 255}, 4, 4);
    EXPECT_EQ(art.picture(png, 0, 0, 1.f).pixel(1, 1).r, 255);
    writePng(png, {0, 0, 255, 255}, 6, 6);
    EXPECT_EQ(art.picture(png, 0, 0, 1.f).pixel(1, 1).r, 255) << "cached until forgotten";
    art.forget(png);
    EXPECT_EQ(art.picture(png, 0, 0, 1.f).pixel(1, 1), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(art.naturalSize(png)->width, 6.f);
}

TEST(ArtGlyphs, DigitFontsMapTheirMarks) {
    auto& art = ArtProvider::getInstance();
    EXPECT_EQ(art.glyphText("chip_nums.png", '7'), "7");
    EXPECT_EQ(art.glyphText("chip_nums.png", ':'), "$");
    EXPECT_EQ(art.glyphText("chip_nums.png", '<'), "M");
    art.setGlyphMap("wheel_nums.png", {{'=', "."}, {':', "K"}});
    EXPECT_EQ(art.glyphText("wheel_nums.png", '='), ".");
    EXPECT_EQ(art.glyphText("wheel_nums.png", ':'), "K");
    EXPECT_EQ(art.glyphText("wheel_nums.png", ';'), ";");
}

}  // namespace
