#pragma once
// The pictures behind texture names. A name that resolves to a PNG or JPEG
// file (through FileUtils' search paths) is drawn from the file; otherwise a
// name the provider recognises gets a procedural picture; anything else a
// labelled placeholder box. Pictures are cached per name, size and scale.
//
// Recognised names (the file's base name without folders or extension,
// case-insensitive, split into words at every character that is not a letter
// or digit and between letters and digits; numbers may carry
// leading zeros, so "poker_back_03" and "poker_back_3" are the same):
//   card face        poker_<suit>_<rank>, card_<suit>_<rank>   suit 0 club, 1 diamond,
//                    2 heart, 3 spade (or c/d/h/s, club/diamond/heart/spade);
//                    rank 1..13, ace 1 (14 also reads as ace)
//   card face parts  poker_bg (blank face); poker_num_<red|black>_<rank>;
//                    poker_suit_<suit> (small), poker_suit_big_<suit>
//   card back        poker_back_<1..6>, card_back_<1..6>
//   table background table_bg_<1..6>, game_bg_<1..6>, desk_bg_<1..6>
//   chip             chip_<1..10>, chip_icon_<1..10>
//   avatar           avatar_default, default_avatar, avatar_male_<1..4>, female_<1..3>
//   button           btn_<words>, button_<words>: a rounded button labelled with the
//                    words that are not colour or state words (green, red, blue,
//                    yellow, orange, grey, purple; n, normal, s, selected, pressed,
//                    d, disabled); "btn_green" is a plain green button
//   dialog frame     dialog_*, *_frame_bg, panel_* / *_panel, popup_*; details_panel
//                    is the lobby's velvet panel (label "lobby")
//   icons            dealer, small_blind / sb, big_blind / bb, close, gift, coin,
//                    star, win_frame, seat_bg, pot_bg, countdown / ring, light / glow,
//                    bubble, logo
//   lobby icons      icon_<what> (round buttons, label = what): shop, shop_offer,
//                    friends, missions, facebook, lottery, slot, settings,
//                    exchange, promotion, name_edit; icon_glow is the glow
//   menu cell        play_bg (the cell), play_<0..4>[_a] (its picture: 0 play now,
//                    1 championship, 2 private rooms, 3 casinos, 4 sit and go),
//                    desk_light / cell_light (the light of a pressed cell)
//   casino           desk_<1..6>, casino_<1..6> (six cities, richer as they go);
//                    desk_00 / casino_0 is the selection frame
//   badge            tour_start_soon / *_soon (label "soon"), tour_in_play /
//                    *_live (label "live")
//   slider           buyin_* / slider_*: *_thumb ("thumb"; pressed words give
//                    state 1), *_fill ("fill"), anything else the track ("track")
//   switch           mode_bar_left / mode_bar_right (the lit half: "left", "right")
//   bar              top_bar, bottom_bar (label "top", "bottom")
//   tournaments      tour_bg (backdrop); tour_medal_live_<1..3>, tour_medal_over_<1..3>,
//                    tour_result_medal_<1..4> (medals; 4 is the blue rosette)
// Digit-font atlases (names containing "num", "digit" or "font") are drawn
// glyph by glyph; see glyphText(). The lobby's font (play_nums, hall_nums,
// lobby_nums: label "lobby") has gold digits, a chip mark and a comma.
//
// Safe to call from any thread; pictures are drawn on the calling thread.
#include <cairo.h>

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/render/Image.h"

namespace engine::render {

enum class ArtKind {
    File,
    CardFace,
    CardBlank,
    CardRank,
    CardSuit,
    CardBack,
    TableBackground,
    Backdrop,  // a screen's background away from the table: cover, lobby, loading
    Chip,
    Avatar,
    Button,
    DialogFrame,
    Icon,
    DigitFont,
    MenuCell,  // the lobby's main-menu cells: background, pictures, pressed light
    Casino,
    Badge,
    Slider,
    Switch,
    Bar,
    Minigame,  // the slot machine's and the lottery's pictures
    Shop,  // the shop's backdrop, product tile, badges and baht mark
    Tournament,  // the championship's backdrop and the tournaments' medals
    Placeholder,
};

const char* artKindName(ArtKind kind);

// What a name means to the provider.
struct ArtInfo {
    ArtKind kind = ArtKind::Placeholder;
    int suit = -1;       // card faces and suits
    int number = -1;     // rank, back, table, chip, avatar, menu kind or casino number
    bool red = false;    // rank glyphs
    bool big = false;    // big suit symbol
    bool female = false; // avatars
    int state = 0;       // buttons: 0 normal, 1 pressed, 2 disabled
    std::string colour;  // buttons: colour word, empty = default
    std::string label;   // buttons: label text; icons, cells, badges, sliders,
                         // switches, bars and digit fonts: which one
    std::string path;    // files: the resolved path
};

// How a node changes the colours of what it draws (the screens' grey, dim and
// highlight effects).
enum class PictureEffect { None, Grey, Dim, Highlight };

struct PictureSize {
    float width = 0.f;
    float height = 0.f;
};

class ArtProvider {
public:
    static ArtProvider& getInstance();

    // Reads the name only (no file access).
    static ArtInfo classifyName(std::string_view name);
    // classifyName, with files taking precedence when the name resolves to
    // one. Remembered per name until forget()/clear(); a picture file name
    // that had no file is looked up again after a second (a download may
    // have brought it).
    ArtInfo classify(const std::string& name);

    // The picture's own size in design units: the pixel size of a file, the
    // drawn size of a procedural picture, the default placeholder size (64 x 64)
    // otherwise. nullopt for a file that exists but cannot be read.
    std::optional<PictureSize> naturalSize(const std::string& name);

    // The picture drawn to cover width x height design units at `scale`
    // pixels per unit, tinted (r, g, b multiply the colours) and with the
    // effect applied. The image shares the cached surface (a reference), so
    // it stays valid whatever the cache does. Files ignore width/height (the
    // caller scales them); an unreadable file gives the placeholder. Without
    // `caption` a procedural button leaves out the words of its name.
    Image picture(const std::string& name, float width, float height, float scale,
                  Rgba tint = {255, 255, 255, 255}, PictureEffect effect = PictureEffect::None,
                  bool caption = true);

    // Drops what is cached for the name (a file downloaded again), or all.
    void forget(const std::string& name);
    void clear();
    size_t cachedCount() const;
    // The output's pixels per design point for the pictures asked for from
    // now on. When it changes (a window resized), pictures last used at
    // neither this scale nor the one before are dropped: they were drawn
    // for a size no longer shown.
    void setOutputScale(float scale);

    // Digit-font atlases: the text drawn for one character of the atlas. By
    // default digits draw themselves and ':' ';' '<' '=' '>' draw as "$",
    // "K", "M", "B" and "." (the chip font); the lobby's font draws ':' as
    // kChipMark and ';' as ",". A font with other marks registers its own
    // map, a character absent from it draws as itself.
    void setGlyphMap(const std::string& atlasName, std::map<char, std::string> glyphs);
    std::string glyphText(const std::string& atlasName, char c) const;
    // The glyph text drawn as a small gold chip instead of as text.
    static constexpr const char* kChipMark = "\xE2\x9B\x80";  // U+26C0, a draughts piece

    // One cell of a digit-font atlas that has no file, drawn like picture()
    // (cached per glyph, size and scale): the glyph of character `c`.
    Image glyphPicture(const std::string& atlasName, char c, float width, float height, float scale,
                       Rgba tint = {255, 255, 255, 255}, PictureEffect effect = PictureEffect::None);

    // Loads a PNG or JPEG into an image (pixels at 1 unit per pixel).
    static Image loadFile(const std::string& path);

private:
    ArtProvider() = default;
    cairo_surface_t* fileSurface(const std::string& path);

    mutable std::mutex mutex_;
    // Drawn pictures, with the output scale they were last used at.
    struct Cached {
        Image image;
        float scale = 0.f;
    };
    std::unordered_map<std::string, Cached> cache_;
    float outputScale_ = 1.f;
    std::unordered_map<std::string, Image> files_;             // loaded files by name
    // What each name is, and when it was looked up (monotonic microseconds).
    std::unordered_map<std::string, std::pair<ArtInfo, int64_t>> infos_;
    std::unordered_map<std::string, std::map<char, std::string>> glyphMaps_;
};

// Applies a tint (r, g, b multiply) and an effect to a picture, in place.
void applyColour(Image& image, Rgba tint, PictureEffect effect);
// The same for one colour (text, fills); alpha is kept.
Rgba effectColour(Rgba colour, Rgba tint, PictureEffect effect);

}  // namespace engine::render
