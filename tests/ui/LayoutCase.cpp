// Reads the layout conformance cases: element trees written with CSS property names.
#include "LayoutCase.h"

#include <cmath>
#include <map>
#include <sstream>
#include <stdexcept>

namespace uitest {

using ui::Align;
using ui::Length;

namespace {

// A JSON number is a length in points; a string must be "auto" or a percentage. Text such as "12"
// or "12px" is refused, even though it holds digits.
Length ToLength(const nlohmann::json& v)
{
    if (v.is_number())
        return Length(v.get<float>());
    std::string s = v.get<std::string>();
    if (s == "auto")
        return Length::Auto();
    // The sign is cut off and the rest parsed, so "50%" becomes Pct(50), not Pct(0.5). The empty
    // check has to come first because back() on an empty string is undefined; an empty string
    // falls through to the throw.
    if (!s.empty() && s.back() == '%')
        return Length::Pct(std::stof(s.substr(0, s.size() - 1)));
    throw std::invalid_argument("not a length: " + s);
}

// Looks the string up in the caller's table; key serves only to name the property in the error.
// Callers that write the table as a braced list must spell out E, which cannot be deduced from
// one, while those passing AlignNames need not.
template <class E>
E ToEnum(const nlohmann::json& v, const std::map<std::string, E>& names, const std::string& key)
{
    auto it = names.find(v.get<std::string>());
    if (it == names.end())
        throw std::invalid_argument(key + ": unknown value " + v.dump());
    return it->second;
}

// Shared by align-items, align-self and align-content, so a name added here is accepted for all
// three.
const std::map<std::string, Align> AlignNames = {{"auto", Align::Auto},
                                                 {"flex-start", Align::FlexStart},
                                                 {"center", Align::Center},
                                                 {"flex-end", Align::FlexEnd},
                                                 {"stretch", Align::Stretch},
                                                 {"space-between", Align::SpaceBetween},
                                                 {"space-around", Align::SpaceAround}};

} // namespace

// Looks the key up among the lengths, then among the plain numbers, and last compares it with the
// keyword properties. Each key writes one field of its own, so the order in which a case lists its
// properties makes no difference.
void ApplyCss(ui::Style& s, const std::string& key, const nlohmann::json& v)
{
    // Both tables hold addresses inside s, so they are built anew for each call. Made static, they
    // would go on writing to the first style ever passed in.
    std::map<std::string, Length*> lengths = {{"left", &s.Left},
                                              {"top", &s.Top},
                                              {"right", &s.Right},
                                              {"bottom", &s.Bottom},
                                              {"width", &s.Width},
                                              {"height", &s.Height},
                                              {"min-width", &s.MinWidth},
                                              {"min-height", &s.MinHeight},
                                              {"max-width", &s.MaxWidth},
                                              {"max-height", &s.MaxHeight},
                                              {"flex-basis", &s.Basis},
                                              {"margin-top", &s.Margin.Top},
                                              {"margin-right", &s.Margin.Right},
                                              {"margin-bottom", &s.Margin.Bottom},
                                              {"margin-left", &s.Margin.Left},
                                              {"padding-top", &s.Padding.Top},
                                              {"padding-right", &s.Padding.Right},
                                              {"padding-bottom", &s.Padding.Bottom},
                                              {"padding-left", &s.Padding.Left}};
    // These fields are bare floats, so a percentage or "auto" for one of them fails in the JSON
    // library's conversion and never reaches ToLength.
    std::map<std::string, float*> numbers = {{"flex-grow", &s.Grow},
                                             {"flex-shrink", &s.Shrink},
                                             {"border-top-width", &s.BorderWidth.Top},
                                             {"border-right-width", &s.BorderWidth.Right},
                                             {"border-bottom-width", &s.BorderWidth.Bottom},
                                             {"border-left-width", &s.BorderWidth.Left}};
    if (auto it = lengths.find(key); it != lengths.end()) {
        *it->second = ToLength(v);
    } else if (auto n = numbers.find(key); n != numbers.end()) {
        *n->second = v.get<float>();
    } else if (key == "position") {
        s.Position = ToEnum<ui::PositionMode>(
            v, {{"relative", ui::PositionMode::Relative}, {"absolute", ui::PositionMode::Absolute}},
            key);
    } else if (key == "flex-direction") {
        s.Direction =
            ToEnum<ui::FlexDirection>(v,
                                      {{"row", ui::FlexDirection::Row},
                                       {"column", ui::FlexDirection::Column},
                                       {"row-reverse", ui::FlexDirection::RowReverse},
                                       {"column-reverse", ui::FlexDirection::ColumnReverse}},
                                      key);
    } else if (key == "flex-wrap") {
        s.Wrap = ToEnum<ui::FlexWrap>(
            v, {{"nowrap", ui::FlexWrap::NoWrap}, {"wrap", ui::FlexWrap::Wrap}}, key);
    } else if (key == "align-items") {
        s.AlignItems = ToEnum(v, AlignNames, key);
    } else if (key == "align-self") {
        s.AlignSelf = ToEnum(v, AlignNames, key);
    } else if (key == "align-content") {
        s.AlignContent = ToEnum(v, AlignNames, key);
    } else if (key == "justify-content") {
        s.JustifyContent = ToEnum<ui::Justify>(v,
                                               {{"flex-start", ui::Justify::FlexStart},
                                                {"center", ui::Justify::Center},
                                                {"flex-end", ui::Justify::FlexEnd},
                                                {"space-between", ui::Justify::SpaceBetween},
                                                {"space-around", ui::Justify::SpaceAround}},
                                               key);
    } else if (key == "display") {
        s.Display = ToEnum<ui::DisplayMode>(
            v, {{"flex", ui::DisplayMode::Flex}, {"none", ui::DisplayMode::None}}, key);
    } else {
        // Shorthands end up here too: "margin-top" is known but "margin" is not. Ignoring the key
        // instead would lay out a different tree from the one the case describes.
        throw std::invalid_argument("unknown style key " + key);
    }
}

std::unique_ptr<ui::Element> BuildTree(const nlohmann::json& node, const std::string& path)
{
    auto e = std::make_unique<ui::Element>(path);
    // at() throws when a key is absent, so a node needs both "style" and "children"; a leaf
    // carries an empty list.
    for (auto& [key, value] : node.at("style").items())
        ApplyCss(e->Style(), key, value);
    const auto& children = node.at("children");
    // The root's path is empty, so its children are plain "0", "1" and so on; joining with a slash
    // there would give "/0", which no expected path would match. Below that, child 2 of "0"
    // becomes "0/2".
    for (std::size_t i = 0; i < children.size(); ++i)
        e->Add(BuildTree(children[i],
                         path.empty() ? std::to_string(i) : path + "/" + std::to_string(i)));
    return e;
}

std::vector<Box> Boxes(const ui::Element& root)
{
    std::vector<Box> out;
    // A lambda cannot refer to itself by name, so it receives itself as self for the recursion.
    auto visit = [&](auto& self, const ui::Element& e) -> void {
        // Returning here leaves out the whole subtree, not just this element, so nothing below an
        // undisplayed element is listed.
        if (!e.IsLaidOut())
            return;
        ui::Rect r = e.LayoutRect();
        out.push_back({e.Name(), r.X, r.Y, r.W, r.H});
        for (const auto& c : e.Children())
            self(self, *c);
    };
    visit(visit, root);
    // Relative to the root's corner, as the cases give them.
    float ox = root.LayoutRect().X, oy = root.LayoutRect().Y;
    // The corner was read before the loop because the root's own box is among those shifted,
    // ending at 0,0. If the root is not laid out, the list is empty and nothing happens.
    for (Box& b : out) {
        b.X -= ox;
        b.Y -= oy;
    }
    return out;
}

// The order of the entries is free, since Compare matches boxes by path. A missing field throws
// rather than counting as zero.
std::vector<Box> ExpectedBoxes(const nlohmann::json& layoutCase)
{
    std::vector<Box> out;
    for (const auto& e : layoutCase.at("expected"))
        out.push_back({e.at("path").get<std::string>(), e.at("x").get<float>(),
                       e.at("y").get<float>(), e.at("w").get<float>(), e.at("h").get<float>()});
    return out;
}

std::vector<std::string> Compare(const std::vector<Box>& expected, const std::vector<Box>& actual,
                                 float tolerance)
{
    // Actual boxes still waiting for a match, by path. BuildTree gives each element a distinct
    // path; were two the same, the later box would replace the earlier.
    std::map<std::string, Box> got;
    for (const Box& b : actual)
        got[b.Path] = b;
    std::vector<std::string> faults;
    auto show = [](const Box& b) {
        std::ostringstream o;
        o << "[" << b.X << "," << b.Y << " " << b.W << "x" << b.H << "]";
        return o.str();
    };
    for (const Box& e : expected) {
        auto it = got.find(e.Path);
        if (it == got.end()) {
            faults.push_back("\"" + e.Path + "\" missing, expected " + show(e));
            continue;
        }
        const Box& a = it->second;
        // Each of the four values is checked on its own, and a difference of exactly the tolerance
        // passes. With 0.02, a width of 100.01 against 100 is accepted and 100.03 is reported.
        if (std::fabs(a.X - e.X) > tolerance || std::fabs(a.Y - e.Y) > tolerance ||
            std::fabs(a.W - e.W) > tolerance || std::fabs(a.H - e.H) > tolerance)
            faults.push_back("\"" + e.Path + "\" " + show(a) + ", expected " + show(e));
        // Erasing must wait until the message is built, since a refers into this entry. It also
        // means that a path listed twice among the expected boxes is reported missing the second
        // time.
        got.erase(it);
    }
    // Whatever was not matched above is extra, such as an element the case expects to be hidden.
    // The map lists these in path order.
    for (const auto& [path, box] : got)
        faults.push_back("\"" + path + "\" " + show(box) + " is not expected");
    return faults;
}

} // namespace uitest
