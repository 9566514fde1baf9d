# GL tests render off screen on Mesa's software GL, one context for the whole binary.
add_library(gl_test_context STATIC ${CMAKE_CURRENT_LIST_DIR}/GlTestContext.cpp)
target_include_directories(gl_test_context PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(gl_test_context PUBLIC tavrel_gfx tavrel_host tavrel_font PRIVATE tavrel_warnings)

add_executable(gl_tests
    ${CMAKE_CURRENT_LIST_DIR}/GlBasicsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UiPainterTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UiLayerTest.cpp)
target_link_libraries(gl_tests PRIVATE gl_test_context tavrel_warnings GTest::gtest_main)
tavrel_discover_tests(gl_tests render HEADLESS)
