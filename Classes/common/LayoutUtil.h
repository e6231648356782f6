#pragma once
// Layout helpers shared by the screens.
namespace engine {
class Node;
}

class LayoutUtil {
public:
    // Scales the node by the screen's fit scales, but only on windows at least
    // Screen::MIN_ASPECT_RATIO wide; narrower windows keep the design scale.
    static void fitScreen(engine::Node* node);
};
