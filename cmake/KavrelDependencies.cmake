# Imported targets for the libraries the game and its tools are built against.
find_package(PkgConfig REQUIRED)
find_package(OpenGL REQUIRED COMPONENTS OpenGL GLX)

pkg_check_modules(SDL REQUIRED IMPORTED_TARGET sdl SDL_image)
pkg_check_modules(LUA REQUIRED IMPORTED_TARGET lua5.1)
pkg_check_modules(AUDIO REQUIRED IMPORTED_TARGET openal freealut vorbisfile)
pkg_check_modules(GLU REQUIRED IMPORTED_TARGET glu)

find_library(SDL_CONSOLE_LIBRARY NAMES SDL_console REQUIRED)
find_path(SDL_CONSOLE_INCLUDE_DIR NAMES SDL_console/SDL_console.h REQUIRED)

# SDL 1.2 with its image loader, the drop-down console and OpenGL/GLU:
# everything that draws or reads input links this.
add_library(kavrel_sdl INTERFACE)
target_link_libraries(kavrel_sdl INTERFACE
  PkgConfig::SDL ${SDL_CONSOLE_LIBRARY} OpenGL::GL PkgConfig::GLU)
target_include_directories(kavrel_sdl SYSTEM INTERFACE ${SDL_CONSOLE_INCLUDE_DIR})

add_library(kavrel_lua INTERFACE)
target_link_libraries(kavrel_lua INTERFACE PkgConfig::LUA)

add_library(kavrel_audio INTERFACE)
target_link_libraries(kavrel_audio INTERFACE PkgConfig::AUDIO)
