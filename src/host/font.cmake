# The font rasteriser behind ui::Font: FreeType for the glyphs, fontconfig to find the faces.
# No SDL here, so the UI tests and tools can measure real text without a window.
pkg_check_modules(FREETYPE2 REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
add_library(tavrel_font STATIC ${CMAKE_CURRENT_LIST_DIR}/FreeTypeFont.cpp)
target_include_directories(tavrel_font PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(tavrel_font PUBLIC tavrel_ui
    PRIVATE PkgConfig::FREETYPE2 PkgConfig::FONTCONFIG tavrel_warnings)
