# frasewell_data_home(<variable>): the user's XDG data home, where a desktop entry and icon are
# registered for the user and where the program's own install folder goes by default:
# $XDG_DATA_HOME when it names an absolute path, else ~/.local/share.
function(frasewell_data_home variable)
    set(home "$ENV{XDG_DATA_HOME}")
    if(NOT IS_ABSOLUTE "${home}")
        set(home "$ENV{HOME}/.local/share")
    endif()
    set(${variable} "${home}" PARENT_SCOPE)
endfunction()
