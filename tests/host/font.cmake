add_executable(font_tests ${CMAKE_CURRENT_LIST_DIR}/FreeTypeFontTest.cpp)
target_link_libraries(font_tests PRIVATE tavrel_font tavrel_warnings GTest::gtest_main)
gtest_discover_tests(font_tests)
