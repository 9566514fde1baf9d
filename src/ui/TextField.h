// A single-line text field: typed into through the host's text-input events.
#pragma once

#include "ui/Element.h"
#include "ui/Text.h"

#include <functional>
#include <string>
#include <string_view>

namespace ui {

// One line of editable text with a caret. A click focuses it; typed text and editing keys
// then change the value, which never exceeds the maximum length in code points. The field
// holds an inner input box (Input()) that draws the text: style that one for the look of the
// box and its text, and the field itself for its place in the layout.
class TextField : public Element {
  public:
    explicit TextField(std::string name = {});

    const std::string& Value() const { return value; }
    // Sets the value (cut to the maximum length) and the caret at its end. SetValue notifies
    // the value-change handler if the value changed; SetValueWithoutNotify never does.
    void SetValue(std::string v);
    void SetValueWithoutNotify(std::string v);

    // At most this many code points; negative means no limit. Cuts the current value.
    void SetMaxLength(int codePoints);
    int MaxLength() const { return maxLength; }

    // Runs with the new value after every change by typing or SetValue.
    void OnValueChanged(std::function<void(const std::string&)> handler)
    {
        changed = std::move(handler);
    }

    Element& Input() { return *input; }
    bool HasFocus() const { return focused; }
    // The caret's position, in code points from the start.
    std::size_t Caret() const { return caret; }

    bool Focusable() const override { return true; }
    void FocusChanged(bool focus) override;
    void TextInput(std::string_view utf8) override;
    void Key(EditKey key) override;

  private:
    class InputBox;
    void Replace(std::u32string text, std::size_t newCaret, bool notify);

    std::string value;
    std::u32string codePoints;
    std::size_t caret = 0;
    int maxLength = -1;
    bool focused = false;
    std::function<void(const std::string&)> changed;
    Element* input = nullptr;
};

} // namespace ui
