/*
 * Checks how a panel turns a screen size into a scale, and how painting turns a laid-out tree into
 * draw commands in screen pixels. The paint tests build elements under the fixture's root, call
 * Step to lay them out, then call Paint and inspect the commands by position in the list. Layout
 * must come first, as the commands are derived from the boxes it leaves. Expected values are
 * worked out by hand in points and multiplied by the scale.
 */
#include "UiFixture.h"

#include "ui/ImageElement.h"
#include "ui/Label.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include <variant>

using namespace ui;

// Match 0 takes the width ratio, 1 the height ratio, and values between mix their logarithms. In
// the last case the ratios are 780 / 390 = 2 and 844 / 844 = 1, so halfway gives the square root
// of 2, not 1.5.
TEST(Panel, ScaleHoldsTheMatchedDimensionOfTheReference)
{
    struct Case {
        int W, H;
        glm::vec2 Reference;
        float Match, Scale;
    } cases[] = {
        {1080, 2400, {390, 844}, 0, 1080 / 390.0f},    // narrow phone: the width is held
        {1600, 2000, {390, 844}, 1, 2000 / 844.0f},    // tablet: the height is held
        {2000, 1600, {844, 390}, 1, 1600 / 390.0f},    // the tablet turned
        {780, 844, {390, 844}, 0.5f, std::sqrt(2.0f)}, // halfway blends in log space
    };
    for (const Case& c : cases) {
        uitest::UiFixture ui;
        ui.panel.SetScreenSize(c.W, c.H);
        ui.panel.SetReference(c.Reference, c.Match);
        EXPECT_NEAR(ui.panel.Scale(), c.Scale, 1e-4) << c.W << "x" << c.H;
        // The panel's size is in points: the 1600-pixel tablet with its height held is about 675
        // points wide, not 390.
        EXPECT_NEAR(ui.panel.Size().x, c.W / c.Scale, 1e-2);
    }
}

TEST(Paint, EmitsBoxesTextAndClipsInScreenPixels)
{
    uitest::UiFixture ui;
    ui.panel.SetScreenSize(780, 1688); // 2 pixels per point
    Element& button = ui.panel.Root().New<Element>("button");
    Style& b = button.Style();
    b.Position = PositionMode::Absolute;
    b.Left = 10, b.Top = 20, b.Width = 100, b.Height = 40;
    b.Background = base::Color::Bytes(227, 182, 92);
    b.SetRadius(30); // more than half the height: reduced to 20
    b.SetBorder(1.5f, base::Color{1, 1, 1, 0.35f});
    b.Opacity = 0.5f;
    b.Overflow = OverflowMode::Hidden;
    Element& gloss = button.New<Element>("gloss");
    gloss.Style().Position = PositionMode::Absolute;
    gloss.Style().Left = 0, gloss.Style().Right = 0, gloss.Style().Top = 0,
    gloss.Style().Height = 18;
    gloss.Style().Background = base::Color{1, 1, 1, 0.22f};
    gloss.Style().Opacity = 0.5f;
    Label& text = button.New<Label>("Play");
    text.Style().FontSize = 17;
    text.Style().Bold = true;
    text.Style().LetterSpacing = 2;
    text.Style().TextAlign = TextAnchor::MiddleCenter;
    // The gloss is absolute and takes no room, so growing gives the label the full height inside
    // the border, where its text is then centred.
    text.Style().Grow = 1;
    Element& hidden = ui.panel.Root().New<Element>("hidden");
    // An element of zero opacity emits nothing, nor does its label, which is why only three
    // commands are expected: body, gloss and text.
    hidden.Style().Opacity = 0;
    hidden.New<Label>("never drawn");
    ui.panel.Step();

    DrawList list = ui.panel.Paint();
    EXPECT_EQ(list.ScreenWidth, 780);
    ASSERT_EQ(list.Commands.size(), 3u);
    const auto& body = std::get<BoxCommand>(list.Commands[0]);
    EXPECT_EQ(body.Size, glm::vec2(200, 80));
    EXPECT_EQ(glm::vec2(body.Transform * glm::vec3(0, 0, 1)), glm::vec2(20, 40));
    EXPECT_FLOAT_EQ(body.Radii.TopLeft, 40);
    EXPECT_FLOAT_EQ(body.Border.Left, 3);
    EXPECT_FLOAT_EQ(body.Opacity, 0.5f);
    // The button's clip applies to its children, not to its own box, so its border is not cut; the
    // children refer to clip 0.
    EXPECT_EQ(body.Clip, -1);

    const auto& glossBox = std::get<BoxCommand>(list.Commands[1]);
    EXPECT_FLOAT_EQ(glossBox.Opacity, 0.25f); // multiplied down the tree
    EXPECT_EQ(glossBox.Clip, 0);
    ASSERT_EQ(list.Clips.size(), 1u);
    // The 1.5-point border comes off each side: 97 x 37 points, or 194 x 74 pixels. The radius
    // shrinks by it too, from 20 to 18.5 points, or 37 pixels.
    EXPECT_EQ(list.Clips[0].Size, glm::vec2(194, 74)); // inside the border
    EXPECT_FLOAT_EQ(list.Clips[0].Radii.TopLeft, 37);

    const auto& run = std::get<TextCommand>(list.Commands[2]);
    ASSERT_EQ(run.Glyphs.size(), 4u);
    EXPECT_FLOAT_EQ(run.PixelSize, 34);
    EXPECT_EQ(run.Face, FontFace::Bold);
    const Font& f = uitest::TestFont();
    // Measured in points with the label's own face, size and spacing, so the test follows the
    // font's real metrics.
    float width = LayOutText(f, {FontFace::Bold, 17, 2}, U"Play", std::nullopt).Width;
    // Centred in the 97-point content box, the pens step by advance, kerning and spacing.
    EXPECT_NEAR(run.Glyphs[0].Pen.x, (97 - width) / 2 * 2, 1e-3);
    float step =
        f.Advance(FontFace::Bold, U'P', 17) + f.Kerning(FontFace::Bold, U'P', U'l', 17) + 2;
    EXPECT_NEAR(run.Glyphs[1].Pen.x - run.Glyphs[0].Pen.x, step * 2, 1e-3);
    float ascent = f.Metrics(FontFace::Bold, 17).Ascent,
          line = f.Metrics(FontFace::Bold, 17).LineHeight;
    // Pens sit on the baseline: half the spare height, then the ascent. They are relative to the
    // label's box, so the button's position and border do not enter.
    EXPECT_NEAR(run.Glyphs[0].Pen.y, ((37 - line) / 2 + ascent) * 2, 1e-3);
}

TEST(Paint, RotationTurnsAboutTheCentre)
{
    uitest::UiFixture ui;
    Element& card = ui.panel.Root().New<Element>("card");
    card.Style().Position = PositionMode::Absolute;
    card.Style().Left = 100, card.Style().Top = 100, card.Style().Width = 60,
    card.Style().Height = 90;
    card.Style().Background = base::Color{1, 1, 1, 1};
    card.Style().Rotate = 180;
    ui.panel.Step();
    DrawList list = ui.panel.Paint();
    // The transform takes points of the box's own space to the screen. The centre (30, 45) stays
    // at (130, 145), while the top left corner swings from (100, 100) to (160, 190).
    const auto& box = std::get<BoxCommand>(list.Commands.at(0));
    glm::vec2 topLeft = glm::vec2(box.Transform * glm::vec3(0, 0, 1));
    glm::vec2 centre = glm::vec2(box.Transform * glm::vec3(30, 45, 1));
    EXPECT_NEAR(topLeft.x, 160, 1e-3);
    EXPECT_NEAR(topLeft.y, 190, 1e-3);
    EXPECT_NEAR(centre.x, 130, 1e-3);
    EXPECT_NEAR(centre.y, 145, 1e-3);
}

TEST(Paint, ImageIsScaledToFitKeepingItsShape)
{
    uitest::UiFixture ui;
    ui.panel.SetScreenSize(780, 1688); // 2 pixels per point
    // Four bytes per pixel, so 80,000 in all.
    auto logo =
        std::make_shared<const Image>(200, 100, std::vector<std::uint8_t>(200 * 100 * 4, 255));
    ImageElement& mark = ui.panel.Root().New<ImageElement>(logo, "mark");
    mark.Style().Width = 120;
    mark.Style().Height = 80;
    mark.Style().AlignSelf = Align::Center;
    mark.Style().Opacity = 0.9f;
    ImageElement& natural = ui.panel.Root().New<ImageElement>(logo, "natural");
    // Without this the image would be stretched across the panel instead of keeping its natural
    // width.
    natural.Style().AlignSelf = Align::FlexStart;
    ui.panel.Step();

    EXPECT_EQ(uitest::Box(natural), "natural [0,80 200x100]"); // no size of its own: the image's
    auto near = [](glm::vec2 a, glm::vec2 b) { return glm::length(a - b) < 1e-3f; };
    // The 200 x 100 image fits 120 x 80 at the smaller factor, 0.6, giving 120 x 60; the 20 points
    // left over are split above and below.
    Rect fit = mark.FittedRect();
    EXPECT_TRUE(near({fit.X, fit.Y}, {0, 10}) && near({fit.W, fit.H}, {120, 60}));
    DrawList list = ui.panel.Paint();
    const auto& cmd = std::get<ImageCommand>(list.Commands.at(0));
    EXPECT_EQ(cmd.Source, logo);
    EXPECT_TRUE(near(cmd.Origin, {0, 20}));
    EXPECT_TRUE(near(cmd.Size, {240, 120}));
    // Centred across 390 points, the element starts at 135, or 270 pixels. The fitting offset is
    // in Origin, not in the transform.
    EXPECT_EQ(glm::vec2(cmd.Transform * glm::vec3(0, 0, 1)), glm::vec2(270, 0));
    EXPECT_FLOAT_EQ(cmd.Opacity, 0.9f);

    // Four pixels need 16 bytes, so 15 are refused.
    EXPECT_THROW(Image(2, 2, std::vector<std::uint8_t>(15)), std::invalid_argument);
    EXPECT_NE(Image(1, 1, {0, 0, 0, 0}).Serial(), logo->Serial());
}
