/*
 * Covers the node tree: child order, coordinate conversion, entering and leaving the stage,
 * actions that remove their own node, scene revisions, cascaded colour and refused additions.
 * Tests about lifetime use a node that logs its enter, exit and destruction, and then compare the
 * whole log. Actions advance only when frames are stepped, so positions after a given time are
 * exact up to rounding.
 */
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/Actions.h"
#include "engine/SceneRevision.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

using namespace engine;
using engine::testing::runFrames;

namespace {

class NodeTest : public EngineFixture {
protected:
    // Outlives the nodes, which log into it until TearDown resets the engine.
    std::vector<std::string> log;
};

// Logs before calling the base class, which passes enter and exit on to the children. A parent
// therefore appears before its child in both directions.
class TrackedNode : public Node {
public:
    static RefPtr<TrackedNode> create(std::vector<std::string>* log, std::string name) {
        auto n = adoptRef(new TrackedNode(log, std::move(name)));
        n->init();
        return n;
    }
    ~TrackedNode() override { log_->push_back(name_ + " destroyed"); }
    void onEnter() override {
        log_->push_back(name_ + " enter");
        Node::onEnter();
    }
    void onExit() override {
        log_->push_back(name_ + " exit");
        Node::onExit();
    }

private:
    TrackedNode(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
    // Not owned. Even the destructor writes to it, so the vector must outlive the last reference
    // to the node.
    std::vector<std::string>* log_;
    std::string name_;
};

std::vector<std::string> childNames(const Node& n) {
    std::vector<std::string> names;
    for (const auto& c : n.getChildren()) names.push_back(c->getName());
    return names;
}

void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4) << "x";
    EXPECT_NEAR(actual.y, expected.y, 1e-4) << "y";
}

}  // namespace

TEST_F(NodeTest, ChildrenAreOrderedByZAndStablyByArrival) {
    auto parent = Node::create();
    parent->addChild(Node::create(), 0, "a");
    parent->addChild(Node::create(), 1, "top");
    parent->addChild(Node::create(), 0, "b");
    parent->addChild(Node::create(), -1, "back");
    parent->addChild(Node::create(), 0, "c");
    EXPECT_EQ(childNames(*parent), (std::vector<std::string>{"back", "a", "b", "c", "top"}));

    // Reordering into the same z moves a node to the end of its group.
    parent->reorderChild(parent->getChildByName("a"), 0);
    // Changing z through the setter also places the node last in its new group: "top" lands after
    // "back", which was at -1 first.
    parent->getChildByName("top")->setLocalZOrder(-1);
    EXPECT_EQ(childNames(*parent), (std::vector<std::string>{"back", "top", "b", "c", "a"}));
}

TEST_F(NodeTest, ConversionGoesThroughEveryScaledAndRotatedAncestor) {
    auto grand = Node::create();
    grand->setPosition(100, 50);
    grand->setScale(2);
    grand->setRotation(90);  // clockwise: +x turns to -y
    auto parent = Node::create();
    parent->setContentSize(Size(40, 20));
    parent->setAnchorPoint(Vec2(0.5f, 0.5f));
    parent->setPosition(10, 0);
    parent->setScaleY(0.5f);
    grand->addChild(parent);

    // parent's (20, 10) is its anchor, which sits at grand's (10, 0);
    // grand maps (10, 0) to (100, 50) + rotate(20, 0) = (100, 30).
    expectNear(parent->convertToWorldSpace(Vec2(20, 10)), Vec2(100, 30));
    // parent's (20, 14): 4 up, halved to 2 in grand, doubled to 4, turned to +x.
    expectNear(parent->convertToWorldSpace(Vec2(20, 14)), Vec2(104, 30));
    // The opposite direction has to undo both ancestors, so the points worked out above are fed
    // back in.
    expectNear(parent->convertToNodeSpace(Vec2(104, 30)), Vec2(20, 14));
    // The AR variants measure from the anchor instead of the bottom left corner: world (100, 30)
    // is (20, 10) in the node, less the anchor (20, 10), which leaves (0, 0).
    expectNear(parent->convertToNodeSpaceAR(Vec2(100, 30)), Vec2(0, 0));
    expectNear(parent->convertToWorldSpaceAR(Vec2(0, 0)), Vec2(100, 30));

    // Bounding box in grand's space: 40 x 10 about (10, 0).
    const Rect box = parent->getBoundingBox();
    // Half of 40 on either side of x 10, and half of 20 * 0.5 on either side of y 0. The rotation
    // and scale of grand play no part, since the box is in the parent's space.
    EXPECT_NEAR(box.getMinX(), -10, 1e-4);
    EXPECT_NEAR(box.getMaxX(), 30, 1e-4);
    EXPECT_NEAR(box.getMinY(), -5, 1e-4);
    EXPECT_NEAR(box.getMaxY(), 5, 1e-4);
}

TEST_F(NodeTest, IgnoringTheAnchorPlacesTheBottomLeftCorner) {
    auto layer = Node::create();
    layer->setContentSize(Size(800, 480));
    layer->setAnchorPoint(Vec2(0.5f, 0.5f));
    layer->setIgnoreAnchorPointForPosition(true);
    layer->setPosition(10, 20);
    const Rect box = layer->getBoundingBox();
    EXPECT_EQ(box, Rect(10, 20, 800, 480));
    layer->setScale(0.5f);  // scales about the centre
    // The centre is at (10 + 400, 20 + 240) = (410, 260). Half of the scaled 400 x 240 size back
    // from there gives (210, 140), so the anchor still governs scaling though not placement.
    expectNear(layer->getBoundingBox().origin, Vec2(210, 140));
}

TEST_F(NodeTest, EnterExitFollowTheRunningTree) {
    Scene* scene = runScene();
    auto parent = TrackedNode::create(&log, "parent");
    parent->addChild(TrackedNode::create(&log, "child"));
    // Joining a parent that is not running does not enter the child; both enter once the parent
    // joins the scene.
    EXPECT_TRUE(log.empty());
    scene->addChild(parent);
    EXPECT_TRUE(parent->isRunning());
    EXPECT_TRUE(parent->getChildren()[0]->isRunning());
    parent->removeFromParent();
    EXPECT_FALSE(parent->isRunning());
    // Drops the last reference. The parent's destructor body logs before its children are
    // released, so "parent destroyed" comes first.
    parent.reset();
    EXPECT_EQ(log, (std::vector<std::string>{"parent enter", "child enter", "parent exit", "child exit",
                                             "parent destroyed", "child destroyed"}));
}

TEST_F(NodeTest, NodeRemovedInsideItsOwnActionCallbackStaysValidUntilTheStepEnds) {
    Scene* scene = runScene();
    {
        auto node = TrackedNode::create(&log, "node");
        scene->addChild(node);
        // The callback captures a raw pointer because a counted one, held by the node's own
        // action, would keep the node alive.
        Node* raw = node.get();
        node->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([this, raw] {
                                             raw->removeFromParent();  // cleanup stops this very sequence
                                             log.push_back(raw->isRunning() ? "running" : "removed");
                                         }),
                                         CallFunc::create([this] { log.push_back("not reached"); })));
        // A second, endless action on the same node: the cleanup must stop this one too, or it
        // would go on holding the node or running on it.
        node->runAction(RepeatForever::create(RotateBy::create(1, 360)));
    }
    runFrames(1, 0.1f);
    // The local reference ended with the block, so removal drops the tree's reference while the
    // callback runs. "removed" before "node destroyed" shows that the node lives until the
    // callback has returned.
    EXPECT_EQ(log, (std::vector<std::string>{"node enter", "node exit", "removed", "node destroyed"}));
}

TEST_F(NodeTest, RemoveSelfWithoutCleanupKeepsActionsForTheNextStage) {
    Scene* scene = runScene();
    auto node = Node::create();
    scene->addChild(node);
    node->runAction(MoveBy::create(1, Vec2(100, 0)));
    // The false argument removes the node without cleanup, so its move is kept. The local
    // reference keeps the node itself alive.
    node->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(false)));
    runFrames(1, 0.1f);
    EXPECT_EQ(node->getParent(), nullptr);
    runFrames(2, 0.1f);
    // 0.1 s of a 100 unit move in 1 s gives 10. The two frames off stage add nothing.
    EXPECT_NEAR(node->getPositionX(), 10, 1e-4);  // paused off stage
    scene->addChild(node);
    runFrames(1, 0.1f);
    // Back on stage the move goes on from where it paused, so one more frame makes 20 and not 40.
    EXPECT_NEAR(node->getPositionX(), 20, 1e-4);
}

TEST_F(NodeTest, VisibleChangesBumpTheSceneRevisionAndNoOpsDoNot) {
    auto node = Node::create();
    auto sprite = Sprite::create("a");
    struct Change {
        const char* what;
        std::function<void()> apply;
        bool bumps;
    };
    // The entries run in order and build on each other: the "same" cases repeat the value set
    // before them, and the sprite must be added before its texture changes and its removal can
    // count.
    const std::vector<Change> changes{
        {"position", [&] { node->setPosition(1, 2); }, true},
        {"same position", [&] { node->setPosition(1, 2); }, false},
        {"opacity", [&] { node->setOpacity(3); }, true},
        {"effect", [&] { node->setDrawEffect(DrawEffect::Grey); }, true},
        {"add child", [&] { node->addChild(sprite); }, true},
        {"texture", [&] { sprite->setTexture("b"); }, true},
        {"same texture", [&] { sprite->setTexture("b"); }, false},
        {"tag", [&] { node->setTag(9); }, false},
        {"remove child", [&] { sprite->removeFromParent(); }, true},
    };
    for (const auto& c : changes) {
        const uint64_t before = sceneRevision();
        c.apply();
        EXPECT_EQ(sceneRevision() != before, c.bumps) << c.what;
    }
}

TEST_F(NodeTest, CascadedOpacityAndColour) {
    auto parent = Node::create();
    auto child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    child->setOpacity(128);
    parent->setColor(Color3B(255, 0, 128));
    // Without cascading the child shows its own opacity, whatever the parent's is.
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    // 128 * 128 / 255 is about 64.25, shown as 64.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    // The child's colour was never set, and it shows the parent's colour unchanged, so the default
    // is neutral when multiplied.
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 128));
}

TEST_F(NodeTest, AddingAChildThatHasAParentOrIsAnAncestorIsRefused) {
    auto a = Node::create();
    auto b = Node::create();
    a->addChild(b);
    auto c = Node::create();
    // b already belongs to a, so it stays there and c remains empty. The next call would make a a
    // child of its own child and close a loop in the tree.
    c->addChild(b);
    b->addChild(a);
    EXPECT_EQ(b->getParent(), a.get());
    EXPECT_EQ(c->getChildrenCount(), 0u);
    EXPECT_EQ(b->getChildrenCount(), 0u);
}
