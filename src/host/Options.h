// The game's command line: one table of options, parsed in one place.
#pragma once

#include "base/Device.h"
#include "host/PixelSize.h"
#include "screens/Screens.h"
#include "state/Lang.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace host {

// What the command line asked for. Absent values mean "as on a phone": the default window,
// the default preferences file, no notch, run until closed.
struct Options {
    bool ShowHelp = false;
    bool ShowVersion = false;
    std::optional<PixelSize> Size;                  // --size WxH: window (or screenshot) size
    std::optional<std::filesystem::path> PrefsFile; // --prefs FILE
    base::SafeArea Safe;                            // --safe-area L,T,R,B in pixels
    std::optional<int> Frames;                      // --frames N: run N frames, then exit
    std::optional<std::filesystem::path>
        Screenshot; // --screenshot FILE: render off screen to a PNG

    // For pictures: the screen to show, its language, how much simulated time passes first,
    // and for the table the seed of its deal and how many computer moves it advances.
    std::optional<screens::StartScreen> Screen;      // --screen NAME
    std::optional<state::Language> Lang;             // --lang sq|en|el
    std::optional<int> AfterMs;                      // --after MS
    std::optional<std::uint64_t> Seed;               // --seed S
    int Moves = 0;                                   // --moves K
    std::optional<std::filesystem::path> ExportArt;  // --export-art DIR
    std::optional<std::filesystem::path> ExportIcon; // --export-icon DIR
    // --monkey N: the app headless under N random input events, checked after each one
    // (--seed S picks the events; --prefs FILE the file it plays on, else a fresh one).
    std::optional<int> Monkey;

    // Whether the run needs no window on the screen.
    bool Headless() const { return Screenshot.has_value() || Frames.has_value(); }
};

// The options, or a message saying what is wrong with the command line (an unknown option,
// a missing or malformed value). `args` excludes the program name.
std::variant<Options, std::string> ParseOptions(const std::vector<std::string>& args);

// The --help text.
std::string UsageText();

// "tavrel 0.1.0".
std::string VersionText();

} // namespace host
