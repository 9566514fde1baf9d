# The host's parts that need no window (options, sound, files), then the frame loop's tests,
# which run on one off-screen GL context.
add_executable(host_tests
    ${CMAKE_CURRENT_LIST_DIR}/OptionsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SoundAndFilesTest.cpp)
target_link_libraries(host_tests PRIVATE tavrel_host tavrel_warnings GTest::gtest_main)
gtest_discover_tests(host_tests PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")

add_executable(host_loop_tests ${CMAKE_CURRENT_LIST_DIR}/HostLoopTest.cpp)
target_link_libraries(host_loop_tests PRIVATE tavrel_host tavrel_warnings GTest::gtest_main)
gtest_discover_tests(host_loop_tests PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")

# The game's executable itself: its command line, exit codes and screenshots.
if(TARGET tavrel)
    add_executable(command_line_tests ${CMAKE_CURRENT_LIST_DIR}/CommandLineTest.cpp)
    target_link_libraries(command_line_tests PRIVATE tavrel_host tavrel_warnings GTest::gtest_main)
    target_compile_definitions(command_line_tests PRIVATE TAVREL_EXE="$<TARGET_FILE:tavrel>")
    add_dependencies(command_line_tests tavrel)
    gtest_discover_tests(command_line_tests)
endif()
