#pragma once
// A one-line text-entry box. Text is UTF-8; the max length counts code points
// (0: no limit) and applies to every way text gets in. In password mode the
// renderer shows getDisplayText() (one dot per character), never the text.
//
// Input: a tap on the box (touch began and ended inside) begins editing; the
// window front end feeds the focused box (focusedEditBox()) with insertText,
// deleteBackward and returnPressed; tests call them directly. The delegate
// hears begin, every change by input (not setText), return and end.
// The text is never written to the log.
#include <string>

#include "engine/Node.h"
#include "engine/TouchDelegate.h"

namespace engine {

class EditBox;

class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox*) {}
    virtual void editBoxEditingDidEnd(EditBox*) {}
    virtual void editBoxTextChanged(EditBox*, const std::string&) {}
    virtual void editBoxReturn(EditBox*) {}
};

class EditBox : public Node, public TouchDelegate {
public:
    enum class InputFlag { Password, Sensitive, InitialCapsWord, InitialCapsSentence, InitialCapsAllCharacters };
    enum class InputMode { Any, EmailAddress, Numeric, PhoneNumber, Url, Decimal, SingleLine };
    enum class ReturnType { Default, Done, Send, Search, Go };
    static constexpr int kDefaultTouchPriority = -128;

    static RefPtr<EditBox> create(Size size, const std::string& backgroundName = {});
    ~EditBox() override;

    void setText(const std::string& text);
    const std::string& getText() const { return text_; }
    // What is drawn for the text: dots in password mode.
    std::string getDisplayText() const;
    void setPlaceHolder(const std::string& p);
    const std::string& getPlaceHolder() const { return placeholder_; }
    void setMaxLength(int n);
    int getMaxLength() const { return maxLength_; }
    void setInputFlag(InputFlag f);
    InputFlag getInputFlag() const { return inputFlag_; }
    bool isPassword() const { return inputFlag_ == InputFlag::Password; }
    void setInputMode(InputMode m) { inputMode_ = m; }
    InputMode getInputMode() const { return inputMode_; }
    void setReturnType(ReturnType r) { returnType_ = r; }
    ReturnType getReturnType() const { return returnType_; }
    void setFontName(const std::string& n);
    const std::string& getFontName() const { return fontName_; }
    void setFontSize(float s);
    float getFontSize() const { return fontSize_; }
    void setFontColor(const Color3B& c);
    const Color3B& getFontColor() const { return fontColor_; }
    void setPlaceholderFontColor(const Color3B& c);
    const Color3B& getPlaceholderFontColor() const { return placeholderColor_; }
    const std::string& getBackgroundName() const { return background_; }

    void setDelegate(EditBoxDelegate* d) { delegate_ = d; }
    EditBoxDelegate* getDelegate() const { return delegate_; }
    void setTouchPriority(int p) { touchPriority_ = p; }
    int getTouchPriority() const { return touchPriority_; }

    // ---- input ----
    void beginEditing();
    void endEditing();
    bool isEditing() const { return editing_; }
    // Appends as much of `utf8` as the max length allows.
    void insertText(const std::string& utf8);
    // Removes the last code point.
    void deleteBackward();
    // The return key: delegate's editBoxReturn, then editing ends.
    void returnPressed();
    // The box being edited, or null.
    static EditBox* focusedEditBox();

    bool onTouchBegan(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onEnter() override;
    void onExit() override;

protected:
    EditBox();

private:
    void changeText(std::string text, bool byInput);

    std::string text_;
    std::string placeholder_;
    int maxLength_ = 0;
    InputFlag inputFlag_ = InputFlag::InitialCapsAllCharacters;
    InputMode inputMode_ = InputMode::SingleLine;
    ReturnType returnType_ = ReturnType::Default;
    std::string fontName_;
    float fontSize_ = 20;
    Color3B fontColor_ = Color3B::WHITE;
    Color3B placeholderColor_ = Color3B::GRAY;
    std::string background_;
    EditBoxDelegate* delegate_ = nullptr;
    int touchPriority_ = kDefaultTouchPriority;
    bool editing_ = false;
    bool registered_ = false;
};

}  // namespace engine
