/*
 * Fills a panel with a fixed tree of styled elements and builds it anew when the screen turns
 * between wide and tall. The constructor gives the panel its screen size and then calls
 * DeviceChanged, which picks the reference size and calls Build; the host calls DeviceChanged
 * again after a resize. Build empties the root and adds each block from top to bottom, with small
 * helpers for labels, rows and cards that style what they add. The click count is kept in the Demo
 * itself, outside the tree.
 */
#include "host/Demo.h"

#include "base/Device.h"
#include "ui/ImageElement.h"
#include "ui/Label.h"
#include "ui/TextField.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace host {

namespace {

constexpr base::Color FeltDark = base::Color::Bytes(10, 42, 30);
constexpr base::Color Felt = base::Color::Bytes(22, 74, 52);
constexpr base::Color Cream = base::Color::Bytes(246, 239, 223);
constexpr base::Color Gold = base::Color::Bytes(242, 210, 140);
constexpr base::Color CardRed = base::Color::Bytes(196, 30, 45);
constexpr base::Color Ink = base::Color::Bytes(24, 24, 28);

// Returns the new label so that the caller can go on styling it, as the title does with its letter
// spacing. NoWrap and a Shrink of 0 together keep the text on one line at full width when its
// parent is short of room.
ui::Label& AddLabel(ui::Element& parent, std::string text, float size, base::Color color,
                    bool bold = false)
{
    ui::Label& label = parent.New<ui::Label>(std::move(text));
    ui::Style& s = label.Style();
    s.FontSize = size;
    s.TextColor = color;
    s.Bold = bold;
    s.WhiteSpace = ui::WhiteSpaceMode::NoWrap;
    s.Shrink = 0;
    // A press on the text must reach the element behind it, or the button would miss clicks that
    // land on its own caption.
    label.SetHitTestable(false);
    return label;
}

// The gap is the space above the row, not between its children, which bring side margins of their
// own where they need them.
ui::Element& AddRow(ui::Element& parent, float gap)
{
    ui::Element& row = parent.New<ui::Element>();
    row.Style().Direction = ui::FlexDirection::Row;
    row.Style().JustifyContent = ui::Justify::Center;
    row.Style().AlignItems = ui::Align::Center;
    row.Style().Margin.Top = gap;
    row.Style().Shrink = 0;
    return row;
}

// A playing card: white face, thin grey border and the thick darker bottom edge.
void AddCard(ui::Element& row, const std::string& face, base::Color color, float rotate, float lift)
{
    ui::Element& card = row.New<ui::Element>("card " + face);
    ui::Style& s = card.Style();
    s.Width = 64;
    s.Height = 92;
    s.Margin.Left = s.Margin.Right = 6;
    s.Background = {1, 1, 1, 1};
    s.SetRadius(8);
    // Sides run top, right, bottom, left, so the 5 thickens the bottom edge alone; the colours
    // below follow the same order.
    s.BorderWidth = {1, 1, 5, 1};
    s.BorderColor = {base::Color::Bytes(200, 200, 200), base::Color::Bytes(200, 200, 200),
                     base::Color::Bytes(150, 150, 150), base::Color::Bytes(200, 200, 200)};
    s.Rotate = rotate;
    s.Translate = {0, lift};
    s.Padding.Left = 6;
    s.Padding.Top = 4;
    s.AlignItems = ui::Align::FlexStart;
    AddLabel(card, face, 20, color, true);
}

// A disc of light with a soft edge on a transparent ground, drawn by code.
std::shared_ptr<const ui::Image> Medallion()
{
    const int n = 96;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(n) * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Measured from the pixel's centre, so the disc is symmetric: x = 0 gives -47.5 and x
            // = 95 gives 47.5.
            float dx = x + 0.5f - n / 2.0f, dy = y + 0.5f - n / 2.0f;
            // Scaled so that 0 is the middle and 1 the circle touching the image's sides; the
            // corners lie beyond 1.
            float d = std::sqrt(dx * dx + dy * dy) / (n / 2.0f);
            // Full until d = 11/12, then down to nothing at d = 1, a fade over the outer 4 of 48
            // pixels.
            float alpha = std::clamp((1 - d) * 12, 0.0f, 1.0f);
            // A band around d = 0.7, from 0.64 to 0.76 or nearly 6 pixels wide, whose two edges
            // each fade over one pixel.
            float ring = std::clamp((0.06f - std::abs(d - 0.7f)) * n / 2, 0.0f, 1.0f);
            std::uint8_t* p = px.data() + (static_cast<std::size_t>(y) * n + x) * 4;
            // The ground is the bytes of Gold, darkened where the ring is. At d = 0.7 the result
            // is 122, 165, 40, and no channel can fall below zero, so the casts don't wrap.
            p[0] = static_cast<std::uint8_t>(242 - 120 * ring);
            p[1] = static_cast<std::uint8_t>(210 - 150 * ring * (1 - d));
            p[2] = static_cast<std::uint8_t>(140 - 100 * ring);
            p[3] = static_cast<std::uint8_t>(alpha * 255);
        }
    return std::make_shared<const ui::Image>(n, n, std::move(px));
}

} // namespace

Demo::Demo(const ui::Font& font, const base::Clock& clock) : panel(font, clock)
{
    // The size must be set before DeviceChanged runs, since that reads the orientation from the
    // panel.
    panel.SetScreenSize(base::Device().ScreenWidth, base::Device().ScreenHeight);
    DeviceChanged();
}

// Portrait holds the width at 390 units, landscape the height at 390, as the app will.
void Demo::DeviceChanged()
{
    bool turned = panel.ScreenWidth() > panel.ScreenHeight();
    // The root is empty on the first call, which forces a build even when the orientation matches
    // the initial value of landscape. A resize that keeps the orientation leaves the tree alone,
    // and with it the text typed into the field. A square screen counts as portrait.
    if (turned != landscape || panel.Root().ChildCount() == 0) {
        landscape = turned;
        panel.SetReference(landscape ? glm::vec2(844, 390) : glm::vec2(390, 844),
                           landscape ? 1.0f : 0.0f);
        Build();
    }
}

void Demo::Build()
{
    ui::Element& root = panel.Root();
    // Without this a turn of the device would add a second tree after the first. References to the
    // old elements must not be used past this point.
    root.Clear();
    ui::Style& rs = root.Style();
    rs.Background = FeltDark;
    // Landscape is only 390 units high, too low for all the blocks in one column, so there they
    // run side by side and wrap onto further lines.
    rs.Direction = landscape ? ui::FlexDirection::Row : ui::FlexDirection::Column;
    rs.Wrap = landscape ? ui::FlexWrap::Wrap : ui::FlexWrap::NoWrap;
    rs.AlignItems = ui::Align::Center;
    rs.JustifyContent = ui::Justify::Center;
    rs.SetPadding(12);

    // Title and the two scripts with their special letters.
    ui::Element& head = root.New<ui::Element>();
    head.Style().AlignItems = ui::Align::Center;
    head.Style().Shrink = 0;
    ui::Label& title = AddLabel(head, "TAVREL", 44, Gold, true);
    title.Style().LetterSpacing = 6;
    AddLabel(head, "Loja shqiptare me letra", 15, Cream).Style().Margin.Top = 2;
    AddLabel(head, "Το αλβανικό παιχνίδι με κάρτες", 15, Cream);
    AddLabel(head, "ë ç ♠ ♥ ♦ ♣ ★ « » … — · €", 17, Cream).Style().Margin.Top = 6;

    // A fan of cards, the outer two turned.
    ui::Element& cards = AddRow(root, 22);
    AddCard(cards, "3♠", Ink, -12, 8);
    AddCard(cards, "K♥", CardRed, 0, 0);
    AddCard(cards, "A♦", CardRed, 12, 8);

    // A rounded panel that clips a turned strip running past its edges.
    ui::Element& window = root.New<ui::Element>("clip");
    ui::Style& ws = window.Style();
    ws.Width = 300;
    ws.Height = 64;
    ws.Margin.Top = 22;
    ws.Background = Felt;
    ws.SetRadius(20);
    ws.SetBorder(2, Gold);
    ws.Overflow = ui::OverflowMode::Hidden;
    ws.AlignItems = ui::Align::Center;
    ws.JustifyContent = ui::Justify::Center;
    ws.Shrink = 0;
    ui::Element& strip = window.New<ui::Element>();
    strip.Style().Width = 380;
    strip.Style().Height = 26;
    // Keeps the strip at 380 units inside a window of 300, so that about 40 run past each side for
    // the window to cut off.
    strip.Style().Shrink = 0;
    strip.Style().Background = base::Color::Bytes(196, 30, 45, 220);
    strip.Style().Rotate = -8;
    strip.Style().AlignItems = ui::Align::Center;
    strip.Style().JustifyContent = ui::Justify::Center;
    AddLabel(strip, "overflow hidden · rotate · ♠♥♦♣", 14, Cream, true);

    // Opacity steps, each child inheriting its parent's.
    ui::Element& steps = AddRow(root, 18);
    // These four values are exact in binary, so the cast below gives 100, 75, 50 and 25; another
    // value could be cut to one less.
    for (float opacity : {1.0f, 0.75f, 0.5f, 0.25f}) {
        ui::Element& chip = steps.New<ui::Element>();
        chip.Style().Width = 56;
        chip.Style().Height = 30;
        chip.Style().Margin.Left = chip.Style().Margin.Right = 4;
        chip.Style().Background = Cream;
        chip.Style().SetRadius(15);
        chip.Style().Opacity = opacity;
        chip.Style().AlignItems = ui::Align::Center;
        chip.Style().JustifyContent = ui::Justify::Center;
        AddLabel(chip, std::to_string(static_cast<int>(opacity * 100)) + "%", 12, Ink, true);
    }

    // An image, then a button that counts its clicks, then a text field.
    ui::Element& lower = AddRow(root, 18);
    ui::ImageElement& picture = lower.New<ui::ImageElement>(Medallion(), "image");
    picture.Style().Width = 72;
    picture.Style().Height = 72;
    picture.Style().Margin.Right = 14;
    ui::Element& button = lower.New<ui::Element>("button");
    ui::Style& bs = button.Style();
    bs.Width = 170;
    bs.Height = 56;
    bs.Background = Gold;
    bs.Radius = {16, 16, 16, 16};
    bs.BorderWidth = {0, 0, 4, 0};
    bs.BorderColor.Bottom = base::Color::Bytes(176, 140, 70);
    bs.AlignItems = ui::Align::Center;
    bs.JustifyContent = ui::Justify::Center;
    AddLabel(button, "Shtyp · Πάτα", 17, Ink, true);
    ui::Label& count = AddLabel(button, "0", 12, Ink);
    // The handler holds a reference to the label, which is sound as long as both stay under the
    // same button. Code that removes the label alone must replace the handler too.
    button.OnClick([this, &count] { count.SetText(std::to_string(++clicks)); });

    ui::TextField& field = root.New<ui::TextField>("name");
    ui::Style& fs = field.Style();
    fs.Width = 260;
    fs.Height = 40;
    fs.Margin.Top = 18;
    fs.Background = base::Color::Bytes(255, 255, 255, 30);
    fs.SetBorder(1, base::Color::Bytes(246, 239, 223, 120));
    fs.SetRadius(10);
    fs.Padding.Left = fs.Padding.Right = 12;
    fs.Shrink = 0;
    // The text is drawn by the field's input box, which has a style of its own.
    field.Input().Style().FontSize = 16;
    field.Input().Style().TextColor = Cream;
    field.SetMaxLength(12);
    field.SetValueWithoutNotify("Εσύ");

    AddLabel(root, "Esc: dil · έξοδος", 12, base::Color::Bytes(246, 239, 223, 150))
        .Style()
        .Margin.Top = 16;
}

} // namespace host
