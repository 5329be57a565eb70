# Run at install time: a stripped install (cmake --install --strip, and the
# package) strips the template's copies of the programs too, which install()
# of a directory leaves as built. Expects VORN_TEMPLATE_DEST (relative to the
# prefix) and VORN_STRIP.
if(NOT CMAKE_INSTALL_DO_STRIP OR NOT VORN_STRIP)
  return()
endif()
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${VORN_TEMPLATE_DEST}")
file(GLOB_RECURSE files LIST_DIRECTORIES false "${root}/*")
foreach(f ${files})
  if(IS_SYMLINK "${f}")
    continue()
  endif()
  # Programs only (ELF type 2 or 3, little-endian): an object file such as
  # LCC's console runtime is linked into the user's programs and needs its
  # symbols.
  file(READ "${f}" head LIMIT 18 HEX)
  string(LENGTH "${head}" length)
  if(length LESS 36)
    continue()
  endif()
  string(SUBSTRING "${head}" 0 8 magic)
  string(SUBSTRING "${head}" 32 4 type)
  if(magic STREQUAL "7f454c46" AND type MATCHES "^0[23]00$")
    execute_process(COMMAND "${VORN_STRIP}" "${f}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "cannot strip ${f}")
    endif()
  endif()
endforeach()
