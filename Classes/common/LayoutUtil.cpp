/*
 * Applies separate horizontal and vertical fit scales; a null node or too narrow a screen changes
 * nothing.
 */
#include "common/LayoutUtil.h"

#include "app/Screen.h"
#include "engine/Node.h"

void LayoutUtil::fitScreen(engine::Node* node) {
    if (!node) return;
    const Screen* screen = Screen::getCurrentScreen();
    if (screen->getAspectRatio() < Screen::MIN_ASPECT_RATIO) return;
    node->setScale(screen->getFitScreenScaleX(), screen->getFitScreenScaleY());
}
