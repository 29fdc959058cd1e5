# The three man pages, their version taken from project(): on Linux installed gzipped, as
# Debian's man expects them; the Windows tree renders them as text instead
# (cmake/windows_package.cmake). Only the version marker is replaced: the pages quote board
# codes such as @MORE@ and @0B@, which configure_file would take for variables.
set(KORVANEL_MAN_PAGES "")
foreach(page korvanel korvanel-setup korvanel-view)
  set(source ${PROJECT_SOURCE_DIR}/docs/${page}.1)
  set(built ${CMAKE_BINARY_DIR}/docs/${page}.1)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(READ ${source} text)
  string(REPLACE "{{VERSION}}" "${PROJECT_VERSION}" text "${text}")
  set(old "")
  if(EXISTS ${built})
    file(READ ${built} old)
  endif()
  # Written only when it changes, so a new configure rebuilds nothing.
  if(NOT old STREQUAL text)
    file(WRITE ${built} "${text}")
  endif()
  list(APPEND KORVANEL_MAN_PAGES ${built})
endforeach()

if(NOT WIN32)
  find_program(KORVANEL_GZIP gzip REQUIRED)
  set(KORVANEL_MAN_GZ "")
  foreach(page ${KORVANEL_MAN_PAGES})
    # -n: no name or time stamp in the header, so the same page gives the same bytes.
    add_custom_command(
      OUTPUT ${page}.gz
      COMMAND ${KORVANEL_GZIP} -9nkf ${page}
      DEPENDS ${page}
      VERBATIM)
    list(APPEND KORVANEL_MAN_GZ ${page}.gz)
  endforeach()
  add_custom_target(korvanel_man_pages ALL DEPENDS ${KORVANEL_MAN_GZ})
  install(FILES ${KORVANEL_MAN_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
