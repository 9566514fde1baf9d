# The GL basics every drawing part shares (shaders, textures, framebuffers) and the UI painter.
list(APPEND TAVREL_GFX_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/Gl.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Shader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Texture.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MipChain.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Framebuffer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GlyphAtlas.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UiShader.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UiPainter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UiLayer.cpp)
