# Run by `cmake --install` after the programs and their folders are in place (app/CMakeLists.txt
# names the sources): the installation's settings, and the desktop entry and icon registered for
# the user.

# The settings: the build's development settings (which trust the build's signing key and name no
# web service) when the folder has none. Settings already there are the installation's own (the
# learner's account number and access key, the service's address) and are kept.
if(EXISTS "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/frasewell.conf")
    message(STATUS "Keeping: ${CMAKE_INSTALL_PREFIX}/frasewell.conf (the installation's own settings)")
else()
    file(INSTALL "${settings_source}" DESTINATION "${CMAKE_INSTALL_PREFIX}"
        PERMISSIONS OWNER_READ OWNER_WRITE)
endif()

# A staged installation (DESTDIR) is not this user's to start.
if(NOT "$ENV{DESTDIR}" STREQUAL "")
    message(STATUS "Not registered for the user: the installation is staged under DESTDIR")
    return()
endif()

# A value as a desktop entry's string holds it: backslashes, line breaks and tabs escaped.
function(desktop_string variable value)
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\n" "\\n" value "${value}")
    string(REPLACE "\t" "\\t" value "${value}")
    string(REPLACE "\r" "\\r" value "${value}")
    set(${variable} "${value}" PARENT_SCOPE)
endfunction()

# A prefix given relative to the current folder is where the files went; the entry needs it whole.
get_filename_component(folder "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
set(program "${folder}/Frasewell")
# Exec takes the program as one quoted argument, in which " ` $ and \ are escaped, and % is doubled.
set(argument "${program}")
foreach(special "\\" "\"" "`" "$")
    string(REPLACE "${special}" "\\${special}" argument "${argument}")
endforeach()
string(REPLACE "%" "%%" argument "${argument}")
desktop_string(DESKTOP_EXEC "\"${argument}\"")
desktop_string(DESKTOP_TRY_EXEC "${program}")

frasewell_data_home(data_home)
set(entry "${data_home}/applications/frasewell.desktop")
set(icon "${data_home}/icons/hicolor/scalable/apps/frasewell.svg")
message(STATUS "Registering for the user: ${entry}")
configure_file("${desktop_template}" "${entry}" @ONLY)
message(STATUS "Registering for the user: ${icon}")
file(MAKE_DIRECTORY "${data_home}/icons/hicolor/scalable/apps")
file(COPY_FILE "${icon_source}" "${icon}")
