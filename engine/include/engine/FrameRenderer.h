#pragma once
// What the director calls at the end of each frame to draw the running scene.
// The renderer walks the tree itself; drawing is not the scene graph's job.
namespace engine {

class Scene;

class FrameRenderer {
public:
    virtual ~FrameRenderer() = default;
    virtual void drawFrame(Scene& scene) = 0;
};

}  // namespace engine
