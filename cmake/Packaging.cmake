# Where the programs and their files go on a user's machine (cmake --install), and the Debian
# package built from the same install rules (cpack -G DEB). The programs themselves are installed
# by their own folders; this adds the sample lathe, the gear train picture, the desktop menu
# entry with its icon and launcher, the manual pages, the bash completion and the Debian copyright
# and changelog.

set(MORRICK_PACKAGE_NAME morrickp)
set(MORRICK_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/${MORRICK_PACKAGE_NAME})
set(MORRICK_INSTALL_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/${MORRICK_PACKAGE_NAME})
set(MORRICK_INSTALL_LIBEXECDIR ${CMAKE_INSTALL_LIBEXECDIR}/${MORRICK_PACKAGE_NAME})

set(packaging_source ${PROJECT_SOURCE_DIR}/packaging)
set(packaging_binary ${PROJECT_BINARY_DIR}/packaging)

# Installed folders are 755 as far as the installing user's umask allows (with umask 002 they
# would otherwise be group-writable); the Debian package's are 755 whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Manual pages and the changelog are installed compressed, as Debian wants them; gzip -n leaves out
# the name and time stamp, so that the same sources give the same package.
find_program(MORRICK_GZIP gzip REQUIRED)
set(morrick_compressed_files)
function(morrick_gzip source output)
    add_custom_command(OUTPUT ${output}
        COMMAND ${MORRICK_GZIP} -9nc ${source} > ${output}
        DEPENDS ${source}
        VERBATIM)
    set(morrick_compressed_files ${morrick_compressed_files} ${output} PARENT_SCOPE)
endfunction()

configure_file(${packaging_source}/threadcalc.1.in ${packaging_binary}/threadcalc.1 @ONLY)
morrick_gzip(${packaging_binary}/threadcalc.1 ${packaging_binary}/threadcalc.1.gz)
morrick_gzip(${packaging_source}/changelog ${packaging_binary}/changelog.gz)

install(FILES ${packaging_binary}/threadcalc.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# Where bash-completion looks for a command's completion: a file named after the command.
install(FILES ${packaging_source}/threadcalc.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME threadcalc)
install(FILES ${PROJECT_SOURCE_DIR}/samples/spurlist.txt ${PROJECT_SOURCE_DIR}/samples/quickbox.txt
              ${PROJECT_SOURCE_DIR}/samples/banjo.txt
        DESTINATION ${MORRICK_INSTALL_DATADIR}/samples)
# Every other sample machine is a folder of the same three files beside the sample lathe's.
file(GLOB sample_machines LIST_DIRECTORIES true ${PROJECT_SOURCE_DIR}/samples/*)
foreach(machine IN LISTS sample_machines)
    if(IS_DIRECTORY ${machine})
        get_filename_component(machine_name ${machine} NAME)
        install(FILES ${machine}/spurlist.txt ${machine}/quickbox.txt ${machine}/banjo.txt
                DESTINATION ${MORRICK_INSTALL_DATADIR}/samples/${machine_name})
    endif()
endforeach()
configure_file(${packaging_source}/copyright ${packaging_binary}/copyright @ONLY)
install(FILES ${packaging_binary}/copyright ${packaging_binary}/changelog.gz
        DESTINATION ${MORRICK_INSTALL_DOCDIR})

if(MORRICK_BUILD_UI)
    configure_file(${packaging_source}/MorrickP.1.in ${packaging_binary}/MorrickP.1 @ONLY)
    morrick_gzip(${packaging_binary}/MorrickP.1 ${packaging_binary}/MorrickP.1.gz)
    install(FILES ${packaging_binary}/MorrickP.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

    # The help text sends the user to this picture; the launcher links it into the user's folder.
    install(FILES ${PROJECT_SOURCE_DIR}/assets/GEARTRAIN.BMP DESTINATION ${MORRICK_INSTALL_DATADIR})

    foreach(size 16 22 24 32 48 64 128 256)
        install(FILES ${packaging_source}/icons/${size}x${size}/morrickp.png
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
    install(FILES ${packaging_source}/icons/morrickp.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

    # The launcher finds the program and the sample lathe relative to itself, so that it works
    # in whatever prefix the tree is installed.
    file(RELATIVE_PATH MORRICK_LAUNCHER_TO_BIN
         ${CMAKE_INSTALL_FULL_LIBEXECDIR}/${MORRICK_PACKAGE_NAME} ${CMAKE_INSTALL_FULL_BINDIR})
    file(RELATIVE_PATH MORRICK_LAUNCHER_TO_DATA
         ${CMAKE_INSTALL_FULL_LIBEXECDIR}/${MORRICK_PACKAGE_NAME}
         ${CMAKE_INSTALL_FULL_DATADIR}/${MORRICK_PACKAGE_NAME})
    configure_file(${packaging_source}/morrickp-launcher.in ${packaging_binary}/morrickp-launcher
                   @ONLY)
    install(PROGRAMS ${packaging_binary}/morrickp-launcher DESTINATION ${MORRICK_INSTALL_LIBEXECDIR})

    # The menu entry names the launcher by its absolute path, which is known only when installing:
    # cmake --install --prefix and CPack choose the prefix then.
    install(CODE "set(MORRICK_DESKTOP_IN \"${packaging_source}/${MORRICK_APP_ID}.desktop.in\")
                  set(MORRICK_DESKTOP_OUT \"${packaging_binary}/desktop/${MORRICK_APP_ID}.desktop\")
                  set(MORRICK_LAUNCHER_DIR \"${MORRICK_INSTALL_LIBEXECDIR}\")
                  set(MORRICK_APPLICATIONS_DIR \"${CMAKE_INSTALL_DATADIR}/applications\")")
    install(CODE [[
        if(IS_ABSOLUTE "${MORRICK_LAUNCHER_DIR}")
            set(launcher "${MORRICK_LAUNCHER_DIR}/morrickp-launcher")
        else()
            set(launcher "${CMAKE_INSTALL_PREFIX}/${MORRICK_LAUNCHER_DIR}/morrickp-launcher")
        endif()
        # A desktop entry's Exec quotes an argument with spaces; these characters would need
        # escapes that no sane prefix needs.
        if(launcher MATCHES "[\"`$\\%]")
            message(FATAL_ERROR "The install prefix '${CMAKE_INSTALL_PREFIX}' holds a character "
                                "that a desktop entry cannot start a program from.")
        endif()
        if(launcher MATCHES "[ \t]")
            set(MORRICK_LAUNCHER_EXEC "\"${launcher}\"")
        else()
            set(MORRICK_LAUNCHER_EXEC "${launcher}")
        endif()
        configure_file("${MORRICK_DESKTOP_IN}" "${MORRICK_DESKTOP_OUT}" @ONLY)
        if(IS_ABSOLUTE "${MORRICK_APPLICATIONS_DIR}")
            set(applications "${MORRICK_APPLICATIONS_DIR}")
        else()
            set(applications "${CMAKE_INSTALL_PREFIX}/${MORRICK_APPLICATIONS_DIR}")
        endif()
        file(INSTALL DESTINATION "${applications}" TYPE FILE FILES "${MORRICK_DESKTOP_OUT}")
    ]])
endif()

# The AppStream metadata software centres list the program by; its id is the menu entry's.
if(MORRICK_BUILD_UI)
    configure_file(${packaging_source}/metainfo.xml.in
                   ${packaging_binary}/${MORRICK_APP_ID}.metainfo.xml @ONLY)
    install(FILES ${packaging_binary}/${MORRICK_APP_ID}.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()

add_custom_target(packaging-files ALL DEPENDS ${morrick_compressed_files})

# The Debian package: everything above, installed into /usr.
file(STRINGS ${packaging_source}/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^${MORRICK_PACKAGE_NAME} \\(${PROJECT_VERSION}\\) ")
    message(WARNING "packaging/changelog has no entry for version ${PROJECT_VERSION} at its top: "
                    "add one before building a package.")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${MORRICK_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "MorrickP maintainers <${MORRICK_CONTACT}>")
set(CPACK_PACKAGE_HOMEPAGE_URL "${MORRICK_HOMEPAGE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "change-gear calculator for cutting screw threads on a lathe")
set(CPACK_PACKAGE_DESCRIPTION
    "MorrickP finds the change gears, and the quick-change gearbox ratio, with
which a metal lathe cuts a wanted screw thread. Type the leadscrew, the thread
wanted (turns per inch or pitch in millimetres), the pitch error accepted, the
change gears owned and the gearbox ratios; MorrickP lists every compound and
simple gear train, with every gearbox ratio, that cuts the thread within that
error, with the pitch it really cuts and its error.

The package also holds threadcalc, the same calculation from the command line,
and a sample lathe's gear set and gearbox.")
# The menu entry's launcher path is worked out from the install prefix, which must then be /usr
# and not CPack's staging folder: hence DESTDIR.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
# Package-only touches on the staged files: folder modes, a lintian override, leaner binaries.
set(CPACK_PRE_BUILD_SCRIPTS ${packaging_source}/deb-staging.cmake)
set(CPACK_STRIP ${CMAKE_STRIP}) # for that script, which sees only CPACK_ variables

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
if(MORRICK_BUILD_UI)
    # Qt loads its display plugins at run time, so dpkg-shlibdeps cannot see that the windows need
    # them.
    set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
endif()

include(CPack)
