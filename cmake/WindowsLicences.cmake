# The licence texts travel with the Windows program, in the `licences` folder beside it:
# Tavrel's own, and those of what the folder redistributes. Qt's libraries come under the
# LGPL 3, which builds on the GPL 3, with the notices of Qt and of the code bundled into
# it; built with MinGW, the run-time DLLs come under the GPL 3 with GCC's run-time library
# exception (libstdc++, libgcc) and under winpthreads' own terms. By default the texts are
# those of the Debian packages the cross build takes Qt's host tools and MinGW from, which
# are the notices of the very sources those libraries were built from; a build elsewhere
# names its own in these variables.
set(TAVREL_QT_NOTICES /usr/share/doc/qt6-base-dev-tools/copyright
    CACHE FILEPATH "Qt's copyright and licence notices, shipped as licences/Qt-NOTICES.txt")
set(TAVREL_LGPL3_TEXT /usr/share/common-licenses/LGPL-3
    CACHE FILEPATH "The text of the LGPL 3, shipped as licences/LGPL-3.txt")
set(TAVREL_GPL3_TEXT /usr/share/common-licenses/GPL-3
    CACHE FILEPATH "The text of the GPL 3, shipped as licences/GPL-3.txt")
set(tavrel_licences
    "${PROJECT_SOURCE_DIR}/LICENSE=Tavrel-LICENSE.txt"
    "${TAVREL_QT_NOTICES}=Qt-NOTICES.txt"
    "${TAVREL_LGPL3_TEXT}=LGPL-3.txt"
    "${TAVREL_GPL3_TEXT}=GPL-3.txt")
if(MINGW)
    set(TAVREL_GCC_RUNTIME_NOTICES /usr/share/doc/gcc-mingw-w64-base/copyright
        CACHE FILEPATH "The notices of GCC's run-time DLLs, shipped as licences/MinGW-GCC-runtime.txt")
    set(TAVREL_MINGW_RUNTIME_NOTICES /usr/share/doc/mingw-w64-x86-64-dev/copyright
        CACHE FILEPATH "The notices of MinGW-w64's winpthreads DLL, shipped as licences/MinGW-w64-runtime.txt")
    list(APPEND tavrel_licences
        "${TAVREL_GCC_RUNTIME_NOTICES}=MinGW-GCC-runtime.txt"
        "${TAVREL_MINGW_RUNTIME_NOTICES}=MinGW-w64-runtime.txt")
endif()

# A text that is missing lets the program build and run, but stops its installing and
# packaging: the folder may not go out without it.
foreach(licence ${tavrel_licences})
    string(REGEX MATCH "^(.*)=([^=]*)$" ignored "${licence}")
    set(file "${CMAKE_MATCH_1}")
    set(shipped "${CMAKE_MATCH_2}")
    if(EXISTS "${file}")
        install(FILES "${file}" DESTINATION licences RENAME "${shipped}")
    else()
        set(missing "The Windows program ships licences/${shipped}, but ${file} does not exist: name \
the file in the variable that names it (cmake -L lists the TAVREL_ ones)")
        message(WARNING "${missing}")
        install(CODE "message(FATAL_ERROR \"${missing}\")")
    endif()
endforeach()
