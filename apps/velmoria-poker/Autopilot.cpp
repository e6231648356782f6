/*
 * Finds nodes by name in the running scene, reads or fills their text and taps them, while Driver
 * moves time on. Driver::frame() is the one place where the app's stepper runs; until() repeats it
 * under a frame budget, and the waits, taps and dialog closing are built on these two. A lookup
 * gives a plain pointer into the live scene, so the code searches again after frames have run
 * instead of keeping the node. Once the stepper has returned false, stopped_ stays set and no more
 * frames run.
 */
#include "Autopilot.h"

#include "app/GameLayerManager.h"
#include "engine/Director.h"
#include "engine/EditBox.h"
#include "engine/Label.h"
#include "engine/LabelAtlas.h"
#include "engine/Node.h"
#include "engine/Scene.h"

namespace autopilot {

namespace {

engine::Node* search(engine::Node* node, const std::string& name) {
    // A hidden node cuts off its whole subtree, so a visible child of a hidden parent is not
    // found.
    if (node == nullptr || !node->isVisible()) return nullptr;
    if (node->getName() == name) return node;
    for (const auto& child : node->getChildren())
        if (engine::Node* hit = search(child.get(), name)) return hit;
    return nullptr;
}

// The text a node shows by itself, when it is a text node.
const std::string* ownText(const engine::Node* node) {
    if (auto* label = dynamic_cast<const engine::Label*>(node)) return &label->getString();
    if (auto* atlas = dynamic_cast<const engine::LabelAtlas*>(node)) return &atlas->getString();
    if (auto* box = dynamic_cast<const engine::EditBox*>(node)) return &box->getText();
    return nullptr;
}

// Depth-first, parent before children. A text node counts even when its string is empty, so text()
// can return an empty string although a later label has words.
void collect(const engine::Node* node, std::vector<std::string>& out, bool firstOnly) {
    if (node == nullptr || !node->isVisible() || (firstOnly && !out.empty())) return;
    if (const std::string* t = ownText(node)) {
        out.push_back(*t);
        if (firstOnly) return;
    }
    for (const auto& child : node->getChildren()) collect(child.get(), out, firstOnly);
}

}  // namespace

bool shown(const engine::Node* node) {
    if (node == nullptr) return false;
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

bool settled() {
    return !engine::Director::getInstance()->isNextSceneStaging() && !GameLayerManager::getInstance()->onAnimation();
}

engine::Node* find(const std::string& name) {
    return search(engine::Director::getInstance()->getRunningScene(), name);
}

// Ancestors of `root` are not checked for visibility, unlike in find(), which starts at the scene.
engine::Node* findUnder(engine::Node* root, const std::string& name) { return search(root, name); }

void tap(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    // The point is worked out once, before the touch begins, so both halves land on the same spot
    // even if the node moves in response. `node` must not be null.
    const engine::Vec2 at = node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    auto* director = engine::Director::getInstance();
    director->injectTouchBegan(1, at);
    director->injectTouchEnded(1, at);
}

std::string text(const engine::Node* node) {
    std::vector<std::string> out;
    collect(node, out, true);
    return out.empty() ? std::string() : out.front();
}

std::vector<std::string> texts(const engine::Node* node) {
    std::vector<std::string> out;
    collect(node, out, false);
    return out;
}

bool type(engine::Node* node, const std::string& utf8) {
    auto* box = dynamic_cast<engine::EditBox*>(node);
    if (box == nullptr) return false;
    box->beginEditing();
    // Deletes from the end until the box is empty. A delete that leaves the size unchanged ends
    // the loop, which would otherwise never finish.
    while (!box->getText().empty()) {
        const size_t before = box->getText().size();
        box->deleteBackward();
        if (box->getText().size() == before) break;
    }
    box->insertText(utf8);
    box->endEditing();
    return true;
}

bool Driver::frame() {
    if (stopped_) return false;
    ++framesRun_;
    // The frame on which the app asks to stop is still counted in framesRun_, but reported as
    // false.
    if (!step_()) stopped_ = true;
    return !stopped_;
}

// Tests `done` before each frame and once more after the last: a budget of 3 runs at most 3 frames
// and tests up to 4 times, and a budget of 0 still tests once. A stop returns false without
// another test.
bool Driver::until(const std::function<bool()>& done, long budget) {
    for (long i = 0; i < budget; ++i) {
        if (done()) return true;
        if (!frame()) return false;
    }
    return done();
}

bool Driver::frames(long n) {
    for (long i = 0; i < n; ++i)
        if (!frame()) return false;
    return true;
}

bool Driver::settle() { return until(settled, framesFor(10)); }

bool Driver::wait(const std::string& name, double seconds) {
    return until([&name] { return settled() && find(name) != nullptr; }, framesFor(seconds));
}

bool Driver::gone(const std::string& name, double seconds) {
    return until([&name] { return settled() && find(name) == nullptr; }, framesFor(seconds));
}

bool Driver::tap(const std::string& name) {
    settle();
    // Looked up only after settling, since the frames run there may have changed the scene.
    const engine::Node* node = find(name);
    if (node == nullptr) return false;
    autopilot::tap(node);
    frame();
    return true;
}

int Driver::closeAutoShown(double quietSeconds, double limitSeconds) {
    // Each dialog with its own close button: a lobby dialog's "dialog_close"
    // is only taken under the dialog it belongs to.
    static const std::pair<const char*, const char*> kAutoShown[] = {
        {"avatar_dialog", "avatar_close"},       {"name_dialog", "name_close"},
        {"poster_dialog", "poster_close"},       {"dialog_daily_reward", "dialog_close"},
        {"dialog_daily_offer", "dialog_close"}, {"dialog_bankruptcy", "dialog_close"},
    };
    int closed = 0;
    long quiet = 0;
    const long quietFrames = framesFor(quietSeconds);
    // `quiet` counts passes in a row without a dialog to close: 3 quiet seconds are 180 passes,
    // and a single closed dialog starts the count again.
    for (long n = framesFor(limitSeconds); n > 0 && quiet < quietFrames && !stopped_; --n) {
        const engine::Node* close = nullptr;
        const char* shownDialog = nullptr;
        if (settled()) {
            for (const auto& [dialog, button] : kAutoShown) {
                // A dialog whose close button is not visible yet is passed over, and the search
                // goes on with the next pair. One dialog at most is closed per pass.
                if (engine::Node* d = find(dialog); d && (close = findUnder(d, button))) {
                    shownDialog = dialog;
                    break;
                }
            }
        }
        if (close == nullptr) {
            ++quiet;
            frame();
            continue;
        }
        autopilot::tap(close);
        ++closed;
        quiet = 0;
        frame();
        // A closing dialog lets touches through to what lies under it: no
        // second tap until it is gone.
        gone(shownDialog, 5);
    }
    return closed;
}

}  // namespace autopilot
