#pragma once
// A chip view: the chip icon for the amount (drawn at 0.7) and the amount in
// the chip digit font beside it. Width = icon width + label width + 2.
#include <cstdint>
#include <string>

#include "engine/LabelAtlas.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

class ChipNode : public engine::Node {
public:
    static constexpr float ICON_SCALE = 0.7f;

    static engine::RefPtr<ChipNode> create(int64_t amount = 0);

    void setChip(int64_t amount);
    int64_t getChip() const { return chip_; }
    void setChipTextVisible(bool visible);
    bool isChipTextVisible() const;
    void setChipTextWhite(bool white);

    engine::Sprite* getIcon() const { return icon_.get(); }
    engine::LabelAtlas* getLabel() const { return label_.get(); }

    // The digit-font text: ':' then the amount, shortened with '>' (decimal
    // point) and ';' / '<' / '=' (thousands, millions, billions) from 1 000 on.
    static std::string getChipStr(int64_t amount);
    // The picture of chip icon 1 to 10.
    static std::string chipIconName(int id);

protected:
    ChipNode() = default;
    bool initWithChip(int64_t amount);

private:
    void layoutParts();

    engine::RefPtr<engine::Sprite> icon_;
    engine::RefPtr<engine::LabelAtlas> label_;
    int64_t chip_ = 0;
};
