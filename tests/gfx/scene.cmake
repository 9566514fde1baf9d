# The 3D scene: its data and conventions without GL, then renders on the shared off-screen
# context.
add_executable(scene_tests ${CMAKE_CURRENT_LIST_DIR}/SceneTest.cpp)
target_link_libraries(scene_tests PRIVATE tavrel_gfx tavrel_warnings GTest::gtest_main)
tavrel_discover_tests(scene_tests unit)

add_executable(scene_render_tests ${CMAKE_CURRENT_LIST_DIR}/SceneRenderTest.cpp)
target_link_libraries(scene_render_tests PRIVATE gl_test_context tavrel_warnings GTest::gtest_main)
tavrel_discover_tests(scene_render_tests render HEADLESS)
