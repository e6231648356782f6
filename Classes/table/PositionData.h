#pragma once
// Where a seat's round-chip stack sits: the stack's anchor (view align), the
// point of the seat it is pinned to (target align, as fractions of the seat,
// or of the seat's parent when targetIsParent), and an offset in points.
class PositionData {
public:
    virtual ~PositionData() = default;

    virtual float getViewAlignX() const { return viewAlignX_; }
    virtual void setViewAlignX(float v) { viewAlignX_ = v; }
    virtual float getViewAlignY() const { return viewAlignY_; }
    virtual void setViewAlignY(float v) { viewAlignY_ = v; }
    virtual float getTargetAlignX() const { return targetAlignX_; }
    virtual void setTargetAlignX(float v) { targetAlignX_ = v; }
    virtual float getTargetAlignY() const { return targetAlignY_; }
    virtual void setTargetAlignY(float v) { targetAlignY_ = v; }
    virtual bool getTargetIsParent() const { return targetIsParent_; }
    virtual void setTargetIsParent(bool v) { targetIsParent_ = v; }
    virtual float getOffsetX() const { return offsetX_; }
    virtual void setOffsetX(float v) { offsetX_ = v; }
    virtual float getOffsetY() const { return offsetY_; }
    virtual void setOffsetY(float v) { offsetY_ = v; }

private:
    float viewAlignX_ = 0.5f;
    float viewAlignY_ = 0.5f;
    float targetAlignX_ = 0.5f;
    float targetAlignY_ = 0.5f;
    bool targetIsParent_ = false;
    float offsetX_ = 0;
    float offsetY_ = 0;
};
