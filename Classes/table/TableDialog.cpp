/*
 * Builds the dialog's node tree once and afterwards only shows or hides it. The veil and frame lie
 * behind the content layer, which carries the title and the close button. The close button and the
 * back key both go through onCloseRequested, which hides the dialog and then runs the owner's
 * callback; a direct close() or toggle() hides it without that callback.
 */
#include "table/TableDialog.h"

#include "app/UIButton.h"
#include "common/TextureConstants.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Sprite.h"
#include "table/TableButtons.h"

namespace {
namespace tex = TextureConstants::single_imgs;
}  // namespace

engine::RefPtr<TableDialog> TableDialog::create(const std::string& title, engine::Size frameSize) {
    auto dialog = engine::adoptRef(new TableDialog());
    if (!dialog->initDialog(title, frameSize)) return nullptr;
    return dialog;
}

bool TableDialog::initDialog(const std::string& title, engine::Size frameSize) {
    if (!UILayer::init()) return false;
    setUITouchEnabled(true);
    setNeedTouchChildren(true);
    setBackKeyEnabled(true);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    setContentSize(win);

    addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, 120)), -2);

    auto frame = engine::Sprite::create(tex::common::DIALOG_BG);
    frame->setContentSize(frameSize);
    frame->setPosition(win.width / 2, win.height / 2);
    // Plain pointers like this one do not own their node; they rely on the node staying in the
    // tree.
    frame_ = frame.get();
    addChild(frame, -1);

    auto content = UILayer::create();
    content->setNeedTouchChildren(true);
    content->setContentSize(frameSize);
    // The frame is placed by its centre, the content by its bottom-left corner. In a window 800
    // wide a frame of 500 has its centre at 400 and the content starts at 150, so both cover the
    // same area.
    content->setPosition(win.width / 2 - frameSize.width / 2, win.height / 2 - frameSize.height / 2);
    content_ = content.get();
    addChild(content, 1);

    auto label = engine::Label::create(title, "", 20);
    label->setColor(engine::Color3B(255, 230, 150));
    label->setPosition(frameSize.width / 2, frameSize.height - 24);
    title_ = label.get();
    content->addChild(label, 1);

    auto close = table_buttons::make(tex::buttons::BTN_CLOSE, "", 36, 14, [this] { onCloseRequested(); });
    close->setPosition(frameSize.width - 18, frameSize.height - 18);
    close_ = close.get();
    close_->setName("dialog_close");
    content->addChild(close, 2);

    // A new dialog starts hidden; it shows nothing until open() or toggle() is called.
    setVisible(false);
    return true;
}

void TableDialog::open() { setVisible(true); }
void TableDialog::close() { setVisible(false); }

void TableDialog::toggle() {
    if (isOpen()) close();
    else open();
}

void TableDialog::setTitle(const std::string& title) { title_->setString(title); }

void TableDialog::refresh() {
    ++refreshes_;
    if (onRefresh_) onRefresh_();
}

void TableDialog::onCloseRequested() {
    // Hidden before the callback runs, so the callback already finds isOpen() false and may open
    // the dialog again.
    close();
    if (onClose_) {
        // The callback may leave the table and drop this dialog.
        engine::RefPtr<TableDialog> keep(this);
        onClose_();
    }
}

void TableDialog::keyBackClicked() {
    // A hidden dialog ignores the key; otherwise its close callback would run although nothing was
    // open.
    if (isOpen()) onCloseRequested();
}
