# The three man pages, their version taken from project(): on Linux installed gzipped, as
# Debian's man expects them; the Windows tree renders them as text instead
# (cmake/windows_package.cmake).
set(KORVANEL_MAN_PAGES "")
foreach(page korvanel korvanel-setup korvanel-view)
  configure_file(${PROJECT_SOURCE_DIR}/docs/${page}.1 ${CMAKE_BINARY_DIR}/docs/${page}.1 @ONLY)
  list(APPEND KORVANEL_MAN_PAGES ${CMAKE_BINARY_DIR}/docs/${page}.1)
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
