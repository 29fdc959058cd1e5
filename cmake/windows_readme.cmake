# README.txt of the Windows zip: docs/windows-readme.txt, written for a Windows sysop, under
# a title with the version, CR LF line ends (old Notepad needs them).
#   cmake -DSOURCE=docs/windows-readme.txt -DVERSION=2.3 -DOUTPUT=.../README.txt -P windows_readme.cmake
file(READ ${SOURCE} text)
string(STRIP "${text}" text)
set(title "Korvanel ${VERSION} on Windows")
string(LENGTH "${title}" width)
string(REPEAT "=" ${width} rule)
set(text "${title}\n${rule}\n\n${text}\n")
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
