/*
 * Turns a texture name into a Cairo surface: the name is classified, its file is loaded or a
 * procedural picture is drawn, and the result is cached for the next request. Keys combine the
 * name or file path with pixel size and colour change, and callers get an extra reference to the
 * cached surface, so its pixels are shared and must not be written to. A single mutex guards the
 * maps and the output scale. classify() and glyphText() lock it themselves, so they have to run
 * before a caller takes the lock. Loading and drawing of pictures happen while it is held.
 */
#include "engine/render/ArtProvider.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <set>

#include "MinigameArt.h"
#include "Procedural.h"
#include "ShopArt.h"
#include "TournamentArt.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine::render {

namespace {

// Counts entries of cache_, not loaded files. The check comes before inserting, so the map can
// pass the limit by an entry or two; the next request then drops the whole map at once. Images
// already handed out survive through their own references.
constexpr size_t kCacheLimit = 4096;
constexpr int64_t kMissingFileRecheckMicros = 1'000'000;

// The lambda takes unsigned char because std::tolower is undefined for negative values, which
// plain char can give for UTF-8 bytes.
std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::string extensionOf(std::string_view name) {
    const auto slash = name.find_last_of('/');
    const auto dot = name.find_last_of('.');
    // A dot before the last slash belongs to a folder: "v1.2/abc" has no extension, while
    // "v1.2/abc.PNG" gives "png".
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
    return lower(name.substr(dot + 1));
}

bool isPictureFileName(std::string_view name) {
    const std::string ext = extensionOf(name);
    return ext == "png" || ext == "jpg" || ext == "jpeg";
}

// Downloaded pictures are cached under digest names without an extension:
// a path (it has a folder) without one may be a picture file too.
bool mayBePictureFile(std::string_view name) {
    // A bare name such as "btn_green" fails both tests, so classify() does not ask the file system
    // about it.
    return isPictureFileName(name) || (extensionOf(name).empty() && name.find('/') != std::string_view::npos);
}

std::string withoutExtension(std::string_view name) {
    const std::string ext = extensionOf(name);
    if (ext.empty()) return std::string(name);
    // The extra 1 removes the dot. Whatever follows the last dot is cut, not just picture
    // extensions.
    return std::string(name.substr(0, name.size() - ext.size() - 1));
}

// Words of a name: split at punctuation and between letters and digits.
std::vector<std::string> wordsOf(std::string_view text) {
    std::vector<std::string> words;
    std::string cur;
    // Pushes the word collected so far. Empty ones are skipped, so doubled or leading separators
    // produce no empty words.
    auto flush = [&] {
        if (!cur.empty()) words.push_back(cur);
        cur.clear();
    };
    for (unsigned char c : text) {
        if (!std::isalnum(c)) {
            flush();
            continue;
        }
        const bool digit = std::isdigit(c) != 0;
        // A change between letter and digit ends the word without consuming the character:
        // "card_s12" becomes "card", "s", "12".
        if (!cur.empty() && digit != (std::isdigit(static_cast<unsigned char>(cur.back())) != 0)) flush();
        cur.push_back(static_cast<char>(std::tolower(c)));
    }
    flush();
    return words;
}

bool isNumber(const std::string& w) {
    // The six-digit limit keeps std::stoi in classifyName from overflowing. A longer run of digits
    // stays an ordinary word.
    return !w.empty() && w.size() <= 6 &&
           std::all_of(w.begin(), w.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// Returns -1 for a word that is no suit. The single letters are ambiguous ("s" also marks a
// pressed button), so callers use this only once a card word has been found.
int suitWord(const std::string& w) {
    if (w == "c" || w == "club" || w == "clubs") return 0;
    if (w == "d" || w == "diamond" || w == "diamonds") return 1;
    if (w == "h" || w == "heart" || w == "hearts") return 2;
    if (w == "s" || w == "spade" || w == "spades") return 3;
    return -1;
}

// The words of a name's base name (folders do not count).
struct Words {
    // Lower-case words in their order in the name, numbers included; numbers holds the same digits
    // as values, so "back_03" gives "back", "03" here and 3 there.
    std::vector<std::string> base;
    std::vector<int> numbers;  // in order

    bool baseHas(std::string_view w) const { return std::find(base.begin(), base.end(), w) != base.end(); }
    template <class... T>
    bool baseHasAny(T... w) const { return (baseHas(w) || ...); }
    int firstNumber(int fallback) const { return numbers.empty() ? fallback : numbers.front(); }
};

// Words left out of a button's caption. Colour and state words recognised in classifyName need to
// be listed here too, or they would be drawn as text on the button.
const std::set<std::string>& buttonNonLabelWords() {
    static const std::set<std::string> words{
        "btn", "button", "buttons", "bg", "img", "imgs", "single", "ui", "common", "png", "jpg",
        "green", "red", "blue", "yellow", "orange", "grey", "gray", "purple", "n", "normal",
        "up", "s", "sel", "selected", "pressed", "press", "down", "p", "on", "h", "hl",
        "highlight", "d", "dis", "disabled", "disable", "off"};
    return words;
}

// Returns the icon's label, or an empty string when no word fits. Order matters where words
// overlap: "win_light" must meet the win_frame test before the plain "light" test turns it into a
// glow.
std::string iconWord(const Words& w) {
    if (w.baseHasAny("dealer", "zhuang", "banker")) return "dealer";
    if (w.baseHas("sb") || (w.baseHas("small") && w.baseHas("blind"))) return "sb";
    if (w.baseHas("bb") || (w.baseHas("big") && w.baseHas("blind"))) return "bb";
    if (w.baseHas("win") && w.baseHasAny("frame", "light", "bg", "box")) return "win_frame";
    if (w.baseHasAny("close")) return "close";
    if (w.baseHasAny("gift", "gifts", "present")) return "gift";
    if (w.baseHasAny("coin", "coins")) return "coin";
    if (w.baseHasAny("star", "stars")) return "star";
    if (w.baseHasAny("seat")) return "seat";
    if (w.baseHasAny("pot")) return "pot";
    if (w.baseHasAny("countdown", "ring", "timer", "progress")) return "ring";
    if (w.baseHasAny("light", "glow", "shine")) return "glow";
    if (w.baseHasAny("bubble", "chat")) return "bubble";
    if (w.baseHasAny("logo")) return "logo";
    if (w.baseHasAny("spinner")) return "spinner";
    return {};
}

// Whole words are compared, so "button" does not count as "on".
bool pressedWord(const Words& w) { return w.baseHasAny("pressed", "press", "down", "on", "sel", "selected", "hl"); }

// The lobby's pictures. Their words meet none of the rules before them, and
// they come before the icons so "desk_light" is the cell's light, not a glow.
bool lobbyPicture(const Words& w, ArtInfo& info) {
    // Fills the result and returns true, so each rule below is a single return. Nothing else in
    // info is reset, which lets the slider rule set its state beforehand.
    auto is = [&](ArtKind kind, std::string label, int number = -1) {
        info.kind = kind;
        info.label = std::move(label);
        info.number = number;
        return true;
    };
    const bool background = w.baseHasAny("bg", "background");
    if (w.baseHas("play") && background) return is(ArtKind::MenuCell, "bg");
    if (w.baseHasAny("desk", "cell") && w.baseHasAny("light", "glow", "shine")) return is(ArtKind::MenuCell, "light");
    // The range check protects the index into kinds. "play_3_a" has three words and one number and
    // gives "casinos"; "play_nums" has no number and passes on to the later rules.
    if (w.baseHas("play") && w.numbers.size() == 1 && w.numbers[0] >= 0 && w.numbers[0] <= 4 && w.base.size() <= 3) {
        static const char* kinds[] = {"play_now", "championship", "private_rooms", "casinos", "sit_and_go"};
        return is(ArtKind::MenuCell, kinds[w.numbers[0]], w.numbers[0]);
    }
    // Exactly one number is required. "desk_00" becomes the frame, "desk_4" city 4, and numbers
    // above 6 are held at 6.
    if (w.baseHasAny("desk", "casino") && w.numbers.size() == 1 && !background) {
        const int n = std::clamp(w.numbers[0], 0, 6);
        return is(ArtKind::Casino, n == 0 ? "frame" : "", n);
    }
    if (w.baseHas("soon")) return is(ArtKind::Badge, "soon");
    if (w.baseHas("live") || (w.baseHasAny("tour", "tournament", "match") && w.baseHasAny("play", "playing")))
        return is(ArtKind::Badge, "live");
    if (w.baseHasAny("buyin", "slider") || (w.baseHas("buy") && w.baseHas("in"))) {
        if (w.baseHasAny("thumb", "knob", "handle")) {
            info.state = pressedWord(w) ? 1 : 0;
            return is(ArtKind::Slider, "thumb");
        }
        // A slider name without a thumb or fill word is taken as the track.
        return is(ArtKind::Slider, w.baseHasAny("fill", "progress") ? "fill" : "track");
    }
    // A switch name that mentions neither side counts as the left half.
    if (w.baseHasAny("mode", "switch", "toggle") && w.baseHasAny("bar", "bg", "left", "right"))
        return is(ArtKind::Switch, w.baseHas("right") ? "right" : "left");
    if (w.baseHas("bar") && w.baseHasAny("top", "bottom")) return is(ArtKind::Bar, w.baseHas("top") ? "top" : "bottom");
    if (w.baseHas("icon")) {
        if (w.baseHas("shop"))
            return is(ArtKind::Icon, w.baseHasAny("offer", "sale", "special", "discount") ? "shop_offer" : "shop");
        if (w.baseHasAny("friends", "friend")) return is(ArtKind::Icon, "friends");
        if (w.baseHasAny("missions", "mission", "task", "tasks", "quest")) return is(ArtKind::Icon, "missions");
        if (w.baseHasAny("facebook", "fb")) return is(ArtKind::Icon, "facebook");
        if (w.baseHasAny("lottery", "wheel", "lucky")) return is(ArtKind::Icon, "lottery");
        if (w.baseHasAny("slot", "slots")) return is(ArtKind::Icon, "slot");
        if (w.baseHasAny("settings", "setting", "gear", "options")) return is(ArtKind::Icon, "settings");
        if (w.baseHasAny("exchange", "code", "ticket", "redeem")) return is(ArtKind::Icon, "exchange");
        // The specific promotions are tried first; a promo name with none of these words drops
        // through to the general "promotion" icon below.
        if (w.baseHas("promo")) {
            if (w.baseHas("free")) return is(ArtKind::Icon, "promo_free");
            if (w.baseHas("month")) return is(ArtKind::Icon, "promo_month");
            if (w.baseHas("pack")) return is(ArtKind::Icon, "promo_pack");
            if (w.baseHas("daily")) return is(ArtKind::Icon, "promo_daily");
        }
        if (w.baseHasAny("promotion", "promo", "megaphone")) return is(ArtKind::Icon, "promotion");
        if (w.baseHasAny("edit", "pencil", "rename")) return is(ArtKind::Icon, "name_edit");
    }
    // Reached also by icon names with no match above, such as "icon_glow", which iconWord can
    // still recognise.
    return false;
}

// A picture without a single see-through pixel is kept without alpha: Cairo
// then copies it instead of blending it (a table's background is most of
// the screen).
Image opaqueForm(Image img) {
    // Takes the image by value and gives the same one back whenever it cannot or need not be
    // converted, so callers can use the result without checking.
    cairo_surface_t* s = img.surface();
    if (s == nullptr || cairo_image_surface_get_format(s) != CAIRO_FORMAT_ARGB32) return img;
    // Cairo requires a flush before its pixels are read directly, as drawing may still be pending.
    cairo_surface_flush(s);
    const int w = img.width(), h = img.height(), stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        // The first pixel with alpha below 255 settles it, so a picture with a clear top left
        // corner costs one read.
        for (int x = 0; x < w; ++x)
            if ((row[x] >> 24) != 0xff) return img;
    }
    // RGB24 also uses four bytes per pixel, and at alpha 255 premultiplied and plain colours are
    // equal, so rows can be copied byte for byte. Each surface keeps its own stride.
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    // Cairo reports failure through an error surface rather than null; it is destroyed and the
    // ARGB32 image kept.
    if (cairo_surface_status(out) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(out);
        return img;
    }
    unsigned char* to = cairo_image_surface_get_data(out);
    const int outStride = cairo_image_surface_get_stride(out);
    for (int y = 0; y < h; ++y)
        std::memcpy(to + static_cast<ptrdiff_t>(y) * outStride, data + static_cast<ptrdiff_t>(y) * stride,
                    static_cast<size_t>(w) * 4);
    // Tells Cairo that the pixels were written behind its back, so it does not rely on anything it
    // held about them.
    cairo_surface_mark_dirty(out);
    return Image::adopt(out);
}

}  // namespace

// The marks follow '9' in ASCII, so a number string can address them as further cells. What each
// one means depends on the font's label: ':' is "K" for the lottery, a chip mark for the lobby and
// "$" for prices.
std::string detail::defaultGlyphText(const ArtInfo& font, char c) {
    if (font.label == "lottery") {
        // The wheel's prize labels: decimal point and thousand, million, billion marks.
        if (c == '=') return ".";
        if (c == ':') return "K";
        if (c == ';') return "M";
        if (c == '<') return "B";
        return std::string(1, c);
    }
    if (font.label == "lobby") {
        if (c == ':') return ArtProvider::kChipMark;
        // "1;500" reads "1,500".
        if (c == ';') return ",";
        return std::string(1, c);
    }
    if (font.label == "price") {
        // Prices in cents: ":" before the units, ";" before the two-digit cents.
        if (c == ':') return "$";
        // ":4;99" reads "$4.99".
        if (c == ';') return ".";
        return std::string(1, c);
    }
    // Without a known label the chip font applies: ":2>5;" reads "$2.5K".
    switch (c) {
        case ':': return "$";
        case ';': return "K";
        case '<': return "M";
        case '=': return "B";
        case '>': return ".";
        default: return std::string(1, c);
    }
}

const char* artKindName(ArtKind kind) {
    switch (kind) {
        case ArtKind::File: return "file";
        case ArtKind::CardFace: return "card face";
        case ArtKind::CardBlank: return "card blank";
        case ArtKind::CardRank: return "card rank";
        case ArtKind::CardSuit: return "card suit";
        case ArtKind::CardBack: return "card back";
        case ArtKind::TableBackground: return "table background";
        case ArtKind::Backdrop: return "backdrop";
        case ArtKind::Chip: return "chip";
        case ArtKind::Avatar: return "avatar";
        case ArtKind::Button: return "button";
        case ArtKind::DialogFrame: return "dialog frame";
        case ArtKind::Icon: return "icon";
        case ArtKind::DigitFont: return "digit font";
        case ArtKind::MenuCell: return "menu cell";
        case ArtKind::Casino: return "casino";
        case ArtKind::Badge: return "badge";
        case ArtKind::Slider: return "slider";
        case ArtKind::Switch: return "switch";
        case ArtKind::Bar: return "bar";
        case ArtKind::Minigame: return "minigame";
        case ArtKind::Shop: return "shop";
        case ArtKind::Tournament: return "tournament";
        case ArtKind::Placeholder: return "placeholder";
    }
    // Reached only for a value outside the enum. There is no default case, so compilers that check
    // enum switches can point out a new kind without a name.
    return "?";
}

// Rules are tried from top to bottom and the first match returns, so the order of the blocks is
// part of their meaning: moving one changes what names with words from two rules become. A name
// that no rule takes keeps the default kind, Placeholder.
ArtInfo ArtProvider::classifyName(std::string_view name) {
    ArtInfo info;
    const std::string stem = withoutExtension(name);
    const auto slash = stem.find_last_of('/');
    Words w;
    // Folders are cut off before splitting, so "poker/btn_ok.png" is judged by "btn" and "ok"
    // alone.
    w.base = wordsOf(slash == std::string::npos ? stem : stem.substr(slash + 1));
    for (const auto& word : w.base)
        if (isNumber(word)) w.numbers.push_back(std::stoi(word));

    // Gets the full name, folders and extension included, and is asked before any rule below.
    if (detail::minigamePicture(name, info)) return info;

    // Cards.
    if (w.baseHasAny("poker", "card", "cards", "pk")) {
        if (w.baseHas("back")) {
            info.kind = ArtKind::CardBack;
            // A missing number means back 1, and larger ones are held at 6: "poker_back_9" gives
            // 6.
            info.number = std::clamp(w.firstNumber(1), 1, 6);
            return info;
        }
        if (w.baseHasAny("num", "rank")) {
            const int rank = w.firstNumber(-1);
            // Without a usable rank the name is not rejected but goes on, so an atlas called
            // "card_num" can still reach the digit-font rule.
            if (rank >= 1 && rank <= 14) {
                info.kind = ArtKind::CardRank;
                info.number = rank == 14 ? 1 : rank;
                info.red = w.baseHasAny("red", "r");
                return info;
            }
        }
        if (w.baseHasAny("suit", "type", "flower")) {
            int suit = w.firstNumber(-1);
            // Suit words are looked at only when the name has no number. The loop does not stop at
            // a match, so the last suit word wins: "poker_suit_big_heart" gives 2.
            if (suit < 0)
                for (const auto& word : w.base)
                    if (suitWord(word) >= 0) suit = suitWord(word);
            if (suit >= 0 && suit <= 3) {
                info.kind = ArtKind::CardSuit;
                info.suit = suit;
                info.big = w.baseHasAny("big", "large", "b");
                return info;
            }
        }
        // The first number is the suit and the second the rank: "card_3_14" is the ace of spades,
        // stored as rank 1. Values out of range fall through.
        if (w.numbers.size() >= 2 && w.numbers[0] >= 0 && w.numbers[0] <= 3 && w.numbers[1] >= 1 &&
            w.numbers[1] <= 14) {
            info.kind = ArtKind::CardFace;
            info.suit = w.numbers[0];
            info.number = w.numbers[1] == 14 ? 1 : w.numbers[1];
            return info;
        }
        // With a single number the suit must come from a word: "poker_h_12" gives suit 2, rank 12.
        // Here the first suit word wins.
        if (w.numbers.size() == 1 && w.numbers[0] >= 1 && w.numbers[0] <= 14) {
            for (const auto& word : w.base) {
                if (suitWord(word) >= 0) {
                    info.kind = ArtKind::CardFace;
                    info.suit = suitWord(word);
                    info.number = w.numbers[0] == 14 ? 1 : w.numbers[0];
                    return info;
                }
            }
        }
        if (w.numbers.empty() && w.baseHasAny("bg", "face", "front", "blank")) {
            info.kind = ArtKind::CardBlank;
            return info;
        }
    }

    // Table backgrounds.
    if (w.baseHasAny("table", "desk", "game", "room") && w.baseHasAny("bg", "background")) {
        // Comes before the backdrop rule, so "game_lobby_bg" is a table background, and before
        // lobbyPicture, so "desk_bg_4" is not a casino.
        info.kind = ArtKind::TableBackground;
        info.number = std::clamp(w.firstNumber(1), 1, 6);
        return info;
    }

    if (w.baseHasAny("cover", "login", "hall", "lobby", "loading", "splash") &&
        w.baseHasAny("bg", "background")) {
        info.kind = ArtKind::Backdrop;
        // The lobby's own screen puts its content where the cover shows its name.
        info.number = w.baseHasAny("hall", "lobby") ? 2 : 1;
        return info;
    }

    // The table scene's picture buttons ("table_icon_chat", "table_icon_record").
    if (w.baseHas("table") && w.baseHas("icon") && w.baseHasAny("chat", "record")) {
        info.kind = ArtKind::Icon;
        info.label = w.baseHas("chat") ? "table_chat" : "table_record";
        return info;
    }

    // A dialog's close control is the round cross wherever it is named, and a
    // text field's background is a plain field: neither is a labelled button.
    if (w.baseHas("close")) {
        info.kind = ArtKind::Icon;
        info.label = "close";
        return info;
    }
    // Both a field word and a background word are needed; "icon_name_edit" has just the first and
    // is left to the later rules.
    if (w.baseHasAny("edit", "editbox", "input", "textfield", "field") &&
        w.baseHasAny("bg", "box", "frame", "background")) {
        info.kind = ArtKind::Icon;
        info.label = "field";
        return info;
    }

    // Buttons come before the other icons, so "btn_gift" is a button.
    if (w.baseHasAny("btn", "button")) {
        info.kind = ArtKind::Button;
        // The loop runs through all colours, so with two in a name the later one in this list
        // wins, whatever their order in the name. Both spellings of grey end up as "grey".
        for (const char* colour : {"green", "red", "blue", "yellow", "orange", "grey", "gray", "purple"})
            if (w.baseHas(colour)) info.colour = colour == std::string("gray") ? "grey" : colour;
        if (w.baseHasAny("s", "sel", "selected", "pressed", "press", "down", "p", "on", "h", "hl", "highlight"))
            info.state = 1;
        // Tested after the pressed words so that disabled overrides them: "btn_green_s_d" gets
        // state 2.
        if (w.baseHasAny("d", "dis", "disabled", "disable", "off")) info.state = 2;
        const auto& skip = buttonNonLabelWords();
        for (const auto& word : w.base) {
            // Builds the caption from what is left: "btn_green_play_now_2" gives "PLAY NOW", and
            // "btn_green" gives an empty label, hence a plain button.
            if (skip.count(word) || isNumber(word)) continue;
            if (!info.label.empty()) info.label.push_back(' ');
            std::string up = word;
            std::transform(up.begin(), up.end(), up.begin(), [](unsigned char c) { return std::toupper(c); });
            info.label += up;
        }
        return info;
    }

    if (w.baseHasAny("chip", "chips") && !w.baseHasAny("pot")) {
        // A chip word alone is not enough: "chip_icon" and "chip" give chip 1 and "chip_12" is
        // held at 10, but "chip_nums" passes on so that it can become a digit font.
        if (!w.numbers.empty() || w.baseHas("icon") || w.base.size() == 1) {
            info.kind = ArtKind::Chip;
            info.number = std::clamp(w.firstNumber(1), 1, 10);
            return info;
        }
    }

    if (w.baseHasAny("avatar", "male", "female", "portrait", "head")) {
        info.kind = ArtKind::Avatar;
        info.female = w.baseHas("female");
        // 0 stands for the default avatar, used also when there is no number. The value is not
        // limited here.
        info.number = w.baseHas("default") ? 0 : w.firstNumber(0);
        return info;
    }

    // A true result ends the search. These sets go before iconWord because its broad words, such
    // as "light", "ring" or "star", would otherwise claim their names.
    if (detail::classifyTournamentPicture(w.base, w.numbers, info)) return info;
    if (detail::classifyShopPicture(w.base, info)) return info;
    if (lobbyPicture(w, info)) return info;

    if (const std::string icon = iconWord(w); !icon.empty()) {
        info.kind = ArtKind::Icon;
        info.label = icon;
        return info;
    }

    if (w.baseHasAny("dialog", "panel", "popup", "frame", "window")) {
        info.kind = ArtKind::DialogFrame;
        // The lobby's player panel sits on the velvet, not over it.
        if (w.baseHas("details")) info.label = "lobby";
        return info;
    }

    if (w.baseHasAny("num", "nums", "digit", "digits", "font", "number", "numbers")) {
        info.kind = ArtKind::DigitFont;
        if (w.baseHasAny("play", "hall", "lobby")) info.label = "lobby";
        // Set after the lobby test, so a font with both kinds of words is a price font.
        if (w.baseHas("price")) info.label = "price";
        return info;
    }
    return info;
}

ArtProvider& ArtProvider::getInstance() {
    static ArtProvider instance;
    return instance;
}

ArtInfo ArtProvider::classify(const std::string& name) {
    // Read once before the lookup and stored with the result, so the recheck interval counts from
    // the start of the lookup.
    const int64_t now = engine::clock().monotonicMicros();
    {
        std::lock_guard lock(mutex_);
        if (auto it = infos_.find(name); it != infos_.end()) {
            // A picture file that was missing may have been downloaded since:
            // look again, but not more than once a second.
            if (it->second.first.kind == ArtKind::File || !mayBePictureFile(name) ||
                now - it->second.second < kMissingFileRecheckMicros)
                return it->second.first;
        }
    }
    // Outside the lock: the file check may touch the disk.
    ArtInfo info;
    if (mayBePictureFile(name)) {
        auto* fu = engine::FileUtils::getInstance();
        if (fu->isFileExist(name)) {
            info.kind = ArtKind::File;
            info.path = fu->fullPathForFilename(name);
        }
    }
    // Replaces the whole record, so a picture name without a file is classified by its words like
    // any other.
    if (info.kind != ArtKind::File) info = classifyName(name);
    std::lock_guard lock(mutex_);
    // Overwrites the old entry, which also starts a new waiting second for a file still missing.
    // Two threads may look up the same name at once; the later one's result stays.
    infos_[name] = {info, now};
    return info;
}

// files_ is keyed by the resolved path, so two names for one file share a single load. The pointer
// is borrowed from the map: take a reference before releasing mutex_, since forget() or clear()
// may drop the entry afterwards.
cairo_surface_t* ArtProvider::fileSurface(const std::string& path) {
    // Caller holds mutex_.
    if (auto it = files_.find(path); it != files_.end()) return it->second.surface();
    Image img = loadFile(path);
    // Read before the move empties img. The map then owns the same surface, so the pointer stays
    // good.
    cairo_surface_t* s = img.surface();
    files_.emplace(path, std::move(img));  // an empty entry remembers a bad file
    return s;
}

std::optional<PictureSize> ArtProvider::naturalSize(const std::string& name) {
    // Must come before the lock below, because classify() locks the same non-recursive mutex.
    const ArtInfo info = classify(name);
    if (info.kind == ArtKind::File) {
        std::lock_guard lock(mutex_);
        cairo_surface_t* s = fileSurface(info.path);
        if (s == nullptr) return std::nullopt;
        return PictureSize{static_cast<float>(cairo_image_surface_get_width(s)),
                           static_cast<float>(cairo_image_surface_get_height(s))};
    }
    return detail::proceduralSize(info, name);
}

Image ArtProvider::picture(const std::string& name, float width, float height, float scale, Rgba tint,
                           PictureEffect effect, bool caption) {
    const ArtInfo info = classify(name);
    // The tint's alpha plays no part, here or in applyColour. A white tint without an effect needs
    // no variant of its own.
    const bool coloured = !(tint.r == 255 && tint.g == 255 && tint.b == 255) || effect != PictureEffect::None;
    const std::string colourKey = coloured ? "|c" + std::to_string(tint.r) + "," + std::to_string(tint.g) + "," +
                                                 std::to_string(tint.b) + "," +
                                                 std::to_string(static_cast<int>(effect))
                                           : std::string();

    std::lock_guard lock(mutex_);
    // Done before any iterator into cache_ is taken, as clearing would invalidate them.
    if (cache_.size() > kCacheLimit) cache_.clear();

    if (info.kind == ArtKind::File) {
        cairo_surface_t* base = fileSurface(info.path);
        if (base != nullptr) {
            // adopt() takes over one reference, so one is added first; otherwise destroying the
            // returned image would free the surface still held in files_.
            if (!coloured) return Image::adopt(cairo_surface_reference(base));
            // No size in the key, since a file keeps its own pixel size and the caller scales it.
            const std::string key = "file|" + info.path + colourKey;
            auto it = cache_.find(key);
            if (it == cache_.end()) {
                // Works on a copy because the original is shared with uncoloured users. at() finds
                // the entry that fileSurface() has just returned or added.
                Image tinted = files_.at(info.path).copy();
                applyColour(tinted, tint, effect);
                // Files are drawn at no output scale: never evicted by one.
                it = cache_.emplace(key, Cached{std::move(tinted), 0.f}).first;
            }
            return Image::adopt(cairo_surface_reference(it->second.image.surface()));
        }
        // An unreadable file shows the placeholder.
    }

    ArtInfo drawn = info.kind == ArtKind::File ? ArtInfo{} : info;
    // A button with no words looks the same either way, so it keeps the ordinary key instead of
    // being cached twice.
    const bool uncaptioned = !caption && drawn.kind == ArtKind::Button && !drawn.label.empty();
    if (uncaptioned) drawn.label.clear();
    // Each missing dimension is filled in on its own, so a caller may give the width and leave the
    // height to the picture.
    if (width <= 0.f || height <= 0.f) {
        const PictureSize natural = detail::proceduralSize(drawn, name);
        if (width <= 0.f) width = natural.width;
        if (height <= 0.f) height = natural.height;
    }
    if (scale <= 0.f) scale = 1.f;
    // Rounded to whole pixels: 33 units at scale 1.5 are 49.5, giving 50. The lower bound keeps
    // tiny pictures from becoming empty surfaces, the upper one limits memory.
    const int pw = std::clamp(static_cast<int>(std::lround(width * scale)), 1, 8192);
    const int ph = std::clamp(static_cast<int>(std::lround(height * scale)), 1, 8192);
    // Starts with the name and a bar, which is the prefix forget() searches for.
    const std::string baseKey =
        name + "|" + std::to_string(pw) + "x" + std::to_string(ph) + (uncaptioned ? "|plain" : "");

    auto base = cache_.find(baseKey);
    if (base == cache_.end()) {
        Image img(pw, ph);
        cairo_t* cr = cairo_create(img.surface());
        // Uses the rounded size rather than scale, so the drawing fills the surface to its edges:
        // 50 / 33 instead of 1.5 in the example above.
        cairo_scale(cr, static_cast<double>(pw) / width, static_cast<double>(ph) / height);
        detail::drawProcedural(cr, drawn, name, width, height);
        cairo_destroy(cr);
        base = cache_.emplace(baseKey, Cached{opaqueForm(std::move(img)), outputScale_}).first;
    }
    // Stamped on every use, also when only a coloured variant is wanted, so setOutputScale() keeps
    // both.
    base->second.scale = outputScale_;
    if (!coloured) return Image::adopt(cairo_surface_reference(base->second.image.surface()));

    const std::string key = baseKey + colourKey;
    auto it = cache_.find(key);
    if (it == cache_.end()) {
        // The variant is made from the cached base instead of drawing again. The emplace below may
        // rehash and invalidate base, so it is not used after that.
        Image tinted = base->second.image.copy();
        applyColour(tinted, tint, effect);
        it = cache_.emplace(key, Cached{opaqueForm(std::move(tinted)), outputScale_}).first;
    }
    it->second.scale = outputScale_;
    return Image::adopt(cairo_surface_reference(it->second.image.surface()));
}

void ArtProvider::forget(const std::string& name) {
    std::lock_guard lock(mutex_);
    std::string path;
    if (auto it = infos_.find(name); it != infos_.end()) {
        // Copied before the erase destroys the entry. If the name was not looked up, path stays
        // empty and no file entries are touched.
        path = it->second.first.path;
        infos_.erase(it);
    }
    if (!path.empty()) files_.erase(path);
    const std::string filePrefix = "file|" + path + "|";
    // The closing bar stops "chip_1" from also dropping the pictures of "chip_10". Glyph keys
    // start the same way and go too.
    const std::string namePrefix = name + "|";
    for (auto it = cache_.begin(); it != cache_.end();) {
        const std::string& k = it->first;
        const bool match = k.compare(0, namePrefix.size(), namePrefix) == 0 ||
                           (!path.empty() && k.compare(0, filePrefix.size(), filePrefix) == 0);
        it = match ? cache_.erase(it) : std::next(it);
    }
}

// Glyph maps and the output scale are settings rather than cached results, so they stay.
void ArtProvider::clear() {
    std::lock_guard lock(mutex_);
    cache_.clear();
    files_.clear();
    infos_.clear();
}

void ArtProvider::setOutputScale(float scale) {
    std::lock_guard lock(mutex_);
    if (scale == outputScale_) return;
    // Pictures stay for this scale and the one before (a second renderer,
    // a screenshot at another size); those last used at older scales go.
    const float before = outputScale_;
    for (auto it = cache_.begin(); it != cache_.end();) {
        const float s = it->second.scale;
        // Going from scale 1 to 2 to 3, the last step drops what was last used at 1 and keeps what
        // was used at 2. Exact comparison works because the stamps are copies of outputScale_.
        const bool old = s != 0.f && s != before && s != scale;
        it = old ? cache_.erase(it) : std::next(it);
    }
    outputScale_ = scale;
}

size_t ArtProvider::cachedCount() const {
    std::lock_guard lock(mutex_);
    // Includes the empty entries that remember unreadable files.
    return cache_.size() + files_.size();
}

void ArtProvider::setGlyphMap(const std::string& atlasName, std::map<char, std::string> glyphs) {
    std::lock_guard lock(mutex_);
    // Glyphs already drawn need not be dropped: their keys hold the drawn text, so a changed
    // mapping leads to a different key.
    glyphMaps_[atlasName] = std::move(glyphs);
}

std::string ArtProvider::glyphText(const std::string& atlasName, char c) const {
    {
        std::lock_guard lock(mutex_);
        if (auto it = glyphMaps_.find(atlasName); it != glyphMaps_.end()) {
            if (auto g = it->second.find(c); g != it->second.end()) return g->second;
            // A registered map replaces the default marks completely; they are not consulted for
            // characters it lacks.
            return std::string(1, c);
        }
    }
    // Uses classifyName rather than classify, because an atlas that has a file would come back as
    // File without the label that selects its marks.
    return detail::defaultGlyphText(classifyName(atlasName), c);
}

Image ArtProvider::glyphPicture(const std::string& atlasName, char c, float width, float height, float scale,
                                Rgba tint, PictureEffect effect) {
    const ArtInfo info = classify(atlasName);
    // Like classify(), locks the mutex itself and so comes before the lock below.
    const std::string glyph = glyphText(atlasName, c);
    if (scale <= 0.f) scale = 1.f;
    // Unlike picture(), there is no natural size to fall back on, so the result is an empty image.
    if (width <= 0.f || height <= 0.f) return {};
    const int pw = std::clamp(static_cast<int>(std::lround(width * scale)), 1, 8192);
    const int ph = std::clamp(static_cast<int>(std::lround(height * scale)), 1, 8192);
    const bool coloured = !(tint.r == 255 && tint.g == 255 && tint.b == 255) || effect != PictureEffect::None;
    // Under the atlas's name, so forget(atlasName) drops its glyphs too.
    std::string key = atlasName + "|glyph|" + glyph + "|" + std::to_string(pw) + "x" + std::to_string(ph);
    if (coloured)
        key += "|c" + std::to_string(tint.r) + "," + std::to_string(tint.g) + "," + std::to_string(tint.b) + "," +
               std::to_string(static_cast<int>(effect));

    std::lock_guard lock(mutex_);
    if (cache_.size() > kCacheLimit) cache_.clear();
    auto it = cache_.find(key);
    if (it == cache_.end()) {
        Image img(pw, ph);
        cairo_t* cr = cairo_create(img.surface());
        cairo_scale(cr, static_cast<double>(pw) / width, static_cast<double>(ph) / height);
        detail::drawGlyph(cr, info, atlasName, glyph, width, height);
        cairo_destroy(cr);
        // Coloured straight after drawing; no untinted version is kept beside it, unlike in
        // picture().
        if (coloured) applyColour(img, tint, effect);
        it = cache_.emplace(std::move(key), Cached{std::move(img), outputScale_}).first;
    }
    it->second.scale = outputScale_;
    return Image::adopt(cairo_surface_reference(it->second.image.surface()));
}

namespace {

// Tint, then effect, on channels that run to `full`: the alpha of a
// premultiplied pixel, or 255 for a plain colour.
inline void shade(uint32_t& r, uint32_t& g, uint32_t& b, uint32_t full, Rgba tint, PictureEffect effect) {
    // Channels start no higher than full and the tint factor is at most 1, so they stay in range.
    // Division rounds down: 200 with tint 128 gives 100.
    r = r * tint.r / 255;
    g = g * tint.g / 255;
    b = b * tint.b / 255;
    switch (effect) {
        case PictureEffect::None: break;
        // The weights add up to 256, so the shift divides by their sum and white stays 255. The
        // right side is computed before any channel is assigned.
        case PictureEffect::Grey: r = g = b = std::min((r * 77 + g * 150 + b * 29) >> 8, full); break;
        case PictureEffect::Dim:
            r /= 2;
            g /= 2;
            b /= 2;
            break;
        // Moves each channel two fifths of the way to full: 100 of 255 gains 62 and becomes 162.
        // The min keeps the unsigned subtraction from wrapping.
        case PictureEffect::Highlight:
            // Towards white, staying a valid premultiplied pixel.
            r += (full - std::min(r, full)) * 2 / 5;
            g += (full - std::min(g, full)) * 2 / 5;
            b += (full - std::min(b, full)) * 2 / 5;
            break;
    }
}

}  // namespace

Rgba effectColour(Rgba colour, Rgba tint, PictureEffect effect) {
    uint32_t r = colour.r, g = colour.g, b = colour.b;
    // A plain colour is not premultiplied, so its channels run to 255 whatever its alpha. The
    // results fit the casts below.
    shade(r, g, b, 255, tint, effect);
    return {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), colour.a};
}

// Writes into the surface itself, so pass a private copy or a fresh drawing; other holders of the
// same surface would see the change.
void applyColour(Image& image, Rgba tint, PictureEffect effect) {
    cairo_surface_t* s = image.surface();
    if (s == nullptr) return;
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    const int w = image.width(), h = image.height();
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            const uint32_t v = row[x];
            const uint32_t a = v >> 24;
            // A clear premultiplied pixel has no colour to change.
            if (a == 0) continue;
            uint32_t r = (v >> 16) & 0xff, g = (v >> 8) & 0xff, b = v & 0xff;
            // Alpha is the upper limit because the channels are premultiplied. Half-clear white
            // (128 in all four) tinted with 128 in red gets red 64, still a valid pixel.
            shade(r, g, b, a, tint, effect);
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    // Needed after direct writes, as in opaqueForm, before Cairo uses the surface again.
    cairo_surface_mark_dirty(s);
}

}  // namespace engine::render
