# Fails when the program (-DPROGRAM=<path>) loads a window, drawing or desktop library: a server must be able to
# link the engine base and the rules engine without them.
# Without the test environment's preloaded libraries (a sanitizer build preloads the GL driver into every test).
execute_process(COMMAND env -u LD_PRELOAD ldd ${PROGRAM} OUTPUT_VARIABLE libraries RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ldd ${PROGRAM} failed")
endif()
string(REGEX MATCHALL "lib(SDL2|GL|GLU|GLEW|GLX|EGL|OpenGL|gtk|gdk|X11|Xext|xcb|freetype|openal)[^ \t\n]*" found "${libraries}")
if(found)
  message(FATAL_ERROR "${PROGRAM} loads ${found}")
endif()
message(STATUS "No window, drawing or desktop library in ${PROGRAM}")
