#include "host/Frame.h"

#include "base/Device.h"
#include "base/Prefs.h"
#include "gfx/Gl.h"
#include "ui/Panel.h"

#include <algorithm>

namespace host {

std::optional<double> FrameReport::IdleMs(double nowMs) const
{
    if (Animating && !NextFrameMs)
        return 0.0;
    std::optional<double> due = NextActionMs;
    if (Animating)
        due = std::min(due.value_or(*NextFrameMs), *NextFrameMs);
    if (!due)
        return std::nullopt;
    double until = *due - nowMs;
    return until > SoonMs ? until : 0.0;
}

Frame::Frame(Content& c, gfx::UiPainter& p)
    : content(c), panel(c.Panel()), ownUi(std::make_unique<gfx::UiLayer>(p)), ui(*ownUi), painter(p)
{
}

Frame::Frame(Content& c, gfx::UiLayer& layer)
    : content(c), panel(c.Panel()), ui(layer), painter(layer.Painter())
{
}

void Frame::PointerDown(float x, float y)
{
    panel.PointerDown(x, y);
}

void Frame::PointerUp(float x, float y)
{
    panel.PointerUp(x, y);
}

void Frame::PointerCancel()
{
    panel.PointerCancel();
}

void Frame::TextInput(std::string_view utf8)
{
    panel.TextInput(utf8);
}

void Frame::Key(ui::EditKey key)
{
    if (panel.WantsTextInput())
        panel.Key(key);
}

bool Frame::Hover(std::optional<glm::vec2> at)
{
    return panel.Hover(at);
}

bool Frame::OverClickable() const
{
    return panel.Hovered() != nullptr;
}

void Frame::Navigate(ui::NavKey key)
{
    panel.Navigate(key);
}

bool Frame::WantsTextInput() const
{
    return panel.WantsTextInput();
}

void Frame::Back()
{
    content.Back();
}

void Frame::Closing()
{
    content.Quitting();
}

// A resize is the device turning, or changing shape: the content hears it as device facts.
void Frame::ApplyTargetSize(PixelSize size)
{
    base::DeviceFacts& device = base::Device();
    if (device.ScreenWidth == size.Width && device.ScreenHeight == size.Height &&
        panel.ScreenWidth() == size.Width && panel.ScreenHeight() == size.Height)
        return;
    device.ScreenWidth = size.Width;
    device.ScreenHeight = size.Height;
    panel.SetScreenSize(size.Width, size.Height);
    content.DeviceChanged();
}

FrameReport Frame::Step(PixelSize target)
{
    FrameReport report;
    ApplyTargetSize(target);
    content.Step();
    if (content.WantsQuit()) {
        report.Quit = true;
        return report;
    }
    ui::Panel::FrameReport stepped = panel.Step();
    ui::DrawList list = panel.Paint();
    const bool sceneMoves = content.Animating();

    // Where the target still shows the last frame and only the scene changes, inside a
    // rectangle, under the UI's kept picture, the frame is drawn only there: a software
    // rasteriser then works on those pixels alone.
    std::optional<gfx::PixelRect> clip;
    if (keepsPicture && shown == target && shownContext == gfx::ContextGeneration() &&
        ui.Holds(list))
        clip = content.SceneChange(target.Width, target.Height);
    if (clip) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(clip->X, clip->Y, clip->Width, clip->Height);
    }
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    // The scene first, then the UI over it. While the scene moves under a UI that stands
    // still, the UI's picture is kept and laid over, not painted again every frame.
    content.DrawScene(target.Width, target.Height, clip);
    if (clip)
        ui.Reuse(*clip);
    else
        ui.Draw(std::move(list), sceneMoves && !stepped.Animating);
    shown = target;
    shownContext = gfx::ContextGeneration();
    base::Preferences().Flush();

    report.Drawn = true;
    report.Quit = content.WantsQuit(); // asked by a click or a scheduled action of this frame
    report.Animating = stepped.Animating || sceneMoves;
    if (report.Animating && !stepped.Animating)
        report.NextFrameMs = content.NextFrameMs();
    report.NextActionMs = stepped.NextActionMs;
    report.WantsTextInput = panel.WantsTextInput();
    report.Repainted = ui.LastWay() != gfx::UiLayer::Way::Reused;
    report.Clip = clip;
    if (report.Repainted)
        report.Paint = painter.LastStats();
    return report;
}

} // namespace host
