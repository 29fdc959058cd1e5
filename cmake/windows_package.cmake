# The Windows zip: the three programs and README.txt at the top, the man pages as text in
# docs\ (their examples in Windows form), and the five example boards in examples\. From the
# Windows build tree: cpack -G ZIP
find_program(KORVANEL_GROFF groff)
set(KORVANEL_MAN_TEXTS "")
if(KORVANEL_GROFF)
  foreach(page korvanel korvanel-setup korvanel-view)
    set(text ${CMAKE_BINARY_DIR}/docs/${page}.txt)
    add_custom_command(
      OUTPUT ${text}
      COMMAND ${CMAKE_COMMAND} -DGROFF=${KORVANEL_GROFF} -DPAGE=${CMAKE_BINARY_DIR}/docs/${page}.1
              -DOUTPUT=${text} -P ${PROJECT_SOURCE_DIR}/cmake/render_man_page.cmake
      DEPENDS ${CMAKE_BINARY_DIR}/docs/${page}.1 ${PROJECT_SOURCE_DIR}/cmake/render_man_page.cmake
      COMMENT "Rendering ${page}.1 as text"
      VERBATIM)
    list(APPEND KORVANEL_MAN_TEXTS ${text})
  endforeach()
  add_custom_target(korvanel_man_texts ALL DEPENDS ${KORVANEL_MAN_TEXTS})
  install(FILES ${KORVANEL_MAN_TEXTS} DESTINATION docs)
else()
  message(STATUS "No groff: the Windows zip goes without the man pages")
endif()
# README.txt at the top: the Windows sysop's guide, CR LF.
set(KORVANEL_WINDOWS_README ${CMAKE_BINARY_DIR}/README.txt)
add_custom_command(
  OUTPUT ${KORVANEL_WINDOWS_README}
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/docs/windows-readme.txt -DVERSION=${PROJECT_VERSION}
          -DOUTPUT=${KORVANEL_WINDOWS_README} -P ${PROJECT_SOURCE_DIR}/cmake/windows_readme.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/docs/windows-readme.txt ${PROJECT_SOURCE_DIR}/cmake/windows_readme.cmake
  COMMENT "Writing README.txt from docs/windows-readme.txt"
  VERBATIM)
add_custom_target(korvanel_windows_readme ALL DEPENDS ${KORVANEL_WINDOWS_README})
install(FILES ${KORVANEL_WINDOWS_README} DESTINATION .)
# The boards' own files only: the repository's .gitattributes stay out.
install(DIRECTORY ${KORVANEL_EXAMPLE_DIRS}
        DESTINATION examples
        PATTERN ".*" EXCLUDE)

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(CPACK_SYSTEM_NAME win64)
else()
  set(CPACK_SYSTEM_NAME win32)
endif()
set(CPACK_GENERATOR ZIP)
