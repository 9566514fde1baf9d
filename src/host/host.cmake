# The SDL host: window and GL context, input, the frame loop, SDL_mixer sound, PNG files.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)

add_library(tavrel_host STATIC
    ${CMAKE_CURRENT_LIST_DIR}/Window.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MixerOutput.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ImageFiles.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Options.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Host.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Monkey.cpp)
target_include_directories(tavrel_host PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(tavrel_host
    PUBLIC tavrel_base tavrel_ui tavrel_gfx tavrel_screens PkgConfig::SDL2
    PRIVATE PkgConfig::STB tavrel_warnings)
# On the desktop SDL_mixer is loaded when the first sound plays (see MixerOutput.cpp): only
# its header is needed here. The browser build links it.
if(EMSCRIPTEN)
    target_link_libraries(tavrel_host PRIVATE PkgConfig::SDL2_MIXER)
else()
    target_include_directories(tavrel_host PRIVATE ${SDL2_MIXER_INCLUDE_DIRS})
endif()
if(TARGET tavrel_font)
    target_link_libraries(tavrel_host PUBLIC tavrel_font)
endif()
target_compile_definitions(tavrel_host PRIVATE TAVREL_VERSION="${PROJECT_VERSION}")
