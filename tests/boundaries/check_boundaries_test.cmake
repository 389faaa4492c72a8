# Runs check_boundaries.cmake over small trees of its own: one that keeps the boundaries (Qt and
# "app/..." where they belong) passes; one with a breach of each kind fails and names each.
#
#   cmake -DCHECK=<check_boundaries.cmake> -DWORK=<scratch folder> -P check_boundaries_test.cmake

function(plant tree file text)
    file(WRITE ${WORK}/${tree}/${file} "${text}\n")
endfunction()

function(run_check tree result output)
    execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_ROOT=${WORK}/${tree}/src
                            -DLINKS=${WORK}/${tree}/links.txt -P ${CHECK}
                    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(${result} ${code} PARENT_SCOPE)
    set(${output} "${out}${err}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK})

# Allowed: Qt and the desktop library in src/desktop and src/app, "app/..." in src/app only.
foreach(tree clean broken)
    plant(${tree} src/calendar/day.cpp "#include \"calendar/day.h\"\n#include <vector>")
    plant(${tree} src/desktop/bus.cpp
          "#include <QDBusConnection>\n#include \"desktop/bus.h\"\n#include \"platform/clock.h\"")
    plant(${tree} src/app/window.cpp
          "#include <QWidget>\n#include \"app/window.h\"\n#include \"desktop/bus.h\"")
endforeach()
plant(clean links.txt "calendar veltaro_calendar veltaro_platform
desktop veltaro_desktop veltaro_platform Qt6::DBus Qt6::Core
app veltaro_app veltaro_desktop Qt6::Widgets
app veltaro ")

plant(broken src/tray/menu.h "#include <string>\n#include \"app/command_ids.h\"")
plant(broken src/calendar/names.cpp "  #  include <QString>")
plant(broken src/platform/folder.cpp "#include <QtCore/QDir>")
plant(broken src/xml/reader.h "#include <qglobal.h>")
plant(broken src/process/icons.cpp "#include \"desktop/file_manager.h\"")
plant(broken src/desktop/tray.cpp "#include \"app/tray_host.h\"")
plant(broken links.txt "calendar veltaro_calendar veltaro_platform
web veltaro_web veltaro_platform $<$<CONFIG:Debug>:Qt6::Core>
cli veltaro_cli veltaro_tray veltaro_desktop
desktop veltaro_desktop veltaro_platform Qt6::DBus Qt6::Widgets
app veltaro_app veltaro_desktop Qt6::Widgets")

run_check(clean code output)
if(NOT code EQUAL 0)
    message(FATAL_ERROR "A tree within its boundaries was refused:\n${output}")
endif()

run_check(broken code output)
if(code EQUAL 0)
    message(FATAL_ERROR "A tree with breaches passed:\n${output}")
endif()
set(expected
    "tray/menu.h includes the windows' \"app/command_ids.h\""
    "calendar/names.cpp includes the Qt header <QString>"
    "platform/folder.cpp includes the Qt header <QtCore/QDir>"
    "xml/reader.h includes the Qt header <qglobal.h>"
    "process/icons.cpp includes the desktop library's \"desktop/file_manager.h\""
    "desktop/tray.cpp includes the windows' \"app/tray_host.h\""
    "veltaro_web (src/web) links $<$<CONFIG:Debug>:Qt6::Core>"
    "veltaro_cli (src/cli) links veltaro_desktop"
    "veltaro_desktop (src/desktop) links Qt6::Widgets")
foreach(breach IN LISTS expected)
    string(FIND "${output}" "${breach}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "The breach \"${breach}\" was not reported:\n${output}")
    endif()
endforeach()
foreach(allowed "calendar/day.cpp" "desktop/bus.cpp" "app/window.cpp" "veltaro_calendar"
                "links Qt6::DBus" "veltaro_app (")
    string(FIND "${output}" "${allowed}" at)
    if(NOT at EQUAL -1)
        message(FATAL_ERROR "\"${allowed}\" was reported though it keeps the boundaries:\n${output}")
    endif()
endforeach()
message(STATUS "The check finds every planted breach and passes a clean tree")
