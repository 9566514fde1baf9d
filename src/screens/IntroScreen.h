// The studio intro shown at every start: the mark pops in, the studio's name rises letter
// by letter under a light sweep, a tagline and an underline appear while dots drift up, and
// the whole screen fades out into the next one. A click anywhere skips it.
#pragma once

#include "app/Screen.h"
#include "art/Brand.h"
#include "game/Random.h"
#include "ui/Element.h"

#include <functional>
#include <memory>
#include <vector>

namespace screens {

class IntroScreen final : public app::Screen {
  public:
    // onDone runs exactly once, 450 ms after the timeline ends or the first click. The logo
    // is shown in place of the drawn monogram and the name; without one the intro draws both.
    explicit IntroScreen(std::function<void()> onDone,
                         art::Brand::ImagePtr logo = art::Brand::LightLogo());

    // Builds the intro and starts its timeline, which runs once the element is attached.
    // Built once: a turn of the device lets it play on.
    std::unique_ptr<ui::Element> Build() override;
    bool RebuildsOnTurn() const override { return false; }

  private:
    static void Trans(ui::Element& e, float sec);
    // Runs a once ms from now on the intro's scheduler, unless the intro is finishing by then.
    void At(double ms, std::function<void(IntroScreen&)> a);
    // Fades the intro out, then hands over.
    void Finish();

    void BuildMark(ui::Element& stage);
    void BuildName(ui::Element& stage);
    void Timeline();

    art::Brand::ImagePtr logo;
    ui::Element* s = nullptr;
    std::function<void()> next;
    bool done = false;

    ui::Element* markWrap = nullptr;
    ui::Element* shine = nullptr;
    ui::Element* tag = nullptr;
    ui::Element* line = nullptr;
    std::vector<ui::Element*> parts;
    std::vector<ui::Element*> letters;
    game::Random rnd{11};
};

} // namespace screens
