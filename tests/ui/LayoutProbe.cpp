// ui-layout-probe CASE.json [--check]: lays out a conformance case's tree and prints one JSON
// line per displayed box. With --check it also compares them with the case's expected boxes
// and fails, listing the differences, if any box is off by more than 0.02 points.
#include "LayoutCase.h"

#include "ui/FlexLayout.h"

#include <nlohmann/json.hpp>

#include <cstring>
#include <fstream>
#include <iostream>

int main(int argc, char** argv)
{
    const char* file = nullptr;
    bool check = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--check") == 0)
            check = true;
        else
            file = argv[i];
    }
    if (!file) {
        std::cerr << "usage: ui-layout-probe CASE.json [--check]\n";
        return 2;
    }
    try {
        std::ifstream in(file);
        if (!in)
            throw std::runtime_error(std::string("cannot open ") + file);
        nlohmann::json layoutCase = nlohmann::json::parse(in);
        std::unique_ptr<ui::Element> root = uitest::BuildTree(layoutCase.at("root"));
        // The cases' root gives its own size; the viewport only matters for one that does not.
        ui::FlexLayout::LayOutTree(*root, {390, 844}, nullptr);
        std::vector<uitest::Box> boxes = uitest::Boxes(*root);
        for (const uitest::Box& b : boxes)
            std::cout
                << nlohmann::json{{"path", b.Path}, {"x", b.X}, {"y", b.Y}, {"w", b.W}, {"h", b.H}}
                       .dump()
                << "\n";
        if (!check)
            return 0;
        std::vector<std::string> faults =
            uitest::Compare(uitest::ExpectedBoxes(layoutCase), boxes, 0.02f);
        for (const std::string& f : faults)
            std::cout << "MISMATCH " << f << "\n";
        return faults.empty() ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "ui-layout-probe: " << file << ": " << e.what() << "\n";
        return 2;
    }
}
