// Layout rules the browser-computed cases do not reach, with boxes worked out by hand from the
// flexbox algorithm: trees in the cases' JSON form, boxes compared the same way.
#include "LayoutCase.h"

#include "ui/FlexLayout.h"

#include <gtest/gtest.h>

namespace {

struct StretchCase {
    const char* Name;
    const char* Tree;
    std::vector<uitest::Box> Expected;
};

// align-content: stretch shares the cross space the lines leave among them, equally, and an
// item of auto cross size fills its grown line; an item with its own size keeps it; lines
// that already overflow are not shrunk.
TEST(FlexLayout, AlignContentStretchSharesTheFreeCrossSpaceAmongTheLines)
{
    const StretchCase cases[] = {
        {"row wrap, two lines grow by 120 each",
         R"({"style": {"width": 200, "height": 300, "flex-direction": "row", "flex-wrap": "wrap",
                       "align-content": "stretch"},
             "children": [{"style": {"width": 120}, "children": []},
                          {"style": {"width": 120, "height": 40}, "children": []},
                          {"style": {"width": 50, "height": 60}, "children": []}]})",
         {{"", 0, 0, 200, 300},
          {"0", 0, 0, 120, 120},
          {"1", 0, 120, 120, 40},
          {"2", 120, 120, 50, 60}}},
        {"row wrap, overflowing lines keep their sizes",
         R"({"style": {"width": 200, "height": 50, "flex-direction": "row", "flex-wrap": "wrap",
                       "align-content": "stretch"},
             "children": [{"style": {"width": 120, "height": 30}, "children": []},
                          {"style": {"width": 120}, "children": []},
                          {"style": {"width": 50, "height": 40}, "children": []}]})",
         {{"", 0, 0, 200, 50},
          {"0", 0, 0, 120, 30},
          {"1", 0, 30, 120, 40},
          {"2", 120, 30, 50, 40}}},
        {"column wrap, two lines grow by 130 each",
         R"({"style": {"width": 300, "height": 100, "flex-wrap": "wrap",
                       "align-content": "stretch"},
             "children": [{"style": {"height": 60}, "children": []},
                          {"style": {"width": 40, "height": 60}, "children": []}]})",
         {{"", 0, 0, 300, 100}, {"0", 0, 0, 130, 60}, {"1", 130, 0, 40, 60}}},
    };
    for (const StretchCase& c : cases) {
        std::unique_ptr<ui::Element> root = uitest::BuildTree(nlohmann::json::parse(c.Tree));
        ui::FlexLayout::LayOutTree(*root, {390, 844}, nullptr);
        std::vector<std::string> faults = uitest::Compare(c.Expected, uitest::Boxes(*root), 0.02f);
        EXPECT_TRUE(faults.empty()) << c.Name << ":\n" << testing::PrintToString(faults);
    }
}

} // namespace
