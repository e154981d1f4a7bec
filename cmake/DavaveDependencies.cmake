# The Debian libraries the system calls, as imported targets.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
set(OpenGL_GL_PREFERENCE LEGACY)
find_package(OpenGL REQUIRED)
find_package(GLEW REQUIRED)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)

# Encryption, compression, JSON and the HTTP client.
find_package(ZLIB REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
pkg_check_modules(TOMCRYPT REQUIRED IMPORTED_TARGET libtomcrypt)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
# Unpacking the other games' downloaded zip archives.
pkg_check_modules(LIBARCHIVE REQUIRED IMPORTED_TARGET libarchive)

# Sleep and wake notifications from logind over the system bus.
pkg_check_modules(SYSTEMD REQUIRED IMPORTED_TARGET libsystemd)

# Image files: LodePNG for PNG, stb_image (header only) for BMP and TGA, SOIL for the rarer kinds, libjpeg, and
# giflib for GIF files.
find_package(JPEG REQUIRED)
find_package(GIF REQUIRED)
find_library(LODEPNG_LIBRARY NAMES lodepng REQUIRED)
find_library(SOIL_LIBRARY NAMES SOIL REQUIRED)
find_path(SOIL_INCLUDE_DIR SOIL/SOIL.h REQUIRED)
find_path(STB_INCLUDE_DIR stb/stb_image.h REQUIRED)

# Fonts.
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)

# The computer players' scripts run in LuaJIT, which takes the Lua 5.1 language and C API; the reference
# interpreter can be chosen instead (-DDAVAVE_LUA=lua5.1) to compare the two.
set(DAVAVE_LUA "luajit" CACHE STRING "Lua engine of the computer players: luajit or lua5.1")
pkg_check_modules(LUA REQUIRED IMPORTED_TARGET ${DAVAVE_LUA})

# Native dialogs and the native window kit.
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
# The embedded browser's web view.
pkg_check_modules(WEBKIT REQUIRED IMPORTED_TARGET webkit2gtk-4.1)
