# The 3D scene (plain data, usable without GL) and its renderer.
list(APPEND TAVREL_GFX_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/Scene.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Primitives.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SceneImage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/KeptFrame.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SceneShaders.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SceneRenderer.cpp)
