/*
 * Builds the element trees that screens are made of: simple makers give one styled element,
 * modifiers change a style in place, and the widgets and cards are put together from both. A maker
 * returns a unique_ptr, so the caller owns the tree until it adds it to a parent; PlaceCard
 * instead adds to the parent it is given and returns a reference. Orientation, safe insets,
 * points, the equipped card back and the language are read while building, so a finished element
 * keeps the values of that moment.
 */
#include "app/UI.h"

#include "app/App.h"
#include "art/Sfx.h"
#include "state/Lang.h"
#include "state/Store.h"

#include "ui/Text.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <stdexcept>

namespace app::UI {

namespace {

// Font sizes of the 2D cards: scaled in floating point, truncated, then raised to a floor.
float Sized(float scaled, int floor)
{
    // For a rank of size 18 and a floor of 8, a scale of 0.65 gives 11.7 and so 11, while 0.3
    // gives 5.4, truncated to 5 and raised to 8.
    return static_cast<float>(std::max(floor, static_cast<int>(scaled)));
}

// Bar heights follow the orientation.
float BarHeight()
{
    return App::Landscape() ? 38.0f : 44.0f;
}

// Adds one corner index, the rank above the suit. The flipped one is anchored to the bottom right
// and turned by 180 degrees, so it reads upright when the card is upside down.
void AddIndex(ui::Element& card, std::string_view rank, std::string_view suit, Color ink, float f,
              bool flip)
{
    auto index = std::make_unique<ui::Element>("index");
    ui::Style& s = index->Style();
    s.Position = ui::PositionMode::Absolute;
    s.AlignItems = ui::Align::Center;
    index->SetHitTestable(false);
    if (flip) {
        s.Right = f * 4;
        s.Bottom = f * 2;
        s.Rotate = 180;
    } else {
        s.Left = f * 4;
        s.Top = f * 2;
    }
    index->Add(Text(rank, Sized(f * 18, 8), ink, Weight::Bold));
    // Jokers pass an empty suit, which leaves the rank letter alone in the corner.
    if (!suit.empty())
        index->Add(Text(suit, Sized(f * 13, 7), ink, Weight::Bold));
    card.Add(std::move(index));
}

} // namespace

// ---- element makers ----

ElementPtr Row()
{
    auto e = std::make_unique<ui::Element>();
    e->Style().Direction = ui::FlexDirection::Row;
    e->Style().AlignItems = ui::Align::Center;
    return e;
}

ElementPtr Col()
{
    auto e = std::make_unique<ui::Element>();
    e->Style().Direction = ui::FlexDirection::Column;
    e->Style().AlignItems = ui::Align::Center;
    return e;
}

ElementPtr Box(float w, float h, Color bg, float radius)
{
    auto e = std::make_unique<ui::Element>();
    ui::Style& s = e->Style();
    // Zero is a real size here; only a negative value leaves the dimension unset.
    if (w >= 0)
        s.Width = w;
    if (h >= 0)
        s.Height = h;
    s.Background = bg;
    s.Shrink = 0;
    Radius(*e, radius);
    return e;
}

std::unique_ptr<ui::Label> Text(std::string_view t, float size, Color c, Weight weight)
{
    auto label = std::make_unique<ui::Label>(std::string(t));
    ui::Style& s = label->Style();
    s.FontSize = size;
    s.TextColor = c;
    s.Bold = weight == Weight::Bold;
    s.TextAlign = ui::TextAnchor::MiddleCenter;
    s.SetMargin(0.0f);
    s.SetPadding(0.0f);
    s.WhiteSpace = ui::WhiteSpaceMode::NoWrap;
    s.Shrink = 0;
    label->SetHitTestable(false);
    return label;
}

// ---- modifiers ----

void Radius(ui::Element& e, float r)
{
    e.Style().SetRadius(r);
}
void Border(ui::Element& e, float w, Color c)
{
    e.Style().SetBorder(w, c);
}

void Pad(ui::Element& e, float top, float right, float bottom, float left)
{
    e.Style().Padding = {top, right, bottom, left};
}

void Abs(ui::Element& e, float left, float top)
{
    ui::Style& s = e.Style();
    s.Position = ui::PositionMode::Absolute;
    s.Left = left;
    s.Top = top;
}

void Fill(ui::Element& e)
{
    ui::Style& s = e.Style();
    s.Position = ui::PositionMode::Absolute;
    // With all four insets at zero and no size set, the element stretches over its parent and
    // takes no room among its siblings.
    s.Left = s.Top = s.Right = s.Bottom = 0.0f;
}

void Center(ui::Element& e)
{
    e.Style().AlignItems = ui::Align::Center;
    e.Style().JustifyContent = ui::Justify::Center;
}

void Rot(ui::Element& e, float deg)
{
    e.Style().Rotate = deg;
}

// ---- composite widgets ----

ElementPtr Btn(std::string_view text, float h, ButtonKind kind, Action click)
{
    // These are the values of the plain look; the other kinds override only what differs, so an
    // outline button keeps the shaded background and the faint gloss.
    Color bg = Shade, fg = Cream;
    std::optional<Color> edge = White(0.35f);
    float gloss = 0.06f;
    if (kind == ButtonKind::Primary) {
        bg = Gold;
        fg = Felt;
        edge.reset();
        gloss = 0.22f;
    } else if (kind == ButtonKind::Outline) {
        fg = GoldLight;
        edge = Gold;
    }
    ElementPtr body = Box(-1, h, bg, 16);
    body->SetName("button");
    Center(*body);
    if (edge)
        Border(*body, 1.5f, *edge);
    // The gloss is a box of its own; the body clips it so its corners follow the button's.
    body->Style().Overflow = ui::OverflowMode::Hidden;
    // The gloss covers the top 45 %, 22.5 units of a 50-unit button. It is absolute so that it
    // does not push the centred label aside, and it is added before the label so that the text
    // lies over it.
    ElementPtr shine = Box(-1, h * 0.45f, White(gloss), 16);
    shine->Style().Position = ui::PositionMode::Absolute;
    shine->Style().Left = shine->Style().Right = shine->Style().Top = 0.0f;
    shine->SetHitTestable(false);
    body->Add(std::move(shine));
    body->Add(Text(text, 17, fg, Weight::Bold));
    if (click)
        body->OnClick(std::move(click));
    return body;
}

ElementPtr Chip(std::string_view text, bool active, Action click, float h)
{
    // A radius of half the height rounds the ends fully. The active chip is told apart by its gold
    // fill and dark text, the inactive one by its outline.
    ElementPtr body = Box(-1, h, active ? Gold : Transparent, h / 2);
    body->SetName("chip");
    Center(*body);
    if (!active)
        Border(*body, 1, White(0.35f));
    ui::Style& s = body->Style();
    s.Padding.Left = 14.0f;
    s.Padding.Right = 14.0f;
    s.Margin.Right = 8.0f;
    body->Add(Text(text, 13, active ? Felt : Cream, Weight::Bold));
    // The test must come before the wrapping: Tapping returns a callable that is never empty, so
    // wrapping an empty action would attach a handler that throws std::bad_function_call on a
    // click.
    if (click)
        body->OnClick(Tapping(std::move(click)));
    return body;
}

ElementPtr BackBar(std::string_view title, Action back, ElementPtr right)
{
    const float d = BarHeight();
    ElementPtr bar = Row();
    bar->SetName("backbar");
    bar->Style().AlignSelf = ui::Align::Stretch;
    bar->Style().JustifyContent = ui::Justify::SpaceBetween;

    ElementPtr button = Box(d, d, Shade, d / 2);
    button->SetName("back");
    Center(*button);
    Border(*button, 1, White(0.3f));
    button->Add(Text("<", 22, Cream, Weight::Bold));
    if (back)
        button->OnClick(Tapping(std::move(back)));
    bar->Add(std::move(button));
    bar->Add(Text(title, App::Landscape() ? 22.0f : 24.0f, GoldLight, Weight::Bold));
    if (right) {
        bar->Add(std::move(right));
    } else {
        // As wide as the back button, so that the equal gaps of SpaceBetween put the title in the
        // middle. An element passed as `right` keeps the title centred only if it has that same
        // width.
        auto spacer = std::make_unique<ui::Element>("spacer");
        spacer->Style().Width = d;
        bar->Add(std::move(spacer));
    }
    return bar;
}

ElementPtr PointsPill(Action click)
{
    const float d = BarHeight();
    ElementPtr pill = Row();
    pill->SetName("points");
    ui::Style& s = pill->Style();
    s.Height = d;
    s.Background = Shade;
    Radius(*pill, d / 2);
    Border(*pill, 1, Gold);
    s.Padding.Left = 14.0f;
    s.Padding.Right = 5.0f;
    // The balance is copied into the label as text, so a later change of points shows only once
    // the pill is built again. This call also needs an existing App.
    pill->Add(Text(GroupDigits(App::I().Points()), 15, GoldLight, Weight::Bold));
    // Leaves 6 units above and below the disc: a 44-unit pill holds a 32-unit disc, a 38-unit one
    // holds 26.
    const float disc = d - 12;
    ElementPtr plus = Box(disc, disc, Gold, disc / 2);
    Center(*plus);
    plus->Style().Margin.Left = 8.0f;
    plus->Add(Text("+", 20, Felt, Weight::Bold));
    pill->Add(std::move(plus));
    if (click)
        pill->OnClick(Tapping(std::move(click)));
    return pill;
}

ElementPtr Section(std::string_view title, ElementPtr content)
{
    auto section = std::make_unique<ui::Element>("section");
    section->Style().AlignSelf = ui::Align::Stretch;
    section->Style().Margin.Top = App::Landscape() ? 8.0f : 18.0f;
    auto label = Text(title, 12, Muted, Weight::Bold);
    label->Style().TextAlign = ui::TextAnchor::MiddleLeft;
    label->Style().Margin.Bottom = 6.0f;
    section->Add(std::move(label));
    section->Add(std::move(content));
    return section;
}

ElementPtr Page(Color bg, float side)
{
    auto page = std::make_unique<ui::Element>("page");
    Fill(*page);
    ui::Style& s = page->Style();
    s.Background = bg;
    // The insets are read once, here; after a turn of the device the page has to be built anew to
    // stay clear of them.
    s.Padding = {App::SafeTop(), side, App::SafeBottom(), side};
    return page;
}

// ---- cards ----

ElementPtr CardEl(game::Card c, float w, float h)
{
    // One unit of the 62-wide reference card. Everything drawn on the face scales with the width
    // alone; the height only sizes the body. At a width of 31 the unit is 0.5, so the rank gets
    // size 9 and the suit 6.5, truncated to 6 and raised to its floor of 7.
    const float u = w / 62;
    ElementPtr body = Box(w, h, Cream, std::max(5.0f, w * 0.13f));
    body->SetName("card-" + std::to_string(c.Id()));
    Border(*body, 1, Black(0.28f));
    // The thicker, darker bottom edge comes after Border, which would otherwise overwrite it.
    body->Style().BorderWidth.Bottom = std::max(2.0f, u * 2.5f);
    body->Style().BorderColor.Bottom = Color::Bytes(200, 190, 165);

    const Color ink = c.IsRed() ? Red : Ink;
    AddIndex(*body, c.IsJoker() ? "J" : c.RankLabel(), c.IsJoker() ? "" : c.SuitGlyph(), ink, u,
             false);
    AddIndex(*body, c.IsJoker() ? "J" : c.RankLabel(), c.IsJoker() ? "" : c.SuitGlyph(), ink, u,
             true);

    // A layer over the whole card, centred independently of the corner indices and transparent to
    // clicks, so that they reach the card itself.
    auto centre = std::make_unique<ui::Element>("centre");
    Fill(*centre);
    Center(*centre);
    centre->Style().Direction = ui::FlexDirection::Column;
    centre->SetHitTestable(false);
    if (c.IsJoker()) {
        const float side = w * 0.34f;
        ElementPtr diamond =
            Box(side, side, c == game::Card::JokerColor ? Gold : Color::Bytes(70, 70, 70), u * 3);
        Rot(*diamond, 45);
        diamond->SetHitTestable(false);
        centre->Add(std::move(diamond));
        auto word = Text("JOKER", Sized(u * 9, 7), ink, Weight::Bold);
        // Turned by 45 degrees, the square's corners reach past its sides by about 0.07 of the
        // card's width, 4.4 units at 62; the gap of 8 keeps the word clear of the lower one.
        word->Style().Margin.Top = u * 8;
        centre->Add(std::move(word));
    } else if (c.Rank() >= 11 && c.Rank() <= 13) {
        // Half the side as radius makes the box a circle. On a 62-wide card it is about 32 across,
        // around a letter of size 19.
        ElementPtr ring = Box(w * 0.52f, w * 0.52f, WithAlpha(ink, 0.1f), w * 0.26f);
        Border(*ring, std::max(1.0f, u * 1.5f), WithAlpha(ink, 0.7f));
        Center(*ring);
        ring->SetHitTestable(false);
        ring->Add(Text(c.RankLabel(), Sized(w * 0.32f, 9), ink, Weight::Bold));
        centre->Add(std::move(ring));
    } else {
        // The remaining ranks show one large suit glyph rather than a pattern of pips; the number
        // is read from the corners.
        centre->Add(Text(c.SuitGlyph(), Sized(w * 0.55f, 10), ink, Weight::Bold));
    }
    body->Add(std::move(centre));
    return body;
}

ElementPtr CardBack(float w, float h)
{
    // Looked up on each call, so backs already built keep their colours when another one is
    // equipped.
    const state::Item* back = state::Store::Equipped(state::Category::Cards);
    return CardBack(w, h, back->A, back->B);
}

ElementPtr CardBack(float w, float h, Color a, Color b)
{
    ElementPtr outer = Box(w, h, a, std::max(3.0f, w * 0.12f));
    outer->SetName("cardback");
    Border(*outer, std::max(1.0f, w * 0.05f), Gold);
    Center(*outer);
    ElementPtr inner = Box(w * 0.62f, h * 0.7f, b, std::max(2.0f, w * 0.06f));
    Border(*inner, 1, WithAlpha(Gold, 0.6f));
    Center(*inner);
    ElementPtr diamond = Box(w * 0.24f, w * 0.24f, Gold, 1);
    Rot(*diamond, 45);
    inner->Add(std::move(diamond));
    outer->Add(std::move(inner));
    return outer;
}

ui::Element& PlaceCard(ui::Element& parent, game::Card c, float w, float h, float x, float y,
                       float rot, bool glow)
{
    // The shadow goes in first so that it lies under the face, with the same size, corner radius
    // and rotation. It is a sibling of the card, not its child: code that later moves or removes
    // the returned face must deal with the shadow separately.
    ElementPtr shadow = Box(w, h, Black(0.3f), std::max(5.0f, w * 0.13f));
    shadow->SetName("shadow");
    Abs(*shadow, x + 1.5f, y + 3);
    Rot(*shadow, rot);
    shadow->SetHitTestable(false);
    parent.Add(std::move(shadow));
    ElementPtr card = CardEl(c, w, h);
    Abs(*card, x, y);
    Rot(*card, rot);
    // Has to follow CardEl, whose own border, thick bottom edge included, is replaced here.
    if (glow)
        Border(*card, 3, GoldLight);
    return parent.Add(std::move(card));
}

Action Tapping(Action click)
{
    // The closure owns the action, which must not be empty since it is called unchecked.
    return [click = std::move(click)] {
        art::Sfx::Play(art::Snd::Tap);
        click();
    };
}

std::string Initial(std::string_view name)
{
    // Works on code points, not bytes, so that an accented first letter stays whole in UTF-8.
    const std::u32string points = ui::DecodeUtf8(name);
    if (points.empty())
        return {};
    // The C library's Unicode case mapping, through the UTF-8 locale every system has;
    // without it, only ASCII letters change.
    static const std::locale unicode = [] {
        try {
            return std::locale("C.UTF-8");
        } catch (const std::runtime_error&) {
            return std::locale::classic();
        }
    }();
    const auto& ctype = std::use_facet<std::ctype<wchar_t>>(unicode);
    // ctype maps one character to exactly one, so a letter whose capital form takes two characters
    // cannot expand here.
    const auto upper = static_cast<char32_t>(ctype.toupper(static_cast<wchar_t>(points.front())));
    return ui::EncodeUtf8(std::u32string_view(&upper, 1));
}

std::string GroupDigits(long long value)
{
    // The sign is set aside so that the grouping below counts digits only; it is put back at the
    // end, giving "-1,234,567" for -1234567 with commas.
    std::string digits = std::to_string(value < 0 ? -value : value);
    // Kept as a string because the no-break space takes more than one byte in UTF-8; being
    // non-breaking, it also holds the number together on one line.
    std::string_view separator = state::Lang::Tr("\u00A0", ",", ".");
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A separator goes in wherever a multiple of three digits remains: in 2450 that is at i =
        // 1, giving "2,450". The i > 0 test keeps 123456, with six digits left at the start, from
        // beginning with one.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += separator;
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

} // namespace app::UI
