# Makes the Windows installer, a per-user .msi (packaging/tavrel.wxs.in), with wixl from
# msitools, out of the program folder as `cmake --install` lays it out. A script:
#   cmake -DSTAGE=<installed program folder> -DMSI=<the .msi to make> -DVERSION=<x.y.z>
#         -DWIXL=<wixl> -DSOURCES=<the repository> -P MakeWindowsInstaller.cmake
# Each folder of the program is one component, kept by a value under the user's own
# registry key (the keeper Windows Installer asks of a per-user component), and removed on
# uninstalling once empty. A component's identity stays with its folder from one version
# to the next, as Windows Installer asks.
cmake_minimum_required(VERSION 3.25)
foreach(required STAGE MSI VERSION WIXL SOURCES)
    if(NOT DEFINED ${required})
        message(FATAL_ERROR "MakeWindowsInstaller.cmake needs -D${required}=...")
    endif()
endforeach()

# The namespace of the components' identities, one for each folder of the program.
set(component_namespace AB1AA65F-9558-4931-B5AB-0E8FC2B950E9)

get_filename_component(stage "${STAGE}" ABSOLUTE)
get_filename_component(work "${stage}" DIRECTORY)
get_filename_component(stage_name "${stage}" NAME)
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${stage}" "${stage}/*")
if(NOT files)
    message(FATAL_ERROR "${stage} holds no program")
endif()
list(SORT files)
set(folders)
foreach(file ${files})
    get_filename_component(folder "${file}" DIRECTORY)
    if(folder MATCHES "/")
        message(FATAL_ERROR "${file}: the installer takes one level of folders below the program")
    endif()
    list(APPEND folders "${folder}")
endforeach()
list(REMOVE_DUPLICATES folders)

set(FOLDERS "")
set(COMPONENT_REFS "")
foreach(folder IN LISTS folders)
    if(folder STREQUAL "")
        set(component "Program")
    else()
        string(MAKE_C_IDENTIFIER "Program_${folder}" component)
    endif()
    string(UUID guid NAMESPACE ${component_namespace} NAME "program folder/${folder}" TYPE SHA1 UPPER)
    set(indent "            ")
    set(xml "")
    if(NOT folder STREQUAL "")
        string(APPEND xml "${indent}<Directory Id=\"${component}\" Name=\"${folder}\">\n")
        set(indent "${indent}  ")
    endif()
    string(APPEND xml
        "${indent}<Component Id=\"${component}\" Guid=\"{${guid}}\">\n"
        "${indent}  <RegistryValue Root=\"HKCU\" Key=\"Software\\Tavrel\\Installer\" Name=\"${component}\"\n"
        "${indent}                 Type=\"integer\" Value=\"1\" KeyPath=\"yes\"/>\n"
        "${indent}  <RemoveFolder Id=\"Remove${component}\" On=\"uninstall\"/>\n")
    foreach(file ${files})
        get_filename_component(file_folder "${file}" DIRECTORY)
        if(file_folder STREQUAL folder)
            get_filename_component(name "${file}" NAME)
            string(MAKE_C_IDENTIFIER "File_${file}" id)
            string(APPEND xml "${indent}  <File Id=\"${id}\" Name=\"${name}\" Source=\"${stage_name}/${file}\"/>\n")
        endif()
    endforeach()
    string(APPEND xml "${indent}</Component>\n")
    if(NOT folder STREQUAL "")
        string(APPEND xml "            </Directory>\n")
    endif()
    string(APPEND FOLDERS "${xml}")
    string(APPEND COMPONENT_REFS "      <ComponentRef Id=\"${component}\"/>\n")
endforeach()
string(REGEX REPLACE "\n$" "" FOLDERS "${FOLDERS}")
string(REGEX REPLACE "\n$" "" COMPONENT_REFS "${COMPONENT_REFS}")

configure_file("${SOURCES}/packaging/tavrel.wxs.in" "${work}/tavrel.wxs" @ONLY)
file(COPY_FILE "${SOURCES}/resources/tavrel.ico" "${work}/tavrel.ico")
execute_process(COMMAND "${WIXL}" --arch x64 -o "${MSI}" tavrel.wxs
                WORKING_DIRECTORY "${work}" RESULT_VARIABLE failed ERROR_VARIABLE errors)
if(failed OR NOT EXISTS "${MSI}")
    message(FATAL_ERROR "wixl could not make ${MSI}:\n${errors}")
endif()
