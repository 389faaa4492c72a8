# Keeps the folders' boundaries: the logic folders use no Qt (no Qt header, no Qt library, also
# not through another library), no folder below src/app includes "app/...", the logic folders
# include nothing of the desktop library ("desktop/..."), and the desktop library links no widgets.
#
#   cmake -DSOURCE_ROOT=<src folder> -DLINKS=<link list> -P check_boundaries.cmake
#
# The link list has a line "<folder> <target> <library> <library> ..." for each target of a folder
# of src, with every library it links, directly or through others (tests/boundaries/CMakeLists.txt
# writes it). Each breach is printed; any breach fails the check.

# The folders of plain C++: each builds a static library that the tests, the benchmarks and the
# companion link without Qt.
set(logic_folders calendar cli ics platform plugins process recorder remind tray web xml)

get_filename_component(SOURCE_ROOT ${SOURCE_ROOT} ABSOLUTE)
set(breaches "")
macro(breach text)
    list(APPEND breaches "${text}")
endmacro()

file(GLOB folders RELATIVE ${SOURCE_ROOT} ${SOURCE_ROOT}/*)
foreach(folder IN LISTS folders)
    if(NOT IS_DIRECTORY ${SOURCE_ROOT}/${folder} OR folder STREQUAL "app")
        continue()
    endif()
    list(FIND logic_folders ${folder} logic)
    file(GLOB_RECURSE sources RELATIVE ${SOURCE_ROOT}
         ${SOURCE_ROOT}/${folder}/*.h ${SOURCE_ROOT}/${folder}/*.cpp ${SOURCE_ROOT}/${folder}/*.c)
    foreach(source IN LISTS sources)
        file(STRINGS ${SOURCE_ROOT}/${source} includes REGEX "^[ \t]*#[ \t]*include")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*" "" included "${line}")
            if(included MATCHES "^\"app/")
                breach("${source} includes the windows' ${included}")
            endif()
            if(logic EQUAL -1)
                continue()
            endif()
            if(included MATCHES "^\"desktop/")
                breach("${source} includes the desktop library's ${included}")
            elseif(included MATCHES "^[<\"](Q[A-Za-z0-9]*|Qt[A-Za-z0-9]*/.*|q[a-z0-9_]*\\.h)[>\"]")
                breach("${source} includes the Qt header ${included}")
            endif()
        endforeach()
    endforeach()
endforeach()

file(STRINGS ${LINKS} targets)
foreach(entry IN LISTS targets)
    if(NOT entry MATCHES "^([^ ]+) ([^ ]+) ?(.*)$")
        continue()
    endif()
    set(folder ${CMAKE_MATCH_1})
    set(target ${CMAKE_MATCH_2})
    string(REPLACE " " ";" libraries "${CMAKE_MATCH_3}")
    list(FIND logic_folders ${folder} logic)
    foreach(library IN LISTS libraries)
        if(NOT logic EQUAL -1 AND library MATCHES "Qt[0-9]*::|^veltaro_app$|^veltaro_desktop$")
            breach("${target} (src/${folder}) links ${library}")
        elseif(folder STREQUAL "desktop" AND library MATCHES "Qt[0-9]*::Widgets|^veltaro_app$")
            breach("${target} (src/${folder}) links ${library}")
        endif()
    endforeach()
endforeach()

if(breaches)
    list(JOIN breaches "\n  " listed)
    message(FATAL_ERROR "The folders' boundaries are broken:\n  ${listed}")
endif()
message(STATUS "The folders' boundaries hold")
