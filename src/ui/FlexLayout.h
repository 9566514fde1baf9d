// Flexbox layout of an element tree, after the CSS flexbox layout algorithm.
#pragma once

#include "ui/Element.h"
#include "ui/Font.h"
#include "ui/Style.h"

#include <glm/vec2.hpp>

#include <optional>
#include <unordered_map>
#include <vector>

namespace ui {

// Lays out a tree: every element is a flex container and every in-flow child a flex item.
// The results go to each element's LayoutRect and LocalRect; nothing else is touched.
// FlexLayout.cpp lists what is supported.
class FlexLayout {
  public:
    // Lays out the tree under root in a viewport of the given size in points. Labels are
    // measured with font (which may be null only for trees without text).
    static void LayOutTree(Element& root, glm::vec2 viewport, const Font* font);

  private:
    // Measure computes a box's height only; Final also places its children for good.
    enum class Mode { Measure, Final };

    // What a parent decides about a child before laying it out.
    struct Constraints {
        float Width = 0;               // border-box width: always decided by the parent
        std::optional<float> Height;   // border-box height, when the parent decided it
        bool HeightDefinite = false;   // percentages inside may resolve against Height
        float CbWidth = 0;             // containing block, for the box's own percentages
        std::optional<float> CbHeight; // (only when definite)

        friend bool operator==(const Constraints&, const Constraints&) = default;
    };

    // Min-content and max-content widths of a border box, or of a margin box when they are
    // a contribution to a parent's intrinsic size.
    struct Widths {
        float Min = 0, Max = 0;
    };

    // Caches for one layout pass: a box's height for given constraints, and the intrinsic
    // widths of its content box. Measuring the same box twice under the same constraints is common
    // (an item's hypothetical and final sizes), and nested containers would otherwise multiply it.
    struct Context {
        const Font* font = nullptr;
        struct Measured {
            Constraints Asked;
            float Height;
        };
        std::unordered_map<const Element*, std::vector<Measured>> heights;
        std::unordered_map<const Element*, Widths> contentWidths;
    };
    struct FlexItem;
    struct FlexLine;

    FlexLayout(Context& ctx, Element& container, const Constraints& c, Mode mode);
    float Run();

    // The steps of the algorithm, in order.
    void CollectFlexItems();
    void DetermineAvailableSpace();
    void DetermineFlexBaseSize(FlexItem& item);
    void CollectItemsIntoLines();
    void DetermineMainSize();
    void ResolveFlexibleLengths(FlexLine& line);
    void DetermineCrossSizes();
    void JustifyMainAxis(FlexLine& line);
    void AlignCrossAxis();
    void LayOutItems();
    void LayOutAbsoluteChildren();

    // Axis-neutral helpers.
    float MainSize(const FlexItem& item) const;
    float OuterMain(const FlexItem& item, float size) const;
    float OuterCross(const FlexItem& item, float size) const;
    void ResolveItemBox(FlexItem& item);
    float FitContentWidth(Element& e, float available, float cbWidth,
                          std::optional<float> usedHeight);
    float ColumnItemWidth(const FlexItem& item, std::optional<float> usedHeight);
    std::optional<float> CrossSizeBeforeFlexing(const FlexItem& item) const;
    Align AlignOf(const Element& e) const;

    // Box-level helpers, shared by every container of a pass. The intrinsic widths are in
    // FlexLayoutIntrinsic.cpp, the absolutely positioned children in FlexLayoutAbsolute.cpp.
    static float LayOutBox(Context& ctx, Element& e, const Constraints& c, Mode mode);
    // A box's intrinsic widths: its content's plus its own border and padding, whose
    // percentages are of cbWidth (zero while unknown); a wrapping column's at usedHeight.
    static Widths ContentWidths(Context& ctx, Element& e, std::optional<float> cbWidth,
                                std::optional<float> usedHeight);
    static Widths ContentBoxWidths(Context& ctx, Element& e);
    static Widths ColumnWrapWidths(Context& ctx, Element& e, std::optional<float> cbWidth,
                                   std::optional<float> usedHeight);
    static Widths Contribution(Context& ctx, Element& e);
    static Length WidthOf(const Element& e);
    static Length LeftOf(const Element& e);
    static void Place(Element& e, Rect local);
    static void FinishTree(Element& e, glm::vec2 parentOrigin, bool displayed);

    Context& ctx;
    Element& container;
    const Style& style;
    Constraints c;
    Mode mode;

    bool isRow = false, isReverse = false, isWrap = false;
    Sides border, padding;           // resolved, points
    float innerW = 0;                // content-box width
    std::optional<float> innerH;     // content-box height, when known
    bool heightDefinite = false;     // innerH may be a base for percentages
    std::optional<float> innerMain;  // content-box size along the main axis, when known
    std::optional<float> innerCross; // and along the cross axis
    std::optional<float> pctBaseH;   // base for the items' percentage heights

    std::vector<FlexItem> items;
    std::vector<FlexLine> lines;
    std::vector<Element*> absolutes;
};

} // namespace ui
