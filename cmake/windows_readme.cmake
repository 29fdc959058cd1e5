# README.txt of the Windows zip: the README's part about Windows, as plain text with CR LF
# line ends (old Notepad needs them).
#   cmake -DREADME=README.md -DVERSION=2.3 -DOUTPUT=.../README.txt -P windows_readme.cmake
file(READ ${README} text)
string(FIND "${text}" "### Korvanel on Windows\n" start)
if(start EQUAL -1)
  message(FATAL_ERROR "${README}: no section \"### Korvanel on Windows\"")
endif()
string(SUBSTRING "${text}" ${start} -1 text)
string(LENGTH "### Korvanel on Windows\n" heading)
string(SUBSTRING "${text}" ${heading} -1 text)
# The section runs to the next heading.
string(FIND "${text}" "\n#" end)
if(NOT end EQUAL -1)
  string(SUBSTRING "${text}" 0 ${end} text)
endif()
string(REPLACE "`" "" text "${text}")
string(STRIP "${text}" text)
set(title "Korvanel ${VERSION} on Windows")
string(LENGTH "${title}" width)
string(REPEAT "=" ${width} rule)
set(text "${title}\n${rule}\n\n${text}\n\nThe manual pages are in docs\\: korvanel.txt, korvanel-setup.txt and korvanel-view.txt.\n")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
