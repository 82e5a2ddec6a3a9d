# What a distribution carries beside the program: the manual pages, the changelog and the
# copyright file (compressed the way Debian wants them: gzip -9 without a time stamp, so
# the package is reproducible) and the AppStream metadata that software centres list.
set(TAVREL_SUMMARY "Move files on a timer")
# The package's long description and the software centres' one are the same text.
set(TAVREL_DESCRIPTION_FILE ${PROJECT_SOURCE_DIR}/packaging/description.txt)
# The project has no domain of its own yet; see the metadata's template.
set(TAVREL_APPSTREAM_ID invalid.tavrel.tavrel)

find_program(TAVREL_GZIP gzip REQUIRED)
set(documents ${CMAKE_BINARY_DIR}/documents)
set(compressed_documents)
foreach(source docs/man/tavrel.1 docs/man/tavrel-cmd.1 packaging/changelog)
    get_filename_component(name ${source} NAME)
    add_custom_command(OUTPUT ${documents}/${name}.gz
        COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/${source} ${documents}/${name}
        COMMAND ${TAVREL_GZIP} -9nf ${documents}/${name}
        DEPENDS ${PROJECT_SOURCE_DIR}/${source}
        VERBATIM)
    list(APPEND compressed_documents ${documents}/${name}.gz)
endforeach()
add_custom_target(tavrel_documents ALL DEPENDS ${compressed_documents})
install(FILES ${documents}/tavrel.1.gz ${documents}/tavrel-cmd.1.gz DESTINATION share/man/man1)
install(FILES ${documents}/changelog.gz ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION share/doc/tavrel)

# The description's paragraphs (blank-line separated) become the metadata's paragraphs.
file(READ ${TAVREL_DESCRIPTION_FILE} description)
string(STRIP "${description}" description)
string(REPLACE "&" "&amp;" description "${description}")
string(REPLACE "<" "&lt;" description "${description}")
string(REPLACE ">" "&gt;" description "${description}")
string(REPLACE "\n\n" "\r" description "${description}")
string(REPLACE "\n" " " description "${description}")
string(REPLACE "\r" "</p>\n    <p>" description "${description}")
set(TAVREL_DESCRIPTION_MARKUP "    <p>${description}</p>")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${TAVREL_DESCRIPTION_FILE})
configure_file(${PROJECT_SOURCE_DIR}/resources/tavrel.metainfo.xml.in
               ${documents}/${TAVREL_APPSTREAM_ID}.metainfo.xml @ONLY)
install(FILES ${documents}/${TAVREL_APPSTREAM_ID}.metainfo.xml DESTINATION share/metainfo)
