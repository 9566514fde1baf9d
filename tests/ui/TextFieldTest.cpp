/*
 * Drives a text field through a panel the way a user would: taps give it focus, text and edit keys
 * go in through the panel, and the checks read back the value, the caret and the change notices.
 * The fixture steps the panel once while it is being built, so the field is laid out before a test
 * taps it. Tests that need another limit than the fixture's set it first.
 */
#include "UiFixture.h"

#include "ui/TextField.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {
struct NameField : uitest::UiFixture {
    // The base is constructed first, so panel already exists when this initializer uses it.
    TextField& field = panel.Root().New<TextField>("name");
    std::vector<std::string> changes;

    NameField()
    {
        field.Style().Width = 220;
        field.Style().Height = 42;
        field.SetMaxLength(12);
        // The callback keeps this, so a fixture has to stay where it was built.
        field.OnValueChanged([this](const std::string& v) { changes.push_back(v); });
        panel.Step();
    }
};
} // namespace

TEST(TextField, MaximumLengthCountsCodePoints)
{
    NameField ui;
    ui.field.SetMaxLength(3);
    ui.panel.Tap(ui.field);
    ui.panel.TextInput("Εσύ"); // six bytes, three letters
    EXPECT_EQ(ui.field.Value(), "Εσύ");
    ui.panel.TextInput("x");
    EXPECT_EQ(ui.field.Value(), "Εσύ");
    // Backspace removes a whole letter, never half of one.
    ui.panel.Key(EditKey::Backspace);
    EXPECT_EQ(ui.field.Value(), "Εσ");
    // One place of three is free, so ς goes in and αβ is dropped.
    ui.panel.TextInput("ςαβ"); // only what fits goes in
    EXPECT_EQ(ui.field.Value(), "Εσς");
    // Four edits, three notices: the x that found no room changed nothing.
    EXPECT_EQ(ui.changes, (std::vector<std::string>{"Εσύ", "Εσ", "Εσς"}));
}

TEST(TextField, ATwelveLetterNameTakesNoThirteenth)
{
    NameField ui;
    ui.panel.Tap(ui.field);
    // Thirteen characters sent one by one, so the d arrives at a full field.
    for (char c : std::string("Albanian card"))
        ui.panel.TextInput(std::string(1, c));
    EXPECT_EQ(ui.field.Value(), "Albanian car");
    EXPECT_EQ(CodePointCount(ui.field.Value()), 12u);
}

TEST(TextField, TakesTextOnlyWhileFocusedAndEditsAtTheCaret)
{
    NameField ui;
    ui.panel.TextInput("lost");
    EXPECT_EQ(ui.field.Value(), "");
    EXPECT_FALSE(ui.panel.WantsTextInput());
    ui.panel.Tap(ui.field);
    EXPECT_TRUE(ui.field.HasFocus());
    EXPECT_TRUE(ui.panel.WantsTextInput());
    ui.panel.TextInput("Ana\n");
    EXPECT_EQ(ui.field.Value(), "Ana"); // one line: the line feed is no text
    ui.panel.Key(EditKey::Home);
    ui.panel.Key(EditKey::Right);
    ui.panel.TextInput("rb");
    // The caret is at 3 in "Arbna"; Delete takes the n after it and leaves the caret in place.
    ui.panel.Key(EditKey::Delete);
    EXPECT_EQ(ui.field.Value(), "Arba");
    EXPECT_EQ(ui.field.Caret(), 3u);
    // A press elsewhere takes the focus away.
    ui.panel.PointerDown(300, 400);
    ui.panel.PointerUp(300, 400);
    EXPECT_FALSE(ui.field.HasFocus());
    ui.panel.TextInput("n");
    EXPECT_EQ(ui.field.Value(), "Arba");
}

TEST(TextField, ValueSetWithoutNotifyingIsCutToLength)
{
    NameField ui;
    ui.field.SetValueWithoutNotify("  Dritan Arbeni  ");
    // Leading spaces are kept and count: 2 + 6 + 1 + 3 = 12.
    EXPECT_EQ(ui.field.Value(), "  Dritan Arb");
    EXPECT_TRUE(ui.changes.empty());
    ui.field.SetValue("Dritan");
    ui.field.SetValue("Dritan"); // unchanged: no second notice
    EXPECT_EQ(ui.changes, (std::vector<std::string>{"Dritan"}));
}

TEST(TextField, RemovedWhileFocusedLeavesNothingFocused)
{
    NameField ui;
    ui.panel.Tap(ui.field);
    ui.panel.Root().Remove(ui.field);
    EXPECT_EQ(ui.panel.Focused(), nullptr);
    ui.panel.TextInput("x"); // goes nowhere, and does not crash
    EXPECT_FALSE(ui.panel.WantsTextInput());
}
