/*
 * A single-line style text field that stores UTF-8 text, tracks focus and reports to a delegate.
 * Text changes go through changeText, which applies the length limit and decides whether the
 * delegate is told. One box at a time holds the focus in g_focused. A touch that ends inside the
 * box starts editing, and leaving the scene ends it; touch registration follows onEnter and
 * onExit.
 */
#include "engine/EditBox.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Touch.h"
#include "engine/TouchDispatcher.h"

namespace engine {
namespace {

// Not an owning pointer; the destructor and endEditing clear it so that it cannot dangle.
EditBox* g_focused = nullptr;

// UTF-8 continuation bytes have the form 10xxxxxx, so counting the other bytes counts code points.
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

size_t codePoints(const std::string& s) {
    return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return !isContinuation(c); }));
}

std::string firstCodePoints(const std::string& s, size_t n) {
    size_t seen = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (isContinuation(s[i])) continue;
        // Cuts just before the lead byte of code point n, so no character is split. For "aéb" and
        // n = 2, the cut falls at byte 3, keeping "aé".
        if (seen++ == n) return s.substr(0, i);
    }
    return s;
}

bool insideContent(const Node* n, Vec2 world) {
    // A hidden ancestor hides the box as well, so the whole parent chain is checked.
    for (const Node* p = n; p; p = p->getParent())
        if (!p->isVisible()) return false;
    const Size s = n->getContentSize();
    return Rect(0, 0, s.width, s.height).containsPoint(n->convertToNodeSpace(world));
}

}  // namespace

RefPtr<EditBox> EditBox::create(Size size, const std::string& backgroundName) {
    auto e = adoptRef(new EditBox());
    e->init();
    e->setContentSize(size);
    e->background_ = backgroundName;
    return e;
}

EditBox::EditBox() { setAnchorPoint(Vec2(0.5f, 0.5f)); }

EditBox::~EditBox() {
    if (g_focused == this) g_focused = nullptr;
    if (registered_) Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
}

EditBox* EditBox::focusedEditBox() { return g_focused; }

void EditBox::changeText(std::string text, bool byInput) {
    // Trimming comes before the comparison, so typing into a full box changes nothing and neither
    // redraws nor notifies. The limit counts code points, and 0 means no limit.
    if (maxLength_ > 0 && codePoints(text) > static_cast<size_t>(maxLength_))
        text = firstCodePoints(text, static_cast<size_t>(maxLength_));
    if (text == text_) return;
    text_ = std::move(text);
    markDirty();
    if (byInput && delegate_) delegate_->editBoxTextChanged(this, text_);
}

void EditBox::setText(const std::string& text) { changeText(text, false); }

std::string EditBox::getDisplayText() const {
    if (!isPassword()) return text_;
    std::string dots;
    // One bullet per code point, so "é" shows one dot although it takes two bytes.
    for (size_t i = codePoints(text_); i > 0; --i) dots += "\xE2\x80\xA2";  // U+2022
    return dots;
}

void EditBox::setPlaceHolder(const std::string& p) {
    if (p == placeholder_) return;
    placeholder_ = p;
    markDirty();
}

void EditBox::setMaxLength(int n) {
    maxLength_ = std::max(0, n);
    // Reapplies the current text so that a lower limit trims it at once, without telling the
    // delegate.
    changeText(text_, false);
}

void EditBox::setInputFlag(InputFlag f) {
    if (f == inputFlag_) return;
    inputFlag_ = f;
    markDirty();
}

void EditBox::setFontName(const std::string& n) {
    fontName_ = n;
    markDirty();
}
void EditBox::setFontSize(float s) {
    fontSize_ = s;
    markDirty();
}
void EditBox::setFontColor(const Color3B& c) {
    fontColor_ = c;
    markDirty();
}
void EditBox::setPlaceholderFontColor(const Color3B& c) {
    placeholderColor_ = c;
    markDirty();
}

void EditBox::beginEditing() {
    if (editing_) return;
    // The previous box ends first, so its end callback arrives before this box's begin callback.
    if (g_focused && g_focused != this) g_focused->endEditing();
    editing_ = true;
    g_focused = this;
    markDirty();
    if (delegate_) delegate_->editBoxEditingDidBegin(this);
}

void EditBox::endEditing() {
    if (!editing_) return;
    // Cleared before the delegate is called, so a nested endEditing returns at once.
    editing_ = false;
    if (g_focused == this) g_focused = nullptr;
    markDirty();
    if (delegate_) delegate_->editBoxEditingDidEnd(this);
}

void EditBox::insertText(const std::string& utf8) { changeText(text_ + utf8, true); }

void EditBox::deleteBackward() {
    if (text_.empty()) return;
    // Steps back to the lead byte: in "aé" cut moves from 2 to 1, leaving "a".
    size_t cut = text_.size() - 1;
    while (cut > 0 && isContinuation(text_[cut])) --cut;
    changeText(text_.substr(0, cut), true);
}

void EditBox::returnPressed() {
    // The delegate may drop the last reference to this box, and endEditing still has to run.
    RefPtr<EditBox> keep(this);
    if (delegate_) delegate_->editBoxReturn(this);
    endEditing();
}

// Only tests the position; editing waits for onTouchEnded, so a finger that slides off does not
// open the box.
bool EditBox::onTouchBegan(Touch* touch) { return isRunning() && insideContent(this, touch->getLocation()); }

void EditBox::onTouchEnded(Touch* touch) {
    if (isRunning() && insideContent(this, touch->getLocation())) beginEditing();
}

void EditBox::onEnter() {
    Node::onEnter();
    if (!registered_) {
        Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, touchPriority_, true);
        registered_ = true;
    }
}

void EditBox::onExit() {
    // Releases the focus and sends the end callback before the box leaves the scene.
    endEditing();
    if (registered_) {
        Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
        registered_ = false;
    }
    Node::onExit();
}

}  // namespace engine
