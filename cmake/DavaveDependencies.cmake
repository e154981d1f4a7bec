# The Debian libraries the system calls, as imported targets.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
set(OpenGL_GL_PREFERENCE LEGACY)
find_package(OpenGL REQUIRED)
find_package(GLEW REQUIRED)

pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)

# Sleep and wake notifications from logind over the system bus.
pkg_check_modules(SYSTEMD REQUIRED IMPORTED_TARGET libsystemd)
