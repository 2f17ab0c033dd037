# Run by CPack on the staged files of the Debian package just before it packs them: what only the
# Debian package wants, never a plain cmake --install.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()
set(staged "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
set(folder_permissions
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The compiler's identification notes are of no use in an installed program (Debian's own
# packages drop them too).
foreach(program MorrickP threadcalc)
    if(EXISTS "${staged}/bin/${program}")
        execute_process(COMMAND "${CPACK_STRIP}" --remove-section=.comment "${staged}/bin/${program}"
                        COMMAND_ERROR_IS_FATAL ANY)
    endif()
endforeach()

# The sample lathe's files must be named *.txt, as the programs read them; they are data, not
# the documentation that lintian takes a .txt outside /usr/share/doc to be.
set(overrides "${staged}/share/lintian/overrides")
file(WRITE "${overrides}/morrickp"
     "# The sample lathe's two data files, named as the programs read them.\n"
     "morrickp: package-contains-documentation-outside-usr-share-doc [usr/share/morrickp/samples/*]\n")
file(CHMOD "${overrides}/morrickp" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# The installing user's umask narrows the folders the install makes; the package's are 755.
file(GLOB_RECURSE folders LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
list(FILTER folders EXCLUDE REGEX "/DEBIAN(/|$)")
foreach(folder IN ITEMS "${CPACK_TEMPORARY_DIRECTORY}" ${folders})
    if(IS_DIRECTORY "${folder}")
        file(CHMOD "${folder}" DIRECTORY_PERMISSIONS ${folder_permissions})
    endif()
endforeach()
