#pragma once
// A dialog of the table scene: a full-screen layer that takes every touch
// while open (nothing below can be pressed), a dimmed veil, a frame with a
// title and a close button, and a content node that the dialog's owner
// fills. The back key closes an open dialog.
#include <functional>
#include <string>

#include "app/UILayer.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine
class UIButton;

class TableDialog : public UILayer {
public:
    static engine::RefPtr<TableDialog> create(const std::string& title, engine::Size frameSize);

    void open();
    void close();
    // Open when closed, closed when open.
    void toggle();
    bool isOpen() const { return isVisible(); }

    void setTitle(const std::string& title);
    engine::Label* getTitle() const { return title_; }
    // The frame's inside, origin at its bottom-left, sized like the frame.
    engine::Node* getContent() const { return content_; }
    UIButton* getCloseButton() const { return close_; }

    // Runs after the dialog closed by its close button or the back key.
    void setOnClose(std::function<void()> onClose) { onClose_ = std::move(onClose); }
    // What refresh() reloads (the dialog's lists); nothing by default.
    void setOnRefresh(std::function<void()> onRefresh) { onRefresh_ = std::move(onRefresh); }
    void refresh();
    int getRefreshCount() const { return refreshes_; }

    void keyBackClicked() override;

protected:
    TableDialog() = default;
    bool initDialog(const std::string& title, engine::Size frameSize);
    // The close button and the back key.
    virtual void onCloseRequested();

private:
    engine::Sprite* frame_ = nullptr;
    engine::Label* title_ = nullptr;
    engine::Node* content_ = nullptr;
    UIButton* close_ = nullptr;
    std::function<void()> onClose_;
    std::function<void()> onRefresh_;
    int refreshes_ = 0;
};
