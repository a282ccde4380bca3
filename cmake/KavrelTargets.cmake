# Helpers that give every target of the project the same compiler settings.

function(kavrel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(KAVREL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# kavrel_subsystem(<folder> [LINKS <targets>...])
# One static library per folder of Game/, built from every source in it but
# main.cpp, which is the executable's own.
function(kavrel_subsystem folder)
  cmake_parse_arguments(ARG "" "" "LINKS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
    "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  set(target kavrel_${folder})
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC "${PROJECT_SOURCE_DIR}/Game")
  target_link_libraries(${target} PUBLIC ${ARG_LINKS})
  # The subsystems call one another (entities and world, say), so the linker
  # may need to pass over their cycle more than the default twice.
  set_property(TARGET ${target} PROPERTY LINK_INTERFACE_MULTIPLICITY 3)
  kavrel_warnings(${target})
endfunction()
