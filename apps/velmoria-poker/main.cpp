// For now the client's main program only proves the engine runs headless: it
// builds a small scene, drives a second of frames and exits 0 when the scene
// behaved as built.
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/LayerColor.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/testing/FrameStepper.h"

int main() {
    using namespace engine;
    Director* director = Director::getInstance();
    director->setDesignResolutionSize(800, 480);

    auto scene = Scene::create();
    auto layer = Layer::create();
    scene->addChild(layer);
    layer->addChild(LayerColor::create(Color4B(0, 0, 0, 128)), -1);
    auto logo = Sprite::create("logo", Size(200, 100));
    logo->setPosition(400, 240);
    logo->setOpacity(0);
    layer->addChild(logo);
    auto title = Label::create("Velmoria Poker", "sans", 24);
    title->setPosition(400, 120);
    layer->addChild(title);

    bool finished = false;
    logo->runAction(Sequence::create(Spawn::create(FadeIn::create(0.5f), ScaleTo::create(0.5f, 1.25f)),
                                     CallFunc::create([&finished] { finished = true; })));
    director->runWithScene(scene);
    testing::advance(1.0f);

    const bool ok = finished && logo->getOpacity() == 255 && director->getRunningScene() == scene.get();
    ENGINE_LOG_INFO("APP", "velmoria-poker: %llu frames headless, logo sequence %s",
                    static_cast<unsigned long long>(director->getTotalFrames()), ok ? "finished" : "FAILED");
    director->reset();
    return ok ? 0 : 1;
}
