// Reads the layout conformance cases: element trees written with CSS property names.
#pragma once

#include "ui/Element.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace uitest {

// Sets one CSS property on a style; throws std::invalid_argument for an unknown key or value.
void ApplyCss(ui::Style& style, const std::string& key, const nlohmann::json& value);

// Builds the element tree of a case node ({"style": {...}, "children": [...]}); each element
// is named by its path ("" for the root, "0/2" for the third child of the first child).
std::unique_ptr<ui::Element> BuildTree(const nlohmann::json& node, const std::string& path = "");

// One laid-out box as the cases list it: border box relative to the root, in points.
struct Box {
    std::string Path;
    float X = 0, Y = 0, W = 0, H = 0;
};

// The boxes of every displayed element under root, in pre-order.
std::vector<Box> Boxes(const ui::Element& root);

// The case's expected boxes.
std::vector<Box> ExpectedBoxes(const nlohmann::json& layoutCase);

// A line per box that differs by more than tolerance, or is missing or extra; empty if all
// agree.
std::vector<std::string> Compare(const std::vector<Box>& expected, const std::vector<Box>& actual,
                                 float tolerance);

} // namespace uitest
