# The bundle: <build>/Davave holds the davave executable with Resources/ beside it.
set(DAVAVE_BUNDLE_DIR ${CMAKE_BINARY_DIR}/Davave)
set(DAVAVE_BUNDLE_RESOURCES ${DAVAVE_BUNDLE_DIR}/Resources)
file(MAKE_DIRECTORY ${DAVAVE_BUNDLE_RESOURCES})

# Authored resources are copied on every build; generators add their outputs through
# davave_add_generated_resource.
add_custom_target(davave_resources ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/Resources ${DAVAVE_BUNDLE_RESOURCES}
  COMMENT "Copying authored resources into the bundle")

# davave_add_generated_resource(<target>): makes the bundle depend on a generator target.
function(davave_add_generated_resource target)
  add_dependencies(davave_resources ${target})
endfunction()

# The game's font comes from Debian's ttf-bitstream-vera.
set(DAVAVE_VERA_BOLD /usr/share/fonts/truetype/ttf-bitstream-vera/VeraBd.ttf)
add_custom_target(davave_fonts
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${DAVAVE_VERA_BOLD} ${DAVAVE_BUNDLE_RESOURCES}/VeraBd.ttf
  COMMENT "Copying VeraBd.ttf into the bundle")
add_dependencies(davave_resources davave_fonts)
