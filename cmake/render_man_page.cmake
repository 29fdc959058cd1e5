# Renders one man page as plain text for a Windows reader: UTF-8, no overstriking and no
# colour sequences, no words broken at line ends, CR LF line ends (old Notepad needs them).
# The EXAMPLES are given as Windows runs them: the programs with .exe, paths with a drive
# and backslashes, no Unix pager.
#   cmake -DGROFF=... -DPAGE=docs/korvanel.1 -DOUTPUT=.../korvanel.txt -P render_man_page.cmake
file(READ ${PAGE} source)
string(FIND "${source}" "\n.SH EXAMPLES\n" start)
if(NOT start EQUAL -1)
  string(SUBSTRING "${source}" 0 ${start} head)
  string(SUBSTRING "${source}" ${start} -1 examples)
  string(SUBSTRING "${examples}" 1 -1 after)
  string(FIND "${after}" "\n.SH " end)
  math(EXPR end "${end} + 1")
  string(SUBSTRING "${examples}" ${end} -1 tail)
  string(SUBSTRING "${examples}" 0 ${end} examples)
  string(REPLACE " | less \\-R" "" examples "${examples}")
  string(REGEX MATCHALL "/(srv|bbs)/[A-Za-z0-9_./]*[A-Za-z0-9_]" paths "${examples}")
  list(REMOVE_DUPLICATES paths)
  foreach(path IN LISTS paths)
    string(REGEX REPLACE "^/srv/" "C:/" windows "${path}")
    string(REGEX REPLACE "^/bbs/" "C:/BBS/" windows "${windows}")
    string(TOUPPER "${windows}" windows)
    string(REPLACE "/" "\\e" windows "${windows}")
    string(REPLACE "." "\\." pattern "${path}")
    string(REPLACE "\\" "\\\\" replacement "${windows}")
    string(REGEX REPLACE "${pattern}([^A-Za-z0-9_./]|$)" "${replacement}\\1" examples "${examples}")
  endforeach()
  string(REGEX REPLACE "\n(korvanel|korvanel-setup|korvanel-view) " "\n\\1.exe " examples "${examples}")
  set(source "${head}${examples}${tail}")
endif()
get_filename_component(name ${PAGE} NAME)
set(windows_page ${OUTPUT}.${name})
file(WRITE ${windows_page} "${source}")
execute_process(
  COMMAND ${GROFF} -man -Tutf8 -P-cbou -rHY=0 ${windows_page}
  OUTPUT_VARIABLE text
  ERROR_VARIABLE problems
  RESULT_VARIABLE status)
file(REMOVE ${windows_page})
if(NOT status EQUAL 0 OR NOT problems STREQUAL "")
  message(FATAL_ERROR "${PAGE}: groff could not render it (status ${status}): ${problems}")
endif()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
