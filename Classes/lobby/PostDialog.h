#pragma once
// The lobby's poster: a server picture in a frame. Given a poster it fetches
// the picture (kind 5); once the picture is there it sizes itself to it
// (scaled down to fit the screen, so its close button stays reachable) and
// asks the auto-show queue for task 4. Touching the picture acts by style:
// 1 and 4 the shop, 2 the store page, 3 the championship, 6 the coin store,
// 7 the web link (http and https only); any other style nothing.
// The style's show time is stored when the dialog opens.
#include <functional>
#include <string>

#include "lobby/HallDialog.h"

class DynamicImage;
class PosterData;

class PostDialog : public HallDialog {
public:
    // Largest panel: the design area less a margin.
    static constexpr float MAX_WIDTH = 760;
    static constexpr float MAX_HEIGHT = 440;

    static engine::RefPtr<PostDialog> create();
    void setPosterData(const PosterData& poster);
    void picDownloadedCallback();
    void insideCallback();
    void show() override;

    int getStyle() const { return style_; }
    const std::string& getUrl() const { return url_; }
    UIButton* getPictureButton() const { return picture_; }
    DynamicImage* getImage() const { return image_; }
    // The picture's scale on the panel (1 unless it was too big).
    float getPictureScale() const { return pictureScale_; }
    // What a touch does for a style, for tests.
    static void touchStyle(int style);

protected:
    void closeCallback() override;

private:
    bool initPost();
    DynamicImage* image_ = nullptr;
    UIButton* picture_ = nullptr;
    int style_ = -1;
    std::string url_;
    float pictureScale_ = 1.0f;
};
