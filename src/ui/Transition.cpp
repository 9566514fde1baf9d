// Animated values of one element: what is on screen while its style moves to new targets.
#include "ui/Transition.h"

#include <cmath>

namespace ui {

float Ease(float t)
{
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    // The curve runs from (0, 0) to (1, 1) with control points (x1, y1) and (x2, y2); find
    // the curve parameter u whose x is t, then return its y.
    constexpr float x1 = 0.25f, y1 = 0.1f, x2 = 0.25f, y2 = 1.0f;
    auto bezier = [](float u, float p1, float p2) {
        float v = 1 - u;
        return 3 * v * v * u * p1 + 3 * v * u * u * p2 + u * u * u;
    };
    auto slope = [](float u, float p1, float p2) {
        float v = 1 - u;
        return 3 * v * v * p1 + 6 * v * u * (p2 - p1) + 3 * u * u * (1 - p2);
    };
    float u = t;
    for (int i = 0; i < 8; ++i) { // Newton's method converges fast on this monotone curve
        float dx = bezier(u, x1, x2) - t;
        if (std::fabs(dx) < 1e-6f)
            return bezier(u, y1, y2);
        float d = slope(u, x1, x2);
        if (std::fabs(d) < 1e-6f)
            break;
        u -= dx / d;
    }
    float lo = 0, hi = 1; // bisection for the rare case Newton stalls
    u = t;
    for (int i = 0; i < 40; ++i) {
        float x = bezier(u, x1, x2);
        if (std::fabs(x - t) < 1e-6f)
            break;
        (x < t ? lo : hi) = u;
        u = (lo + hi) / 2;
    }
    return bezier(u, y1, y2);
}

namespace {

template <class T, class Tr> void Start(Tr& track, T from, T to, float seconds, double nowMs)
{
    track.From = from;
    track.To = to;
    track.StartMs = nowMs;
    track.DurationMs = seconds * 1000.0;
    track.Running = true;
}

template <class T, class Tr> bool Step(Tr& track, T& value, double nowMs)
{
    if (!track.Running)
        return false;
    double t = track.DurationMs > 0 ? (nowMs - track.StartMs) / track.DurationMs : 1;
    if (t >= 1) {
        value = track.To;
        track.Running = false;
        return true;
    }
    float e = Ease(static_cast<float>(t < 0 ? 0 : t));
    value = track.From + (track.To - track.From) * e;
    return true;
}

// A change of a length animates only between two lengths of one unit; anything else (auto,
// or points to percent) has no in-between and applies at once.
void RetargetLength(Length& shown, Length& target, Length next, float seconds, double nowMs,
                    bool started, auto& track)
{
    if (next == target)
        return;
    target = next;
    bool sameUnit = shown.U == next.U && !next.IsAuto();
    if (started && seconds > 0 && sameUnit) {
        Start(track, shown.Value, next.Value, seconds, nowMs);
    } else {
        track.Running = false;
        shown = next;
    }
}

} // namespace

void Animated::Retarget(const Style& s, double nowMs)
{
    const TransitionTimes& tt = s.Transition;
    auto retarget = [&](auto& shown, auto& target, auto next, float seconds, auto& track) {
        if (next == target)
            return;
        target = next;
        if (started && seconds > 0) {
            Start(track, shown, next, seconds, nowMs);
        } else {
            track.Running = false;
            shown = next;
        }
    };
    if (!started) {
        targetOpacity = Opacity = s.Opacity;
        targetTranslate = Translate = s.Translate;
        targetScale = Scale = s.Scale;
        targetWidth = Width = s.Width;
        targetLeft = Left = s.Left;
        started = true;
        return;
    }
    retarget(Opacity, targetOpacity, s.Opacity, tt.Opacity, opacity);
    retarget(Translate, targetTranslate, s.Translate, tt.Translate, translate);
    retarget(Scale, targetScale, s.Scale, tt.Scale, scale);
    RetargetLength(Width, targetWidth, s.Width, tt.Width, nowMs, started, width);
    RetargetLength(Left, targetLeft, s.Left, tt.Left, nowMs, started, left);
}

void Animated::Advance(double nowMs)
{
    Step(opacity, Opacity, nowMs);
    Step(translate, Translate, nowMs);
    Step(scale, Scale, nowMs);
    Step(width, Width.Value, nowMs);
    Step(left, Left.Value, nowMs);
}

bool Animated::IsAnimating() const
{
    return opacity.Running || translate.Running || scale.Running || width.Running || left.Running;
}

bool Animated::IsAnimatingLayout() const
{
    return width.Running || left.Running;
}

} // namespace ui
