# Run by CPack before it packs (CPACK_PRE_BUILD_SCRIPTS): copies the files only the Debian
# package carries into its staged tree, "<file>|<path below the prefix>" each.
foreach(entry IN LISTS CPACK_ZZ_DEBIAN_FILES)
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 file)
  list(GET fields 1 path)
  set(target "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/${path}")
  get_filename_component(folder "${target}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
  file(COPY_FILE "${file}" "${target}")
  file(CHMOD "${target}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endforeach()
