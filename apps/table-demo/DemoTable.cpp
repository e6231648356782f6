/*
 * Assembles a still card table as one node tree from fixed seats, cards and captions, laid out in
 * an 800 by 480 space with y pointing up. buildDemoTable hangs a background and a table node on a
 * new scene, adds the board and pot, runs addSeat for each row of kSeats, then places markers,
 * notice and buttons. Among siblings, the z-order given to addChild decides what covers what. The
 * returned scene owns the tree; countdown and pot are plain pointers into it and last only as long
 * as their nodes do.
 */
#include "DemoTable.h"

#include <array>
#include <string>

#include "engine/Label.h"
#include "engine/LabelAtlas.h"
#include "engine/ProgressTimer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

using namespace engine;

namespace demo {

namespace {

// Fixed data for one place. The texts are drawn as written, and nothing is calculated from chips
// or bet.
struct Seat {
    Vec2 at;
    const char* name;
    const char* chips;
    int state;          // 0 playing, 1 folded (grey), 2 empty
    const char* bet;    // digit-font text, empty for none
    int chipIcon;
    int avatar;         // 0..6 built-in, -1 default
};

// Index 4 is the local player at the bottom; the others go round clockwise.
const std::array<Seat, 9> kSeats{{
    {{490, 410}, "Nok", "$8,420", 0, ":200", 3, 4},
    {{655, 370}, "ปิยะ", "$31,050", 0, "", 1, 1},
    {{735, 235}, "Lek", "$5,300", 0, ":100", 3, 2},
    {{640, 105}, "มานี", "$12,800", 0, ":200", 3, 5},
    {{400, 62}, "คุณ", "$24,560", 0, ":200", 3, 0},
    {{160, 105}, "Beam", "$2,150", 1, "", 1, 3},
    {{65, 235}, "อรุณ", "$47,900", 0, ":1>2;", 5, 6},
    {{145, 370}, "สมชาย", "$9,990", 1, "", 1, -1},
    {{310, 410}, "Joker", "$15,000", 0, ":200", 3, 0},
}};

// The point that bets and card backs face: the middle board card, ten units above the middle of
// the background.
const Vec2 kCentre{400, 250};

// 0 to 3 give avatar_male_01 to avatar_male_04, and 4 to 6 give female_01 to female_03. The
// leading zero is fixed text, so it suits single-digit results only.
std::string avatarName(int n) {
    if (n < 0) return "single_imgs/avatar/avatar_default.png";
    if (n <= 3) return "single_imgs/avatar/avatar_male_0" + std::to_string(n + 1) + ".jpg";
    return "single_imgs/avatar/female_0" + std::to_string(n - 3) + ".jpg";
}

// Pads the rank to two digits but not the suit: (2, 1) gives poker_2_01.png and (3, 13) gives
// poker_3_13.png.
std::string cardName(int suit, int rank) {
    return "single_imgs/poker/poker_" + std::to_string(suit) + "_" + (rank < 10 ? "0" : "") + std::to_string(rank) +
           ".png";
}

RefPtr<Label> label(const std::string& text, float size, Color3B colour, Vec2 at) {
    auto l = Label::create(text, "", size);
    l->setColor(colour);
    l->setPosition(at);
    return l;
}

// The seat is an 80 by 100 box anchored at its middle, so s.at is its centre and children count
// from its lower left corner. The bet hangs on the table instead, at order 1, beneath the seats at
// 2. Special treatment goes by index: 2 gets the ring, 4 the open cards.
void addSeat(Node& table, const Seat& s, int index, DemoTable& out) {
    auto seat = Node::create();
    seat->setContentSize(Size(80, 100));
    seat->setAnchorPoint(Vec2(0.5f, 0.5f));
    seat->setPosition(s.at);
    table.addChild(seat, 2);

    auto panel = Sprite::create("single_imgs/table/seat_bg.png");
    panel->setContentSize(Size(80, 100));
    panel->setPosition(40, 50);
    seat->addChild(panel);

    auto name = label(s.name, 13, Color3B(240, 240, 240), Vec2(40, 89));
    seat->addChild(name);

    auto avatar = Sprite::create(avatarName(s.avatar));
    avatar->setScale(0.86f);
    avatar->setPosition(40, 50);
    seat->addChild(avatar, 1);

    auto chips = label(s.chips, 13, Color3B(255, 214, 79), Vec2(40, 11));
    seat->addChild(chips);

    if (index == 2) {
        // The player to act: a ring counting down around the avatar.
        auto ringSprite = Sprite::create("single_imgs/table/countdown_ring.png");
        auto ring = ProgressTimer::create(ringSprite);
        ring->setPercentage(65);
        ring->setColor(Color3B(90, 230, 90));
        ring->setScale(0.82f);
        ring->setPosition(40, 50);
        seat->addChild(ring, 2);
        // Borrowed pointer: the seat holds the ring from addChild on.
        out.countdown = ring.get();
    }

    // A folded place ends here with panel, name, avatar and chips. It gets no cards, and a bet in
    // its row would not be drawn.
    if (s.state == 1) {
        seat->setDrawEffect(DrawEffect::Grey);
        seat->setOpacity(200);
        return;
    }

    // Hole cards: the local player's face up and large, the others' backs.
    const Vec2 toCentre = kCentre - s.at;
    if (index == 4) {
        for (int k = 0; k < 2; ++k) {
            auto card = Sprite::create(cardName(k == 0 ? 2 : 3, k == 0 ? 1 : 13));
            card->setScale(0.8f);
            card->setRotation(k == 0 ? -6.f : 6.f);
            // Centres at x 96 and 120, past the panel's right edge at 80, and tilted opposite ways
            // like a held hand.
            card->setPosition(96 + k * 24, 46);
            seat->addChild(card, 3);
        }
    } else {
        for (int k = 0; k < 2; ++k) {
            auto back = Sprite::create("single_imgs/poker/poker_back_01.png");
            back->setScale(0.42f);
            back->setRotation(k == 0 ? -8.f : 8.f);
            // Beside the panel, on the side that faces the middle of the table.
            const float side = toCentre.x >= 0 ? 1.f : -1.f;
            // Seat 6 at x 65 faces right, so its backs sit at 80 and 92; seat 1 at x 655 faces
            // left, giving -12 and 0.
            back->setPosition(40 + side * 46 + (k - 0.5f) * 12, 44);
            seat->addChild(back, 3);
        }
    }

    if (*s.bet != '\0') {
        auto bet = Node::create();
        // 36 percent of the way to the centre: seat 0 at (490, 410) puts its bet at (457.6,
        // 352.4).
        bet->setPosition(s.at + (kCentre - s.at) * 0.36f);
        table.addChild(bet, 1);
        auto chip = Sprite::create("single_imgs/chips/chip_0" + std::to_string(s.chipIcon) + ".png");
        chip->setScale(0.7f);
        chip->setPosition(-14, 0);
        bet->addChild(chip);
        // A small stack: two more chips under the top one.
        for (int k = 1; k <= 2; ++k) {
            auto under = Sprite::create("single_imgs/chips/chip_0" + std::to_string(s.chipIcon) + ".png");
            under->setScale(0.7f);
            under->setPosition(-14, -2.f * k);
            // Negative order tucks each chip behind the one above it, at 2 and then 4 units lower.
            bet->addChild(under, -k);
        }
        // The atlas starts at '0' and picks pictures by character code, so ':' is the eleventh
        // picture, right after '9'. Bet texts may use only characters the strip has pictures for.
        auto amount = LabelAtlas::create(s.bet, "single_imgs/table/chip_nums.png", 9, 13, '0');
        amount->setPosition(-2, -6);
        bet->addChild(amount);
    }
}

}  // namespace

DemoTable buildDemoTable() {
    DemoTable out;
    out.scene = Scene::create();
    Scene& scene = *out.scene;

    auto bg = Sprite::create("single_imgs/table/table_bg_01.jpg");
    bg->setPosition(400, 240);
    scene.addChild(bg, -10);

    auto table = Node::create();
    scene.addChild(table);

    // Board: flop, turn and river.
    const int board[5][2] = {{2, 10}, {1, 11}, {0, 4}, {3, 12}, {2, 9}};
    for (int i = 0; i < 5; ++i) {
        auto card = Sprite::create(cardName(board[i][0], board[i][1]));
        // Counting from the middle card gives x 278, 339, 400, 461 and 522.
        card->setPosition(400 + (i - 2) * 61.f, 250);
        table->addChild(card, 1);
    }

    // Pot.
    auto pot = Sprite::create("single_imgs/table/pot_bg.png");
    pot->setContentSize(Size(150, 28));
    pot->setPosition(400, 318);
    table->addChild(pot, 1);
    auto potChip = Sprite::create("single_imgs/chips/chip_06.png");
    potChip->setScale(0.7f);
    potChip->setPosition(22, 14);
    pot->addChild(potChip);
    auto potLabel = label("$4,800", 16, Color3B(255, 226, 120), Vec2(85, 14));
    pot->addChild(potLabel);
    out.pot = pot.get();

    // The row number is the index addSeat tests, so reordering kSeats moves the ring and the open
    // hand to other players.
    for (size_t i = 0; i < kSeats.size(); ++i) addSeat(*table, kSeats[i], static_cast<int>(i), out);

    // Dealer and blinds.
    auto dealer = Sprite::create("single_imgs/table/dealer.png");
    // The three markers are placed by hand beside seats 1, 2 and 3 and do not follow kSeats if
    // those seats move.
    dealer->setPosition(578, 335);
    table->addChild(dealer, 3);
    auto sb = Sprite::create("single_imgs/table/small_blind.png");
    sb->setPosition(700, 298);
    table->addChild(sb, 3);
    auto bb = Sprite::create("single_imgs/table/big_blind.png");
    bb->setPosition(692, 150);
    table->addChild(bb, 3);

    // The notice under the board.
    auto notice = Sprite::create("single_imgs/common/dialog_notice.png");
    notice->setContentSize(Size(370, 34));
    notice->setPosition(400, 178);
    notice->setOpacity(235);
    table->addChild(notice, 4);
    // Names Lek, the row that gets the countdown ring, so change the two together. (185, 17) is
    // the middle of the 370 by 34 notice.
    auto noticeText = label("เปิด3ใบ  ถึงตาของ Lek แล้ว กรุณารอสักครู่", 15, Color3B(255, 240, 200), Vec2(185, 17));
    notice->addChild(noticeText);

    // Action buttons, bottom right, with the client's Thai captions.
    struct Btn {
        const char* picture;
        const char* caption;
        float x;
    };
    // Each x is a button's middle. Steps of 98 with a width of 92 leave gaps of 6, and the last
    // button ends at 798, just inside the 800 width.
    const Btn buttons[] = {{"single_imgs/table/btn_red.png", "หมอบ", 556},
                           {"single_imgs/table/btn_green.png", "ตาม 200", 654},
                           {"single_imgs/table/btn_yellow.png", "เพิ่ม", 752}};
    for (const auto& b : buttons) {
        auto btn = Sprite::create(b.picture);
        btn->setContentSize(Size(92, 38));
        btn->setPosition(b.x, 24);
        table->addChild(btn, 5);
        auto caption = label(b.caption, 17, Color3B::WHITE, Vec2(46, 19));
        btn->addChild(caption);
    }
    return out;
}

}  // namespace demo
