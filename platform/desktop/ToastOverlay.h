#pragma once
// The desktop's stand-in for a phone's toast: a short notice in a dark band
// near the bottom of the window, over whatever screen runs, for as long as
// the host keeps it current. It is the Director's notification node, so it
// takes no touches and survives scene changes.
//
// Game thread only.
#include <functional>
#include <optional>
#include <string>

#include "engine/Ref.h"

namespace engine {
class Label;
class LayerColor;
class Node;
}  // namespace engine

namespace desktop {

class ToastOverlay {
public:
    using Source = std::function<std::optional<std::string>()>;

    // Installs itself as the notification node and checks `current` once a frame.
    explicit ToastOverlay(Source current);
    ~ToastOverlay();
    ToastOverlay(const ToastOverlay&) = delete;
    ToastOverlay& operator=(const ToastOverlay&) = delete;

    // What the band shows now; empty while hidden.
    std::string shownText() const;

private:
    void update();

    Source current_;
    engine::RefPtr<engine::Node> root_;
    engine::LayerColor* band_ = nullptr;
    engine::Label* text_ = nullptr;
    std::string shown_;
};

}  // namespace desktop
