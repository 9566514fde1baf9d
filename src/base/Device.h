// What the device tells the game about itself: screen, safe area, system language.
#pragma once

namespace base {

// Insets of the screen's unobstructed area, in pixels.
struct SafeArea {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// The facts the host reports. The host updates them as they change (a resize is the device
// turning); everything above the host reads them, nothing else writes them.
struct DeviceFacts {
    int ScreenWidth = 390;
    int ScreenHeight = 844;
    SafeArea Safe;
    bool SystemLanguageGreek = false;

    bool Landscape() const { return ScreenWidth > ScreenHeight; }
};

// The device facts of this process.
DeviceFacts& Device();

} // namespace base
