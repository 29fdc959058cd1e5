# Renders one man page as plain text for a Windows reader: UTF-8, no overstriking and no
# colour sequences, no words broken at line ends, CR LF line ends (old Notepad needs them).
#   cmake -DGROFF=... -DPAGE=docs/korvanel.1 -DOUTPUT=.../korvanel.txt -P render_man_page.cmake
execute_process(
  COMMAND ${GROFF} -man -Tutf8 -P-cbou -rHY=0 ${PAGE}
  OUTPUT_VARIABLE text
  ERROR_VARIABLE problems
  RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT problems STREQUAL "")
  message(FATAL_ERROR "${PAGE}: groff could not render it (status ${status}): ${problems}")
endif()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
