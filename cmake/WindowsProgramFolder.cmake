# A Windows program loads its DLLs from its own folder, and Qt its plugins from subfolders
# of it, so everything tavrel.exe loads goes beside it: the MinGW run-time DLLs, and with
# the windows Qt's DLLs, its platform plugin and its native style. Each is copied into the
# build's program folder, so that the programs and their tests run there as from an
# unpacked package, and installed beside the program. The offscreen platform and Qt's test
# library serve the tests alone and are only copied.
set(tavrel_copy_commands)
# The files installed, by their place in the program folder.
set(tavrel_installed_binaries)

# Copies `file` (its name `name`) into `subfolder` of the program folder, and installs it
# there unless BUILD_ONLY.
function(tavrel_beside_program file name subfolder)
    cmake_parse_arguments(PARSE_ARGV 3 arg "BUILD_ONLY" "" "")
    set(folder ${TAVREL_PROGRAM_DIR}/${subfolder})
    list(APPEND tavrel_copy_commands
         COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
         COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file} ${folder})
    set(tavrel_copy_commands ${tavrel_copy_commands} PARENT_SCOPE)
    if(NOT arg_BUILD_ONLY)
        install(FILES ${file} DESTINATION ${subfolder})
        list(APPEND tavrel_installed_binaries ${subfolder}/${name})
        set(tavrel_installed_binaries ${tavrel_installed_binaries} PARENT_SCOPE)
    endif()
endfunction()

function(tavrel_qt_beside_program target)
    get_target_property(type ${target} QT_PLUGIN_TYPE)
    if(NOT type)
        set(type .)
    endif()
    tavrel_beside_program($<TARGET_FILE:${target}> $<TARGET_FILE_NAME:${target}> ${type} ${ARGN})
    set(tavrel_copy_commands ${tavrel_copy_commands} PARENT_SCOPE)
    set(tavrel_installed_binaries ${tavrel_installed_binaries} PARENT_SCOPE)
endfunction()

if(MINGW)
    # Without the windows there is no program to install, and the run-time serves the tests.
    set(runtime_use)
    if(NOT TAVREL_BUILD_GUI)
        set(runtime_use BUILD_ONLY)
    endif()
    foreach(name libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${name}
                        OUTPUT_VARIABLE file OUTPUT_STRIP_TRAILING_WHITESPACE)
        if(NOT IS_ABSOLUTE "${file}" OR NOT EXISTS "${file}")
            message(FATAL_ERROR "The compiler does not find its run-time library ${name}")
        endif()
        tavrel_beside_program(${file} ${name} . ${runtime_use})
    endforeach()
endif()

if(TAVREL_BUILD_GUI)
    find_package(Qt6 REQUIRED COMPONENTS Widgets)
    foreach(target Qt6::Core Qt6::Gui Qt6::Widgets
                   Qt6::QWindowsIntegrationPlugin Qt6::QWindowsVistaStylePlugin)
        tavrel_qt_beside_program(${target})
    endforeach()
    # Where Qt has its network module, the program answers later starts over it.
    find_package(Qt6 QUIET COMPONENTS Network)
    if(TARGET Qt6::Network)
        tavrel_qt_beside_program(Qt6::Network)
    endif()
    tavrel_qt_beside_program(Qt6::QOffscreenIntegrationPlugin BUILD_ONLY)
    if(TAVREL_BUILD_TESTS)
        find_package(Qt6 REQUIRED COMPONENTS Test)
        tavrel_qt_beside_program(Qt6::Test BUILD_ONLY)
    endif()
endif()

if(tavrel_copy_commands)
    add_custom_target(tavrel_program_folder ALL ${tavrel_copy_commands} VERBATIM)
endif()

# Every program and DLL installed goes without its symbols, which Windows never reads: the
# MinGW run-time comes with them (libstdc++ alone is 23.7 MB, 2 MB without), and CPack's own
# stripping reaches only the program's targets. Only the files installed here are touched,
# whatever else the folder installed into holds.
if(TAVREL_BUILD_GUI)
    foreach(binary $<TARGET_FILE_NAME:tavrel> $<TARGET_FILE_NAME:tavrel-cmd>
                   ${tavrel_installed_binaries})
        install(CODE "
            execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-all
                                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${binary}\"
                            RESULT_VARIABLE failed)
            if(failed)
                message(FATAL_ERROR \"Could not strip ${binary}\")
            endif()
        ")
    endforeach()
endif()
