#pragma once
// A plain container that lets the client's touch walk reach its children
// (the walk descends only into nodes that take part in it).
#include "app/UITouchDelegate.h"
#include "engine/Node.h"

class TouchGroup : public engine::Node, public UITouchDelegateImpl {
public:
    static engine::RefPtr<TouchGroup> create() {
        auto group = engine::adoptRef(new TouchGroup());
        group->init();
        return group;
    }

protected:
    TouchGroup() { setNeedTouchChildren(true); }
};
